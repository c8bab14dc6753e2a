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

} // namespace folvane::utils::tessary_converter
