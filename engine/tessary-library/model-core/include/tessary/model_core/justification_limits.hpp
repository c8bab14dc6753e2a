// justification_limits.hpp - how far justification may shrink and stretch a line.
//
// The spaces between words may shrink to `spacing.min` and grow to `spacing.max` of
// their normal width (relative lengths); letters may move apart by `tracking.min` to
// `tracking.max`. A part a set rule leaves out comes from the rules around it, and at
// the end from the default: spaces between 2/3 and 150 %, no tracking.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/rel.hpp"

#include <optional>

namespace tessary::model {

template <typename T>
struct BoundPair {
    T min;
    T max;
    friend bool operator==(const BoundPair&, const BoundPair&) = default;
};

struct JustificationLimits {
    std::optional<BoundPair<layout::Rel>> spacing;
    std::optional<BoundPair<layout::Length>> tracking;
    friend bool operator==(const JustificationLimits&, const JustificationLimits&) = default;
};

// Both parts at their defaults.
[[nodiscard]] JustificationLimits justification_limits_default();

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::JustificationLimits> {
    // A dictionary with "spacing" and then "tracking", each only when present.
    [[nodiscard]] static Value to_value(const model::JustificationLimits& j);
    [[nodiscard]] static bool equal(const model::JustificationLimits& a, const model::JustificationLimits& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const model::JustificationLimits& j);
    static void debug(std::string& out, const model::JustificationLimits& j);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Dictionary); }
};

// Part by part: what the inner value holds wins.
template <>
struct FieldFold<model::JustificationLimits> {
    [[nodiscard]] static model::JustificationLimits fold(model::JustificationLimits inner,
                                                         model::JustificationLimits outer)
    {
        if (!inner.spacing)
            inner.spacing = outer.spacing;
        if (!inner.tracking)
            inner.tracking = outer.tracking;
        return inner;
    }
};

// A dictionary of the parts "spacing" (relative lengths) and "tracking" (lengths), each a
// dictionary of "min" and "max". Space may not shrink by a positive length nor grow by a
// negative one, and its ratios must be positive; a bound that breaks this fails naming
// the key and the part.
template <>
struct Cast<model::JustificationLimits> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Dictionary); }
    [[nodiscard]] static diag::HintedResult<model::JustificationLimits> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::JustificationLimits>::describe(); }
};

} // namespace tessary::foundations
