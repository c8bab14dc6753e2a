// ref_settings.hpp - the stored forms of the fields that reference operations read.
//
// A supplement (auto, none, content or a function), a numbering (none or a numbering),
// a figure's counter (none or a counter) and a caption (none or content), each with the
// field traits that let an element record store, compare, hash and show it.
#pragma once

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/ref_numbering.hpp"
#include "tessary/introspection/numbering_setting.hpp"

#include <optional>

namespace tessary::introspection {

// The supplement and numbering settings are the model's; the reference operations never
// call a supplement function.
using model::SupplementSetting;
using model::NumberingSetting;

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
struct Cast<introspection::CounterSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<introspection::CounterSetting> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<introspection::CounterSetting>::describe(); }
};

template <>
struct Cast<introspection::CaptionSetting> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::None) || Cast<Content>::is(v);
    }
    // A string or a symbol is taken as its text.
    [[nodiscard]] static diag::HintedResult<introspection::CaptionSetting> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return introspection::CaptionSetting{};
        return introspection::CaptionSetting{TESSARY_TRY(Cast<Content>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<introspection::CaptionSetting>::describe(); }
};

} // namespace tessary::foundations
