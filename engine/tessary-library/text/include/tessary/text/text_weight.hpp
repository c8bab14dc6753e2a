// text_weight.hpp - TextWeight: the weight of text, a number from 100 to 900 or one of
// nine words.
#pragma once

#include "tessary/foundations/casts/named_choice.hpp"

#include <array>
#include <cstdint>

namespace tessary::text {

struct TextWeight {
    std::uint16_t value = 400; // 100 (thin) to 900 (black); 400 is regular

    friend constexpr bool operator==(TextWeight, TextWeight) noexcept = default;
};

// The weight an integer asks for, held to 100..900. The clamp happens on the full
// integer, so a number past the 16-bit range (65536) is the heaviest weight, not a
// wrapped-around light one.
[[nodiscard]] constexpr TextWeight text_weight_of(std::int64_t n) noexcept
{
    return TextWeight{static_cast<std::uint16_t>(n < 100 ? 100 : n > 900 ? 900 : n)};
}

inline constexpr std::array<foundations::Choice<std::uint16_t>, 9> text_weight_names{{
    {"thin", "Thin weight (100).", 100},
    {"extralight", "Extra light weight (200).", 200},
    {"light", "Light weight (300).", 300},
    {"regular", "Regular weight (400).", 400},
    {"medium", "Medium weight (500).", 500},
    {"semibold", "Semibold weight (600).", 600},
    {"bold", "Bold weight (700).", 700},
    {"extrabold", "Extrabold weight (800).", 800},
    {"black", "Black weight (900).", 900},
}};

} // namespace tessary::text

namespace tessary::foundations {

template <>
struct Cast<text::TextWeight> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Int) || choice_lookup<std::uint16_t>(text::text_weight_names, v) != nullptr;
    }
    [[nodiscard]] static diag::HintedResult<text::TextWeight> cast(Value v)
    {
        if (v.is(ValueKind::Int))
            return text::text_weight_of(v.as_int());
        return text::TextWeight{choice_lookup<std::uint16_t>(text::text_weight_names, v)->value};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Int),
                               choice_describe<std::uint16_t>(text::text_weight_names));
    }
};

} // namespace tessary::foundations
