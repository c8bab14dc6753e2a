// ref_settings.hpp - the stored forms of the fields that reference operations read.
//
// A supplement (auto, none, content or a function), a numbering (none or a numbering),
// a figure's counter (none or a counter) and a caption (none or content), each with the
// field traits that let an element record store, compare, hash and show it.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/ref_numbering.hpp"

#include <optional>

namespace tessary::introspection {

// Auto, none, content or a function; a function is never called by the reference
// operations.
struct SupplementSetting {
    foundations::Value value = foundations::Value::auto_();
};

struct NumberingSetting {
    std::optional<RefNumbering> numbering;  // none: not numbered
};

struct CounterSetting {
    std::optional<CounterSubject> counter;  // none: the default counter of the element
};

struct CaptionSetting {
    std::optional<foundations::Content> caption;
};

// The content of a supplement setting, or the shared empty content for auto, none and
// functions (and for an unset field, whose default is auto).
[[nodiscard]] foundations::Content supplement_content(const std::optional<SupplementSetting>& own);

} // namespace tessary::introspection

namespace tessary::foundations {

template <>
struct FieldTraits<introspection::SupplementSetting> {
    [[nodiscard]] static Value to_value(const introspection::SupplementSetting& s) { return s.value; }
    [[nodiscard]] static bool equal(const introspection::SupplementSetting& a, const introspection::SupplementSetting& b);
    static void hash(platform::memo::SipHasher& h, const introspection::SupplementSetting& s);
    static void debug(std::string& out, const introspection::SupplementSetting& s);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<introspection::NumberingSetting> {
    [[nodiscard]] static Value to_value(const introspection::NumberingSetting& s);
    [[nodiscard]] static bool equal(const introspection::NumberingSetting& a, const introspection::NumberingSetting& b);
    static void hash(platform::memo::SipHasher& h, const introspection::NumberingSetting& s);
    static void debug(std::string& out, const introspection::NumberingSetting& s);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<introspection::CounterSetting> {
    [[nodiscard]] static Value to_value(const introspection::CounterSetting& s);
    [[nodiscard]] static bool equal(const introspection::CounterSetting& a, const introspection::CounterSetting& b);
    static void hash(platform::memo::SipHasher& h, const introspection::CounterSetting& s);
    static void debug(std::string& out, const introspection::CounterSetting& s);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<introspection::CaptionSetting> {
    [[nodiscard]] static Value to_value(const introspection::CaptionSetting& s);
    [[nodiscard]] static bool equal(const introspection::CaptionSetting& a, const introspection::CaptionSetting& b);
    static void hash(platform::memo::SipHasher& h, const introspection::CaptionSetting& s);
    static void debug(std::string& out, const introspection::CaptionSetting& s);
    [[nodiscard]] static CastSpec describe();
};

// The casts of set rules and resolved styles into the stored forms.
template <>
struct Cast<introspection::SupplementSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::None) || v.is(ValueKind::Auto) || v.is(ValueKind::Content) ||
               v.is(ValueKind::Function);
    }
    [[nodiscard]] static diag::HintedResult<introspection::SupplementSetting> cast(Value v)
    {
        return introspection::SupplementSetting{std::move(v)};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<introspection::SupplementSetting>::describe(); }
};

template <>
struct Cast<introspection::NumberingSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::None) || Cast<model::Numbering>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<introspection::NumberingSetting> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return introspection::NumberingSetting{};
        auto numbering = TESSARY_TRY(Cast<model::Numbering>::cast(std::move(v)));
        return introspection::NumberingSetting{std::move(numbering)};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<introspection::NumberingSetting>::describe(); }
};

template <>
struct Cast<introspection::CounterSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<introspection::CounterSetting> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<introspection::CounterSetting>::describe(); }
};

template <>
struct Cast<introspection::CaptionSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::None) || v.is(ValueKind::Content);
    }
    [[nodiscard]] static diag::HintedResult<introspection::CaptionSetting> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return introspection::CaptionSetting{};
        return introspection::CaptionSetting{v.as_content()};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<introspection::CaptionSetting>::describe(); }
};

} // namespace tessary::foundations
