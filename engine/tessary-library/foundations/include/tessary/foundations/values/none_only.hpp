// none_only.hpp - NoneOnly: a parameter that takes none and nothing else.
//
// Its automatic form, Smart<NoneOnly>, serves settings that are either left to the
// engine (auto) or switched off (none), such as the spacing between CJK and Latin text.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

namespace tessary::foundations {

struct NoneOnly {
    friend bool operator==(NoneOnly, NoneOnly) = default;
};

template <>
struct Cast<NoneOnly> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::None); }
    [[nodiscard]] static diag::HintedResult<NoneOnly> cast(Value) { return NoneOnly{}; }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::None); }
};

} // namespace tessary::foundations
