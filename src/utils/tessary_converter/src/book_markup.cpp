#include "folvane/utils/tessary_converter/book_markup.hpp"

#include "markup_numbers.hpp"
#include "page_setup.hpp"

#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/tessary_converter/markup_escape.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <nlohmann/json.hpp>

namespace folvane::utils::tessary_converter {

namespace {

using records::ExportNode;
using records::LayoutSettings;

// Section comments are ruled out to this many characters.
constexpr std::size_t comment_width = 80;

// "// ── Name " and box-drawing rules up to the comment width.
std::string rule_comment(std::string_view text)
{
    std::string line = "// \u2500\u2500 " + std::string(text) + " ";
    std::size_t characters = 0;
    for (const char c : line)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    for (; characters < comment_width; ++characters)
        line += "\u2500";
    return line;
}

bool blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// A document that begins with a level-1 heading gets its chapter's heading from the
// chapter's title instead, so that heading is removed.
void drop_leading_chapter_heading(nlohmann::ordered_json& document)
{
    if (!document.is_object())
        return;
    const auto blocks = document.find("content");
    if (blocks == document.end() || !blocks->is_array() || blocks->empty())
        return;
    const auto& first = blocks->front();
    if (!first.is_object() || first.value("type", nlohmann::ordered_json()) != "heading")
        return;
    const auto attrs = first.find("attrs");
    if (attrs == first.end() || !attrs->is_object())
        return;
    const auto level = attrs->find("level");
    if (level != attrs->end() && level->is_number_integer() && *level == 1)
        blocks->erase(blocks->begin());
}

bool usable(const std::optional<std::string>& content)
{
    if (!content)
        return false;
    const std::string_view text = trim_unicode_space(*content);
    return !text.empty() && text != "null";
}

class BookWriter {
public:
    BookWriter(std::string_view title, std::string_view author, const LayoutSettings& settings, bool single_chapter)
        : m_settings(settings), m_single_chapter(single_chapter), m_book_title(escape_markup(title)),
          m_book_title_string(escape_markup_string(title)), m_author(escape_markup(author))
    {
        const std::string rule = settings.header_rule ? "\n        #line(length: 100%, stroke: 0.4pt)" : "";
        m_rule = rule;
    }

    std::expected<BookMarkup, std::string> write(std::span<const ExportNode> nodes)
    {
        page_setup();
        bool body_started = false;
        for (const ExportNode& node : nodes) {
            if (node.zone == "front_matter") {
                if (auto done = front_matter(node); !done)
                    return std::unexpected(std::move(done.error()));
                continue;
            }
            if (node.zone != "body" && node.zone != "back_matter")
                continue;
            if (!body_started) {
                body_setup();
                body_started = true;
            }
            if (auto done = book_matter(node); !done)
                return std::unexpected(std::move(done.error()));
        }
        return BookMarkup{std::move(m_out), std::move(m_images)};
    }

private:
    std::string page_footer() const
    {
        return "context {\n      if blank-page() {\n        none\n      } else {\n        align(center)[#text(10pt)[#counter(page).display()]]\n      }\n    }";
    }

    void page_setup()
    {
        const LayoutSettings& s = m_settings;
        const double leading = s.line_height - 1.0 > 0 ? s.line_height - 1.0 : 0.0;
        const std::string spacing = s.paragraph_spacing != 0 ? ", spacing: " + std::to_string(s.paragraph_spacing) + "pt" : "";
        m_out += chapter_start_definitions;
        m_out += "#let chapter-title-st = state(\"chapter-title\", \"\")\n";
        m_out += heading_show_rule(s, "22pt");
        m_out += "\n";
        m_out += rule_comment("Front matter: roman numerals, no running headers") + "\n";
        m_out += "#set page(\n";
        m_out += page_size_arguments(s);
        m_out += "  numbering: \"i\",\n";
        m_out += "  header: none,\n";
        m_out += "  footer: " + page_footer() + ",\n";
        m_out += ")\n";
        m_out += "#set text(font: " + font_family_literal(s.font_family) + ", size: " + std::to_string(s.font_size)
               + "pt)\n";
        m_out += "#set par(justify: true, first-line-indent: " + fixed_decimal(s.first_line_indent, 3)
               + "in, leading: " + fixed_decimal(leading, 4) + "em" + spacing + ")\n";
        // A line is 1em tall from its baseline, so the leading of line height - 1 puts the
        // baselines the line height apart, as a line height means in every other format
        // (by default lines reach only to the capitals, and 1.15 would nearly touch).
        m_out += "#set text(top-edge: 1em, bottom-edge: 0pt)\n";
        m_out += "\n";
    }

    std::expected<std::string, std::string> content_of(const ExportNode& node)
    {
        return content_to_markup(*node.content, m_images, m_settings.recto_chapter_start, m_settings.scene_break_style,
                                 m_settings.scene_break_custom);
    }

    std::expected<void, std::string> front_matter(const ExportNode& node)
    {
        const std::string title = escape_markup(node.title);
        const std::string subtype = node.subtype.value_or("section");
        std::string markup;
        if (subtype != "toc" && subtype != "half_title" && subtype != "title_page" && usable(node.content)) {
            auto converted = content_of(node);
            if (!converted)
                return std::unexpected(std::move(converted.error()));
            markup = std::move(*converted);
        }
        const bool has_markup = usable(node.content);
        const std::string no_footer = "#set page(header: none, footer: none)\n";
        if (subtype == "toc") {
            m_out += recto_page_break;
            m_out += "#set page(footer: " + page_footer() + ")\n";
            m_out += "#text(24pt, weight: \"bold\")[Table of Contents]\n";
            m_out += "#v(0.5in)\n";
            m_out += std::string("#outline(title: none, depth: ") + (m_settings.toc_depth == "chapters_sections" ? "2" : "1")
                   + ")\n";
            m_out += "\n";
        } else if (subtype == "half_title") {
            m_out += "\n";
            m_out += recto_page_break;
            m_out += no_footer;
            m_out += "#v(3in)\n";
            m_out += "#align(center, text(24pt)[" + m_book_title + "])\n";
            m_out += "#pagebreak()\n";
            m_out += "// Verso blank\n";
        } else if (subtype == "title_page") {
            m_out += "\n";
            m_out += recto_page_break;
            m_out += no_footer;
            m_out += "#v(2.5in)\n";
            m_out += "#align(center)[\n";
            m_out += "  #text(36pt, weight: \"bold\")[" + m_book_title + "]\n";
            m_out += "  #v(0.4in)\n";
            m_out += "  #text(18pt)[" + m_author + "]\n";
            m_out += "]\n";
        } else if (subtype == "copyright") {
            m_out += "#pagebreak(weak: true)\n";
            m_out += no_footer;
            m_out += "#v(5in)\n";
            m_out += "#text(9pt)[\n";
            if (has_markup) {
                m_out += markup;
            } else {
                m_out += "Copyright \\u{00A9} " + m_author + "\\\n";
                m_out += "All rights reserved.\n";
            }
            m_out += "]\n";
            m_out += "\n";
        } else if (subtype == "dedication") {
            m_out += recto_page_break;
            m_out += no_footer;
            m_out += "#v(3in)\n";
            if (has_markup)
                m_out += "#align(center, text(14pt, style: \"italic\")[\n" + markup + "])\n";
            else
                m_out += "#align(center, text(14pt, style: \"italic\")[" + title + "])\n";
            m_out += "\n";
        } else if (subtype == "epigraph") {
            m_out += recto_page_break;
            m_out += no_footer;
            m_out += "#v(4in)\n";
            if (has_markup) {
                m_out += "#align(right)[#text(11pt, style: \"italic\")[\n" + markup + "]]\n";
                m_out += "\n";
            }
        } else {
            m_out += recto_page_break;
            m_out += "= " + title + "\n";
            m_out += "#is-chapter-start.update(false)\n";
            m_out += "\n";
            if (has_markup)
                m_out += markup;
        }
        return {};
    }

    std::string running_head() const
    {
        const std::string& style = m_settings.header_style;
        if (style == "none")
            return "none";
        const bool upcase = style == "upcase";
        const std::string chapter_head
            = upcase ? "#align(center)[#text(9pt)[#upper(chapter-title-st.get())]]" + m_rule
                     : "#align(center)[#text(9pt, style: \"italic\")[#chapter-title-st.get()]]" + m_rule;
        // In code, a head of markup must stand in a content block.
        if (m_single_chapter)
            return "[" + chapter_head + "]";
        const std::string book_head = upcase
                                        ? "#align(center)[#text(9pt)[#upper(\"" + m_book_title_string + "\")]]" + m_rule
                                        : "#align(center)[#text(9pt, style: \"italic\")[" + m_book_title + "]]" + m_rule;
        return "let n = counter(page).get().first()\n"
               "      if calc.even(n) [\n"
               "        "
             + book_head
             + "\n"
               "      ] else [\n"
               "        "
             + chapter_head
             + "\n"
               "      ]";
    }

    std::string outside_grid() const
    {
        const std::string left_title = m_single_chapter ? "#chapter-title-st.get()" : m_book_title;
        return "context {\n"
               "    if chapter-page() or blank-page() {\n"
               "      none\n"
               "    } else {\n"
               "      let n = counter(page).get().first()\n"
               "      if calc.odd(n) [\n"
               "        #grid(columns: (1fr, auto))[\n"
               "          #text(9pt, style: \"italic\")[#chapter-title-st.get()]\n"
               "        ][\n"
               "          #text(9pt)[#counter(page).display()]\n"
               "        ]\n"
               "      ] else [\n"
               "        #grid(columns: (auto, 1fr))[\n"
               "          #text(9pt)[#counter(page).display()]\n"
               "        ][\n"
               "          #align(right)[#text(9pt, style: \"italic\")["
             + left_title
             + "]]\n"
               "        ]\n"
               "      ]\n"
               "    }\n"
               "  }";
    }

    void body_setup()
    {
        std::string header;
        std::string footer;
        const std::string& position = m_settings.numbering_position;
        if (position == "none") {
            header = "none";
            footer = "none";
        } else if (position == "header-outside") {
            header = outside_grid();
            footer = "none";
        } else {
            header = "context {\n"
                     "    if chapter-page() or blank-page() {\n"
                     "      none\n"
                     "    } else {\n"
                     "      "
                   + running_head()
                   + "\n"
                     "    }\n"
                     "  }";
            footer = "context {\n"
                     "      if chapter-page() or blank-page() {\n"
                     "      none\n"
                     "    } else {\n"
                     "      align(center)[#text(10pt)[#counter(page).display()]]\n"
                     "    }\n"
                     "    }";
        }
        m_out += "\n";
        // The body starts on a recto page of its own, still under the front matter's page
        // style, and its first page is page 1: the counter is reset after the break, so
        // the reset lands on that page and not on the last page before it.
        m_out += recto_page_break;
        m_out += rule_comment("Body: arabic page numbers, running headers") + "\n";
        m_out += "#set page(\n";
        m_out += "  numbering: \"1\",\n";
        m_out += "  header: " + header + ",\n";
        m_out += "  footer: " + footer + ",\n";
        m_out += ")\n";
        m_out += "#counter(page).update(1)\n";
        m_out += "\n";
    }

    std::expected<void, std::string> book_matter(const ExportNode& node)
    {
        const std::string title = escape_markup(node.title);
        if (node.type == "part") {
            if (m_settings.structure == "chapter_section")
                return {};
            if (!blank(node.title)) {
                m_out += "\n";
                m_out += recto_page_break;
                m_out += "#page(header: none, footer: none)[\n";
                m_out += "  #v(2.5in)\n";
                m_out += "  #align(center)[\n";
                m_out += "    #text(24pt, weight: \"bold\")[" + title + "]\n";
                m_out += "  ]\n";
                m_out += "  ";
                m_out += recto_break_before_marker;
                m_out += "]\n";
            } else {
                m_out += recto_page_break;
                m_out += "\n";
            }
            return {};
        }
        const std::string subtype = node.subtype.value_or("");
        if (subtype == "page_break" || subtype == "illustration") {
            m_out += "#pagebreak(weak: true)\n";
            m_out += "\n";
            if (!usable(node.content))
                return {};
            auto markup = content_of(node);
            if (!markup)
                return std::unexpected(std::move(markup.error()));
            if (subtype == "page_break")
                m_out += *markup;
            else
                m_out += "#align(center)[\n" + *markup + "\n]\n\n";
            return {};
        }
        if (node.type == "section") {
            if (!blank(node.title))
                m_out += "\n== " + title + "\n\n";
        } else if (!blank(node.title)) {
            chapter_opening(node.title, title);
        }
        if (!node.content)
            return {};
        return book_node_markup(*node.content, m_images, m_settings.recto_chapter_start, m_settings.scene_break_style,
                                m_settings.scene_break_custom, m_out);
    }

    void chapter_opening(std::string_view raw_title, const std::string& title)
    {
        m_out += "\n";
        m_out += m_settings.recto_chapter_start ? recto_page_break : std::string_view("#pagebreak(weak: true)\n");
        m_out += "#is-chapter-start.update(true)\n";
        m_out += chapter_opening_marker;
        m_out += "#chapter-title-st.update(\"" + escape_markup_string(raw_title) + "\")\n";
        m_out += "#v(" + fixed_decimal(m_settings.chapter_drop, 3) + "in)\n";
        m_out += "= " + title + "\n";
        m_out += "#v(0.5in)\n";
        m_out += "#is-chapter-start.update(false)\n";
        m_out += "\n";
    }

    const LayoutSettings& m_settings;
    bool m_single_chapter;
    std::string m_book_title;
    std::string m_book_title_string;
    std::string m_author;
    std::string m_rule;
    std::string m_out;
    MarkupImages m_images;
};

} // namespace

std::expected<BookMarkup, std::string> book_layout_markup(std::span<const ExportNode> nodes, std::string_view title,
                                                          std::string_view author, const LayoutSettings& settings,
                                                          bool single_chapter)
{
    return BookWriter(title, author, settings, single_chapter).write(nodes);
}

std::expected<void, std::string> book_node_markup(std::string_view content, MarkupImages& images,
                                                  bool recto_chapter_start, std::string_view scene_break_style,
                                                  std::string_view scene_break_custom, std::string& out)
{
    const std::string_view text = trim_unicode_space(content);
    if (text.empty() || text == "null")
        return {};
    if (text.starts_with('{')) {
        auto document = nlohmann::ordered_json::parse(text, nullptr, false);
        if (!document.is_discarded()) {
            drop_leading_chapter_heading(document);
            out += document_to_markup(document, images, recto_chapter_start, scene_break_style, scene_break_custom);
            return {};
        }
        // Not JSON: content_to_markup gives the reader's message.
    }
    auto markup = content_to_markup(text, images, recto_chapter_start, scene_break_style, scene_break_custom);
    if (!markup)
        return std::unexpected(std::move(markup.error()));
    out += *markup;
    return {};
}

} // namespace folvane::utils::tessary_converter
