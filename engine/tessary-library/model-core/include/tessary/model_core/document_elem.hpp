// document_elem.hpp - document: the document's own title, authors, description,
// keywords and date.
//
// The element is never placed: `set document(..)` gives its fields, which live only in
// style lists, and realization copies the top-level ones into the document's metadata.
#pragma once

#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/elements/element_record.hpp"

#include <vector>

namespace tessary::model {

// The authors or the keywords: one string, or an array of strings.
struct StrList {
    std::vector<foundations::Str> items;
};

// The date: auto (the exporter chooses), none (no date) or a datetime.
struct DocumentDate {
    bool is_auto = true;
    std::optional<foundations::Datetime> date;  // when not auto: none or the date
};

struct DocumentElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple{
            foundations::style_only<foundations::ContentOrNone, "title", [] { return foundations::ContentOrNone{}; }>("The document's title."),
            foundations::style_only<StrList, "author", [] { return StrList{}; }>("The document's authors."),
            foundations::style_only<foundations::ContentOrNone, "description", [] { return foundations::ContentOrNone{}; }>(
                "The document's description."),
            foundations::style_only<StrList, "keywords", [] { return StrList{}; }>("The document's keywords."),
            foundations::style_only<DocumentDate, "date", [] { return DocumentDate{}; }>(
                "The document's creation date; auto lets the exporter choose.")};
    };
    static constexpr std::string_view debug_name = "DocumentElem";
    // title and description hold ContentOrNone, author and keywords StrList, date
    // DocumentDate.
    static constexpr std::uint8_t title_field = 0;
    static constexpr std::uint8_t author_field = 1;
    static constexpr std::uint8_t description_field = 2;
    static constexpr std::uint8_t keywords_field = 3;
    static constexpr std::uint8_t date_field = 4;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// What the document's set rules say of it, for the exporters: titles and descriptions as
// plain text.
struct DocumentMetadata {
    std::optional<foundations::Str> title;
    std::optional<foundations::Str> description;
    std::vector<foundations::Str> author;
    std::vector<foundations::Str> keywords;
    DocumentDate date;
};

// Updates the fields that `styles` sets, the innermost property of each winning; the
// others keep their values, so several top-level document set rules add up.
void populate_document_metadata(DocumentMetadata& metadata, const foundations::Styles& styles);

// The document title in force: content, or none.
[[nodiscard]] const foundations::ContentOrNone& get_document_title(const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::StrList> {
    [[nodiscard]] static Value to_value(const model::StrList& list);
    [[nodiscard]] static bool equal(const model::StrList& a, const model::StrList& b) { return a.items == b.items; }
    static void hash(platform::memo::SipHasher& h, const model::StrList& list);
    static void debug(std::string& out, const model::StrList& list);
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Array));
    }
};

template <>
struct Cast<model::StrList> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) || v.is(ValueKind::Symbol) || v.is(ValueKind::Array);
    }
    [[nodiscard]] static diag::HintedResult<model::StrList> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::StrList>::describe(); }
};

template <>
struct FieldTraits<model::DocumentDate> {
    [[nodiscard]] static Value to_value(const model::DocumentDate& d);
    [[nodiscard]] static bool equal(const model::DocumentDate& a, const model::DocumentDate& b)
    {
        return a.is_auto == b.is_auto && a.date == b.date;
    }
    static void hash(platform::memo::SipHasher& h, const model::DocumentDate& d);
    static void debug(std::string& out, const model::DocumentDate& d);
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union({CastSpec::of_kind(ValueKind::Datetime), CastSpec::of_kind(ValueKind::None),
                                CastSpec::of_kind(ValueKind::Auto)});
    }
};

template <>
struct Cast<model::DocumentDate> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Datetime) || v.is(ValueKind::None) || v.is(ValueKind::Auto);
    }
    [[nodiscard]] static diag::HintedResult<model::DocumentDate> cast(Value v)
    {
        if (v.is(ValueKind::Auto))
            return model::DocumentDate{};
        if (v.is(ValueKind::None))
            return model::DocumentDate{false, std::nullopt};
        return model::DocumentDate{false, v.as_datetime()};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::DocumentDate>::describe(); }
};

} // namespace tessary::foundations
