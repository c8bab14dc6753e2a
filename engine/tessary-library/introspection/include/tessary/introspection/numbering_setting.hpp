// numbering_setting.hpp - the stored forms of a numbering field and a supplement field.
//
// A numbering field holds none or a numbering (a pattern or a function); a supplement
// field holds content (a string or symbol is taken as its text), a function, none or
// auto. Headings, references, figures and equations store them; the field traits let an
// element record store, compare, hash and show them, and the casts turn set-rule
// arguments into them.
#pragma once

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/numbering.hpp"

#include <optional>

namespace tessary::model {

// Content, a function, none or auto; a function is called only by whoever shows it.
struct SupplementSetting {
    foundations::Value value = foundations::Value::auto_();
};

struct NumberingSetting {
    std::optional<Numbering> numbering;  // none: not numbered
};

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::SupplementSetting> {
    [[nodiscard]] static Value to_value(const model::SupplementSetting& s) { return s.value; }
    [[nodiscard]] static bool equal(const model::SupplementSetting& a, const model::SupplementSetting& b);
    static void hash(platform::memo::SipHasher& h, const model::SupplementSetting& s);
    static void debug(std::string& out, const model::SupplementSetting& s);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<model::Numbering> {
    [[nodiscard]] static Value to_value(const model::Numbering& n) { return model::numbering_to_value(n); }
    [[nodiscard]] static bool equal(const model::Numbering& a, const model::Numbering& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const model::Numbering& n);
    static void debug(std::string& out, const model::Numbering& n);
    [[nodiscard]] static CastSpec describe() { return Cast<model::Numbering>::describe(); }
};

template <>
struct FieldTraits<model::NumberingSetting> {
    [[nodiscard]] static Value to_value(const model::NumberingSetting& s);
    [[nodiscard]] static bool equal(const model::NumberingSetting& a, const model::NumberingSetting& b);
    static void hash(platform::memo::SipHasher& h, const model::NumberingSetting& s);
    static void debug(std::string& out, const model::NumberingSetting& s);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<model::SupplementSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Auto) || v.is(ValueKind::Function) || Cast<Content>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<model::SupplementSetting> cast(Value v)
    {
        if (v.is(ValueKind::None) || v.is(ValueKind::Auto) || v.is(ValueKind::Function))
            return model::SupplementSetting{std::move(v)};
        auto content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
        return model::SupplementSetting{Value(std::move(content))};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::SupplementSetting>::describe(); }
};

template <>
struct Cast<model::NumberingSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::None) || Cast<model::Numbering>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<model::NumberingSetting> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return model::NumberingSetting{};
        auto numbering = TESSARY_TRY(Cast<model::Numbering>::cast(std::move(v)));
        return model::NumberingSetting{std::move(numbering)};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::NumberingSetting>::describe(); }
};

} // namespace tessary::foundations
