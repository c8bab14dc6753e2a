// font_family_choice.hpp - the font for text from its list of families, tried in order.
#pragma once

#include "tessary/text/font_family_key.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text/font_variant.hpp"

#include <concepts>
#include <ranges>
#include <string_view>
#include <type_traits>

namespace tessary::text {

// The font of the first family in `families` (in order of preference) whose best face
// for `wanted` the host can provide. `font_of` fetches a face by id from the host (the
// host's memoized access) and returns something that tests false when it cannot; a
// family the book does not know, or whose face the host cannot provide, passes the
// turn to the next. Names are lower-cased before the look-up, as the book files them.
template <std::ranges::input_range Families, typename FontOf>
    requires std::convertible_to<std::ranges::range_reference_t<Families>, std::string_view> &&
             std::invocable<FontOf&, FontId>
[[nodiscard]] std::invoke_result_t<FontOf&, FontId> font_from_families(const FontIndex& book, Families&& families,
                                                                      const FontVariant& wanted, FontOf&& font_of)
{
    for (auto&& name : families) {
        const auto id = font_book_select_family(book, font_family_key(std::string_view(name)), wanted);
        if (!id)
            continue;
        if (auto font = font_of(*id))
            return font;
    }
    return {};
}

} // namespace tessary::text
