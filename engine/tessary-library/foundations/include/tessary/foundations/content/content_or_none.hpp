// content_or_none.hpp - ContentOrNone: a field that holds content or none.
//
// A box's body, a citation's supplement and a document's title are either given content
// or none; none reads back as none, not as empty content.
#pragma once

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_record.hpp"

#include <optional>

namespace tessary::foundations {

struct ContentOrNone {
    std::optional<Content> content;  // none: no content
};

template <>
struct FieldTraits<ContentOrNone> {
    [[nodiscard]] static Value to_value(const ContentOrNone& c) { return c.content ? Value(*c.content) : Value::none(); }
    [[nodiscard]] static bool equal(const ContentOrNone& a, const ContentOrNone& b)
    {
        return FieldTraits<std::optional<Content>>::equal(a.content, b.content);
    }
    static void hash(platform::memo::SipHasher& h, const ContentOrNone& c)
    {
        FieldTraits<std::optional<Content>>::hash(h, c.content);
    }
    static void debug(std::string& out, const ContentOrNone& c)
    {
        FieldTraits<std::optional<Content>>::debug(out, c.content);
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Content), CastSpec::of_kind(ValueKind::None));
    }
};

// None gives none; whatever casts to content (content, a string, a symbol) gives content.
template <>
struct Cast<ContentOrNone> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<ContentOrNone> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return ContentOrNone{};
        return ContentOrNone{TESSARY_TRY(Cast<Content>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<ContentOrNone>::describe(); }
};

// A body that is given is a child of its element: walks over content reach it.
template <>
struct ChildContents<ContentOrNone> {
    static void add(const ContentOrNone& c, std::vector<const Content*>& out)
    {
        if (c.content)
            out.push_back(&*c.content);
    }
};

} // namespace tessary::foundations
