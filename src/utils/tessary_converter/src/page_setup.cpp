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

std::string chapter_page_functions()
{
    return "#let opening-count = counter(<chapter-opening>)\n"
           "#let chapter-page() = {\n"
           "  if is-chapter-start.get() { return true }\n"
         + std::string(opening_on_page)
         + "}\n"
           "#let recto-breaks = selector.or(<recto-break-before>, <recto-break-after>)\n"
           "#let recto-count = counter(recto-breaks)\n"
           "#let blank-page-at(p, j) = {\n"
           "  let marks = query(recto-breaks)\n"
           "  while j < marks.len() and (marks.at(j).label == <recto-break-before> or marks.at(j).location().page() <= p) {\n"
           "    j += 1\n"
           "  }\n"
           "  if j == marks.len() { return false }\n"
           "  let i = j\n"
           "  while i > 0 and marks.at(i - 1).label == <recto-break-before> { i -= 1 }\n"
           "  i < j and marks.at(i).location().page() < p\n"
           "}\n"
           "#let blank-page() = blank-page-at(here().page(), recto-count.get().first())\n";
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
