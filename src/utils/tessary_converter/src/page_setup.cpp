// page_setup.cpp - the level-1 heading show rule and the page size and margins that the
// book and one-section sources share.
#include "page_setup.hpp"

#include "markup_numbers.hpp"

#include "folvane/utils/tessary_converter/markup_escape.hpp"

namespace folvane::utils::tessary_converter {

std::string heading_show_rule(const records::LayoutSettings& settings, std::string_view size)
{
    const std::string font
        = settings.heading_font ? "font: " + font_family_literal(*settings.heading_font) + ", " : "";
    return "#show heading.where(level: 1): it => block(width: 100%)[\n"
           "  #set align(center)\n"
           "  #set par(justify: false, first-line-indent: 0em)\n"
           "  #set text("
         + font + "size: " + std::string(size)
         + ", weight: \"bold\", hyphenate: false)\n"
           "  #it.body\n"
           "]\n";
}

std::string page_size_arguments(const records::LayoutSettings& settings)
{
    auto inches = [](double value) { return fixed_decimal(value, 4) + "in"; };
    return "  width: " + inches(settings.trim_width) + ",\n  height: " + inches(settings.trim_height)
         + ",\n  margin: (inside: " + inches(settings.margin_inside + settings.gutter) + ", outside: "
         + inches(settings.margin_outside) + ", top: " + inches(settings.margin_top) + ", bottom: "
         + inches(settings.margin_bottom) + "),\n";
}

} // namespace folvane::utils::tessary_converter
