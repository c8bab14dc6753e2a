// page_setup.hpp - the set-up lines that book and one-section sources share.
#pragma once

#include "folvane/records/layout_settings.hpp"

#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// The show rule that sets level-1 headings centred and bold at `size` ("22pt"), in the
// heading font when there is one; five lines, each ending in a line feed.
[[nodiscard]] std::string heading_show_rule(const records::LayoutSettings& settings, std::string_view size);

// The page's width, height and margins (the gutter added inside) as arguments of a page
// set rule, in inches with four decimals; three lines, each ending in a line feed.
[[nodiscard]] std::string page_size_arguments(const records::LayoutSettings& settings);

// Chapter openings. A running head or page number is laid out before its page's body, so
// a state the opening sets on that page is not yet seen there; `chapter-page()` also
// asks whether the page holds an opening's marker. Two lines, each ending in a line feed:
// the state and the function.
inline constexpr std::string_view chapter_start_definitions =
    "#let is-chapter-start = state(\"chapter-start\", true)\n"
    "#let chapter-page() = is-chapter-start.get() or query(<chapter-opening>).any(m => m.location().page() == here().page())\n";
// The marker an opening puts on its page; one line.
inline constexpr std::string_view chapter_opening_marker = "#metadata(none) <chapter-opening>\n";

} // namespace folvane::utils::tessary_converter
