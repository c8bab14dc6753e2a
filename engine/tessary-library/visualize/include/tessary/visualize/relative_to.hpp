// relative_to.hpp - RelativeTo: the box a gradient or a tiling is laid over.
//
// A paint's placement is unset (auto: the parent's box for text, the painted item's own
// box otherwise) or one of the two boxes. Scripts write the boxes as "self" and "parent".
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/value.hpp"

#include <cstdint>
#include <optional>

namespace tessary::visualize {

enum class RelativeTo : std::uint8_t { Self_, Parent };

// "self" or "parent".
[[nodiscard]] constexpr const char* relative_to_name(RelativeTo r) noexcept
{
    return r == RelativeTo::Self_ ? "self" : "parent";
}

// auto for an unset placement, else the string of the box.
[[nodiscard]] inline foundations::Value relative_value(const std::optional<RelativeTo>& r)
{
    return r ? foundations::Value(relative_to_name(*r)) : foundations::Value::auto_();
}

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct Cast<visualize::RelativeTo> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) && (v.as_str().view() == "self" || v.as_str().view() == "parent");
    }
    [[nodiscard]] static diag::HintedResult<visualize::RelativeTo> cast(Value v)
    {
        return v.as_str().view() == "self" ? visualize::RelativeTo::Self_ : visualize::RelativeTo::Parent;
    }
    [[nodiscard]] static CastSpec describe()
    {
        return CastSpec::any_of({CastSpec::one_value(Value("self"), "Relative to itself (its own bounding box)."),
                                 CastSpec::one_value(Value("parent"), "Relative to its parent (the parent's bounding box).")});
    }
};

} // namespace tessary::foundations
