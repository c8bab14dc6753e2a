// justification_limits.cpp - the cast, value form and debug text of justification limits.
#include "tessary/model_core/justification_limits.hpp"

#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <array>

namespace tessary::model {

JustificationLimits justification_limits_default()
{
    using layout::Length;
    using layout::Ratio;
    using layout::Rel;
    return {BoundPair<Rel>{Rel{Ratio{2.0 / 3.0}, Length{}}, Rel{Ratio{1.5}, Length{}}},
            BoundPair<Length>{Length{}, Length{}}};
}

} // namespace tessary::model

namespace tessary::foundations {

namespace {

using model::BoundPair;

enum class Bound { Min, Max };

// The checks of one bound: none when it holds, else the message. The ratio is checked
// before the length.
const char* ratio_fault(const layout::Rel& r)
{
    if (!(r.rel.value > 0.0))
        return "ratio must be positive";
    return nullptr;
}

const char* length_fault(const layout::Length& l, Bound bound)
{
    const double abs = l.abs.to_raw();
    const double em = l.em.get();
    if (bound == Bound::Min && (abs > 0.0 || em > 0.0))
        return "length must be negative or zero";
    if (bound == Bound::Max && (abs < 0.0 || em < 0.0))
        return "length must be positive or zero";
    return nullptr;
}

utils::SharedText wrapped(std::string_view key, std::string_view part, std::string_view message)
{
    return utils::SharedText("`" + std::string(key) + "` value of `" + std::string(part) + "` is invalid (" +
                             std::string(message) + ")");
}

template <typename T>
diag::HintedResult<T> read_bound(Dictionary& dict, std::string_view key, std::string_view part, Bound bound)
{
    Value value = TESSARY_TRY(dict_extract(dict, key));
    auto cast = cast_value<T>(std::move(value));
    if (!cast)
        return std::unexpected(wrapped(key, part, cast.error().message().view()));
    const char* fault = nullptr;
    if constexpr (std::is_same_v<T, layout::Rel>) {
        fault = ratio_fault(*cast);
        if (fault == nullptr)
            fault = length_fault(cast->abs, bound);
    } else {
        fault = length_fault(*cast, bound);
    }
    if (fault != nullptr)
        return std::unexpected(wrapped(key, part, fault));
    return *cast;
}

template <typename T>
diag::HintedResult<std::optional<BoundPair<T>>> read_part(Dictionary& outer, std::string_view part)
{
    if (!outer.contains(part))
        return std::nullopt;
    Value value = TESSARY_TRY(dict_extract(outer, part));
    if (!value.is(ValueKind::Dictionary))
        return std::unexpected(cast_info_error(CastSpec::of_kind(ValueKind::Dictionary), value));
    Dictionary dict = value.as_dict();
    T min = TESSARY_TRY(read_bound<T>(dict, "min", part, Bound::Min));
    T max = TESSARY_TRY(read_bound<T>(dict, "max", part, Bound::Max));
    static constexpr std::array<std::string_view, 2> keys{"min", "max"};
    TESSARY_TRY(dict_finish(dict, std::span<const std::string_view>(keys)));
    return BoundPair<T>{min, max};
}

template <typename T>
Value pair_value(const BoundPair<T>& p)
{
    Dictionary d;
    d.insert(Str("min"), FieldTraits<T>::to_value(p.min));
    d.insert(Str("max"), FieldTraits<T>::to_value(p.max));
    return Value(std::move(d));
}

template <typename T>
void pair_debug(std::string& out, const std::optional<BoundPair<T>>& p)
{
    if (!p) {
        out += "None";
        return;
    }
    out += "Some(BoundPair { min: ";
    FieldTraits<T>::debug(out, p->min);
    out += ", max: ";
    FieldTraits<T>::debug(out, p->max);
    out += " })";
}

template <typename T>
void pair_hash(platform::memo::SipHasher& h, const std::optional<BoundPair<T>>& p)
{
    h.write_u8(p ? 1 : 0);
    if (p) {
        FieldTraits<T>::hash(h, p->min);
        FieldTraits<T>::hash(h, p->max);
    }
}

} // namespace

diag::HintedResult<model::JustificationLimits> Cast<model::JustificationLimits>::cast(Value v)
{
    if (!v.is(ValueKind::Dictionary))
        return std::unexpected(cast_info_error(describe(), v));
    Dictionary dict = v.as_dict();
    model::JustificationLimits limits;
    limits.spacing = TESSARY_TRY(read_part<layout::Rel>(dict, "spacing"));
    limits.tracking = TESSARY_TRY(read_part<layout::Length>(dict, "tracking"));
    static constexpr std::array<std::string_view, 2> keys{"spacing", "tracking"};
    TESSARY_TRY(dict_finish(dict, std::span<const std::string_view>(keys)));
    return limits;
}

Value FieldTraits<model::JustificationLimits>::to_value(const model::JustificationLimits& j)
{
    Dictionary d;
    if (j.spacing)
        d.insert(Str("spacing"), pair_value(*j.spacing));
    if (j.tracking)
        d.insert(Str("tracking"), pair_value(*j.tracking));
    return Value(std::move(d));
}

void FieldTraits<model::JustificationLimits>::hash(platform::memo::SipHasher& h, const model::JustificationLimits& j)
{
    pair_hash(h, j.spacing);
    pair_hash(h, j.tracking);
}

void FieldTraits<model::JustificationLimits>::debug(std::string& out, const model::JustificationLimits& j)
{
    out += "JustificationLimits { spacing: ";
    pair_debug(out, j.spacing);
    out += ", tracking: ";
    pair_debug(out, j.tracking);
    out += " }";
}

} // namespace tessary::foundations
