// content_cast.hpp - the cast of a value to content.
//
// None gives the shared empty content, a string a text element, a symbol a symbol
// element holding its current text, content passes; anything else fails naming content.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content.hpp"

namespace tessary::foundations {

template <>
struct Cast<Content> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Content) || v.is(ValueKind::None) || v.is(ValueKind::Str) ||
               v.is(ValueKind::Symbol);
    }
    [[nodiscard]] static diag::HintedResult<Content> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

} // namespace tessary::foundations
