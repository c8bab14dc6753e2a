// document_source.cpp - the main source of a one-section PDF: page set-up, the section's
// title block over the book's title, then the body markup.
#include "folvane/utils/tessary_converter/document_source.hpp"

#include "page_setup.hpp"

#include "folvane/utils/tessary_converter/markup_escape.hpp"
#include "folvane/utils/unicode_space.hpp"

namespace folvane::utils::tessary_converter {

namespace {

// Writes a complete markup source as one string, in the order it takes effect: shared definitions,
// heading and page rules, text and paragraph rules, the title block, then the body. Both titles
// are escaped once and reused, the book's in the title block and on even pages, the section's as
// the heading and on odd pages. The title block also sets the is-chapter-start state to false,
// with or without a title.
std::string title_block(std::string_view section_title, const std::string& section, const std::string& book)
{
    if (trim_unicode_space(section_title).empty())
        return "#is-chapter-start.update(false)\n";
    return "#v(2in)\n"
           "= "
         + section
         + "\n"
           "#align(center)[\n"
           "  #v(0.2in)\n"
           "  #text(12pt, style: \"italic\", fill: gray)["
         + book
         + "]\n"
           "]\n"
           "#v(0.5in)\n"
         + std::string(chapter_opening_marker)
         + "#is-chapter-start.update(false)\n";
}

} // namespace

std::string document_main_source(std::string_view body, std::string_view section_title, std::string_view book_title,
                                 const records::LayoutSettings& settings)
{
    const std::string section = escape_markup(section_title);
    const std::string book = escape_markup(book_title);

    std::string out;
    // Definitions come first because a name must exist before the header, footer and title block
    // below refer to it.
    out += chapter_start_state;
    out += chapter_page_functions();
    // A show rule affects only what follows it, so this has to precede the title block's "= "
    // heading.
    out += heading_show_rule(settings, "24pt");
    out += "#set page(\n";
    out += page_size_arguments(settings);
    out += "  header: context {\n";
    out += "    if chapter-page() or blank-page() {\n";
    out += "      none\n";
    out += "    } else {\n";
    out += "      let page_num = counter(page).get().first();\n";
    // Page 1 gets no running head; after it, page 2 shows the book's title and page 3 the
    // section's, unless the check above blanks them.
    out += "      if page_num > 1 {\n";
    out += "        if calc.even(page_num) {\n";
    out += "          align(center)[#text(9pt, style: \"italic\")[" + book + "]]\n";
    out += "        } else {\n";
    out += "          align(center)[#text(9pt, style: \"italic\")[" + section + "]]\n";
    out += "        }\n";
    out += "      } else {\n";
    out += "        none\n";
    out += "      }\n";
    out += "    }\n";
    out += "  },\n";
    out += "  footer: context {\n";
    out += "      if chapter-page() or blank-page() {\n";
    out += "      none\n";
    out += "    } else {\n";
    out += "      align(center)[#text(10pt)[#counter(page).display()]]\n";
    out += "    }\n";
    out += "    }\n";
    out += ")\n";
    out += "#set text(font: " + font_family_literal(settings.font_family) + ", size: "
         + std::to_string(settings.font_size) + "pt)\n";
    out += "#set par(justify: true, first-line-indent: 0.20in)\n";
    out += "\n";
    out += title_block(section_title, section, book);
    out += "\n";
    out += "\n";
    // Appended without escaping, so the caller must pass finished markup, not plain text.
    out += body;
    return out;
}

} // namespace folvane::utils::tessary_converter
