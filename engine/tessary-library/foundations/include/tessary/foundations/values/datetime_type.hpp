// datetime_type.hpp - the datetime type: its casts, its constructor and its methods.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/datetime.hpp"

namespace tessary::foundations {

template <> struct Cast<Datetime> : KindCast<Datetime, ValueKind::Datetime, &Value::as_datetime> {};

// A month argument: an integer 0-255 ("number must be at least zero", "number too
// large"), then 1-12 ("month is invalid").
struct MonthArg {
    std::uint8_t value;
};
template <>
struct Cast<MonthArg> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<MonthArg> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

[[nodiscard]] const Scope& datetime_scope();
extern const FuncTable datetime_constructor;

} // namespace tessary::foundations
