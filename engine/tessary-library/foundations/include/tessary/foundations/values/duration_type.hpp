// duration_type.hpp - the duration type: its cast, its constructor and its unit methods.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/duration.hpp"

namespace tessary::foundations {

template <> struct Cast<Duration> : KindCast<Duration, ValueKind::Duration, &Value::as_duration> {};

[[nodiscard]] const Scope& duration_scope();
extern const FuncTable duration_constructor;

} // namespace tessary::foundations
