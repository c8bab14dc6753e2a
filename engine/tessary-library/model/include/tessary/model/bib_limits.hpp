// bib_limits.hpp - the bounds that keep a bibliography file from exhausting memory or stack.
//
// Both readers charge what they store against one budget: the bytes of every text they
// keep and a fixed cost for every entry, field and list item. String macros and aliases
// copy text, so a small file could otherwise expand without bound; the budget grows with
// the input so that ordinary files, whatever their size, stay far below it.
#pragma once

#include <cstddef>

namespace tessary::model {

// What one stored entry, field or list item is charged besides its text.
inline constexpr std::size_t bib_node_cost = 32;
// Braces nested in a BibLaTeX value, or collections nested in a YAML bibliography.
inline constexpr std::size_t bib_depth_limit = 128;
// The budget of a file of n bytes: this much plus bib_budget_factor * n.
inline constexpr std::size_t bib_budget_base = std::size_t{16} << 20;
inline constexpr std::size_t bib_budget_factor = 4;

struct BibLimits {
    std::size_t budget = bib_budget_base;
    std::size_t depth = bib_depth_limit;

    [[nodiscard]] static constexpr BibLimits for_input(std::size_t input_size) noexcept
    {
        return {bib_budget_base + bib_budget_factor * input_size, bib_depth_limit};
    }
};

} // namespace tessary::model
