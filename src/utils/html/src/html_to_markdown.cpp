// html_to_markdown.cpp - the tags of stored HTML turned into Markdown marks: headings,
// emphasis, nested and numbered lists, quotations and images.
// An emphasis or list closed without being opened writes nothing, and two numbered lists
// in a row take different delimiters so that Markdown keeps them apart.
#include "folvane/utils/html/html_to_markdown.hpp"

#include "html_text.hpp"

#include "folvane/utils/html/markdown_text.hpp"
#include "folvane/utils/unicode_space.hpp"

#include "folvane/utils/document_attrs.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <algorithm>
#include <utility>
#include <vector>

namespace folvane::utils::html {

namespace {

std::size_t code_points(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Whether a bold or an italic run is open, so that a closing tag without its opening
// one writes no marker; and the lists open around the text, innermost last, each
// numbered one with the number of its next item, and each with the column where the
// text of its current item begins: a nested list's items stand under that text.
struct Emphasis {
    bool bold = false;
    bool italic = false;
    std::vector<std::optional<std::int64_t>> lists;
    std::vector<ListNumbers> numbers; // of each list, as `lists`
    std::vector<std::size_t> columns;
    // Where the output stood after the last numbered list at the outermost level ended,
    // and that list's delimiter: a numbered list right after it takes the other one, or
    // Markdown would join the two.
    std::size_t ordered_end = std::string::npos;
    char delimiter = '.';
};

// The start="..." of an ordered list's tag; 1 without one, or for one that is no whole
// number from 0 to the greatest start.
std::int64_t list_start(std::string_view tag)
{
    const auto value = detail::quoted_attribute(tag, "start");
    std::int64_t start = 1;
    if (!value)
        return start;
    const auto text = trim_unicode_space(*value);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), start);
    if (ec != std::errc() || end != text.data() + text.size() || start < 0 || start > max_list_start)
        return 1;
    return start;
}

// The indentation of nested items is written in this stand-in, which the cleaning of the
// lines does not trim and no text keeps (the text handlers drop it); it becomes spaces
// once the lines are clean.
constexpr char indent_space = '\0';

std::string without_indent_spaces(std::string text)
{
    std::erase(text, indent_space);
    return text;
}

// The marker of a list item on a line of its own: "- " in a bulleted list (or outside
// any), the item's number, "." and a space in a numbered one; indented to the text of
// the item that holds its list.
std::string item_marker(Emphasis& open, const std::string& out)
{
    std::string marker = out.empty() || out.back() == '\n' ? "" : "\n";
    const std::size_t column = open.columns.size() >= 2 ? open.columns[open.columns.size() - 2] : 0;
    std::string mark = "- ";
    if (!open.lists.empty() && open.lists.back()) {
        // An upper-case letter or numeral with a full stop takes two spaces, or the
        // extended Markdown of lists would read it as an initial.
        const auto numbers = open.numbers.back();
        const char delimiter = open.lists.size() == 1 ? open.delimiter : '.';
        const bool upper = numbers == ListNumbers::UpperAlpha || numbers == ListNumbers::UpperRoman;
        mark = list_number_text((*open.lists.back())++, numbers) + delimiter + (upper && delimiter == '.' ? "  " : " ");
    }
    if (!open.columns.empty())
        open.columns.back() = column + mark.size();
    return marker + std::string(column, indent_space) + mark;
}

// What one tag writes. Names are matched exactly, except for headings, list items and
// images, which match by their beginnings ("h2 id=x", "li class=x", "img src=...").
void convert_tag(std::string_view tag, Emphasis& open, bool for_rendering, std::string& out)
{
    const std::string name = detail::tag_name(tag);
    if (const auto breaks = detail::block_break(name); !breaks.empty() && name != "/li") {
        out += breaks;
        return;
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> headings = {{
        {"h1", "# "}, {"h2", "## "}, {"h3", "### "}, {"h4", "#### "}, {"h5", "##### "}, {"h6", "###### "},
    }};
    for (const auto& [prefix, mark] : headings) {
        if (name.starts_with(prefix)) {
            out += mark;
            return;
        }
    }
    if (name == "b" || name == "strong") {
        open.bold = true;
        out += "**";
    } else if (name == "/b" || name == "/strong") {
        if (std::exchange(open.bold, false))
            out += "**";
    } else if (name == "i" || name == "em") {
        open.italic = true;
        out += "_";
    } else if (name == "/i" || name == "/em") {
        if (std::exchange(open.italic, false))
            out += "_";
    } else if (name == "ol" || name.starts_with("ol ")) {
        if (open.lists.empty())
            open.delimiter = out.size() == open.ordered_end && open.delimiter == '.' ? ')' : '.';
        open.lists.emplace_back(list_start(tag));
        const auto type = detail::quoted_attribute(tag, "type");
        // A file the program reads back keeps decimal numbers, the only ones it reads.
        open.numbers.push_back(type && for_rendering ? list_numbers_of_html_type(*type) : ListNumbers::Decimal);
        open.columns.push_back(0);
    } else if (name == "ul" || name.starts_with("ul ")) {
        open.lists.emplace_back(std::nullopt);
        open.numbers.push_back(ListNumbers::Decimal);
        open.columns.push_back(0);
    } else if (name == "/ol" || name == "/ul") {
        // A list ends in an empty line, or the text after it would go on its last item.
        const bool ordered = !open.lists.empty() && open.lists.back();
        if (!open.lists.empty()) {
            open.lists.pop_back();
            open.numbers.pop_back();
            open.columns.pop_back();
        }
        if (open.lists.empty()) {
            out += "\n\n";
            open.ordered_end = ordered ? out.size() : std::string::npos;
        }
    } else if (name == "/li") {
        if (!out.empty() && out.back() != '\n')
            out += '\n';
    } else if (name == "li") {
        out += item_marker(open, out);
    } else if (name == "blockquote") {
        out += "> ";
    } else if (code_points(name) <= 2) {
        // any other short name ("hr", "ul", "/p" handled above) writes nothing
    } else if (name.starts_with("li")) {
        out += item_marker(open, out);
    } else if (name.starts_with("img")) {
        out += detail::image_markdown(tag, for_rendering);
    }
}

} // namespace

std::string html_to_markdown(std::string_view html, MarkdownText form)
{
    if (trim_unicode_space(html).empty())
        return {};
    Emphasis open;
    const bool for_rendering = form == MarkdownText::Escaped;
    const auto on_tag = [&](std::string_view tag, std::string& out) { convert_tag(tag, open, for_rendering, out); };
    const auto on_text = [&](std::string_view text, std::string& out) {
        if (for_rendering)
            append_markdown_text(without_indent_spaces(std::string(text)), at_line_start(out), out);
        else
            out += without_indent_spaces(std::string(text));
    };
    std::string lines = detail::clean_lines(detail::convert_tags(html, on_tag, on_text));
    std::ranges::replace(lines, indent_space, ' ');
    return lines;
}

} // namespace folvane::utils::html
