// inline_markup.cpp - a paragraph's text runs and hard breaks written as markup, each
// run escaped and wrapped in its marks.
#include "markup_writer.hpp"

#include "folvane/utils/tessary_converter/json_access.hpp"
#include "markup_numbers.hpp"

#include "folvane/utils/tessary_converter/css_values.hpp"
#include "folvane/utils/tessary_converter/markup_escape.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "platform/url/link_target.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

// Design notes. A paragraph's children are first cut into segments: runs of text, where
// neighbouring text nodes with the same marks are joined before escaping (so a "-" at
// the end of one and a digit at the start of the next cannot meet as a shorthand), and
// hard breaks. Each run is escaped and wrapped by its marks, the first mark innermost;
// a mark type counts once per run, which bounds the nesting. Then the segments are joined
// with two guards:
// - "*" and "_" delimit only where they do not stand inside a word; a bold or italic run
//   that touches a letter or digit on either side is written #strong[...] or #emph[...];
// - after a call (#underline[...], #raw(...) and the like), a plain run that begins
//   with "(" or "." would continue the call; that character is escaped.

namespace folvane::utils::tessary_converter::detail {

namespace {

enum class Outer : std::uint8_t { Plain, Delimited, Call, Break };

struct Segment {
    std::string text;
    Outer outer = Outer::Plain;
};

// Letters and digits as the lexer sees them around "*" and "_"; every byte of a
// non-ASCII character counts, which errs on the side of the call form.
bool is_word_byte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 0x80;
}

bool positive_length(std::string_view length)
{
    while (!length.empty() && (std::isalpha(static_cast<unsigned char>(length.back())) || length.back() == '%'))
        length.remove_suffix(1);
    const auto value = read_decimal(length);
    return value && *value > 0;
}

std::string text_style_arguments(const Json& mark)
{
    const Json* attrs = member(mark, "attrs");
    if (!attrs)
        return {};
    std::vector<std::string> arguments;
    const std::string_view family = trim_unicode_space(string_member(*attrs, "fontFamily"));
    if (!family.empty())
        arguments.push_back("font: " + font_family_literal(family));
    if (const Json* size = member(*attrs, "fontSize"); size && size->is_string()) {
        const auto length = css_length_to_markup(size->get_ref<const std::string&>());
        if (length && positive_length(*length))
            arguments.push_back("size: " + *length);
    }
    if (const Json* color = member(*attrs, "color"); color && color->is_string()) {
        if (const auto fill = css_color_to_markup(color->get_ref<const std::string&>()))
            arguments.push_back("fill: " + *fill);
    }
    std::string joined;
    for (const auto& argument : arguments)
        joined += (joined.empty() ? "" : ", ") + argument;
    return joined;
}

std::string highlight_fill(const Json& mark)
{
    const Json* attrs = member(mark, "attrs");
    const std::string_view color = attrs ? string_member(*attrs, "color", "#FFFF00") : "#FFFF00";
    return css_color_to_markup(color).value_or("rgb(\"#FFFF00\")");
}

// One run of text: escaped, then wrapped by each mark type once, in the array's order.
Segment text_run(std::string_view text, const Json* marks)
{
    Segment segment{escape_markup(text), Outer::Plain};
    if (!marks || !marks->is_array())
        return segment;
    std::vector<std::string_view> applied;
    for (const Json& mark : *marks) {
        const std::string_view type = node_type(mark);
        if (type.empty() || std::find(applied.begin(), applied.end(), type) != applied.end())
            continue;
        applied.push_back(type);
        std::string& r = segment.text;
        if (type == "bold") {
            r = "*" + r + "*";
            segment.outer = Outer::Delimited;
        } else if (type == "italic") {
            r = "_" + r + "_";
            segment.outer = Outer::Delimited;
        } else if (type == "underline") {
            r = "#underline[" + r + "]";
            segment.outer = Outer::Call;
        } else if (type == "strike") {
            r = "#strike[" + r + "]";
            segment.outer = Outer::Call;
        } else if (type == "code") {
            r = "#raw(\"" + escape_markup_string(text) + "\")";
            segment.outer = Outer::Call;
        } else if (type == "link") {
            const Json* attrs = member(mark, "attrs");
            const std::string_view href = attrs ? string_member(*attrs, "href", "#") : "#";
            // Only a link a reader may safely follow; any other stays its text.
            if (href != "#" && !platform::url::is_safe_link(href))
                continue;
            r = "#link(\"" + escape_markup_string(href) + "\")[" + r + "]";
            segment.outer = Outer::Call;
        } else if (type == "textStyle") {
            const std::string arguments = text_style_arguments(mark);
            if (arguments.empty())
                continue;
            r = "#text(" + arguments + ")[" + r + "]";
            segment.outer = Outer::Call;
        } else if (type == "highlight") {
            r = "#highlight(fill: " + highlight_fill(mark) + ")[" + r + "]";
            segment.outer = Outer::Call;
        }
    }
    return segment;
}

std::vector<Segment> segments_of(const Json& node, HardBreaks breaks)
{
    std::vector<Segment> segments;
    const Json* content = member(node, "content");
    if (!content || !content->is_array())
        return segments;
    for (std::size_t i = 0; i < content->size();) {
        const Json& child = (*content)[i];
        const std::string_view type = node_type(child);
        if (type == "hardBreak") {
            segments.push_back({breaks == HardBreaks::NewLine ? " \\\n" : "\\ ", Outer::Break});
            ++i;
            continue;
        }
        if (type != "text") {
            ++i;
            continue;
        }
        const Json* marks = member(child, "marks");
        std::string text(string_member(child, "text"));
        std::size_t next = i + 1;
        for (; next < content->size(); ++next) {
            const Json& other = (*content)[next];
            if (node_type(other) != "text")
                break;
            const Json* other_marks = member(other, "marks");
            const bool same = (!marks && !other_marks) || (marks && other_marks && *marks == *other_marks);
            if (!same)
                break;
            text += string_member(other, "text");
        }
        segments.push_back(text_run(text, marks));
        i = next;
    }
    return segments;
}

} // namespace

void inline_markup(const Json& node, std::string& out, HardBreaks breaks)
{
    std::vector<Segment> segments = segments_of(node, breaks);
    Outer previous = Outer::Break;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        Segment& segment = segments[i];
        if (segment.outer == Outer::Delimited && segment.text.size() > 2) {
            const std::string_view inner = std::string_view(segment.text).substr(1, segment.text.size() - 2);
            const char before = out.empty() ? '\n' : out.back();
            const char after = i + 1 < segments.size() && !segments[i + 1].text.empty() ? segments[i + 1].text.front() : '\n';
            if ((is_word_byte(before) && is_word_byte(inner.front())) || (is_word_byte(inner.back()) && is_word_byte(after))) {
                segment.text = std::string(segment.text.front() == '*' ? "#strong[" : "#emph[") + std::string(inner) + "]";
                segment.outer = Outer::Call;
            }
        }
        if (segment.outer == Outer::Plain && previous == Outer::Call && !segment.text.empty()
            && (segment.text.front() == '(' || segment.text.front() == '.'))
            out += '\\';
        out += segment.text;
        previous = segment.outer;
    }
}

} // namespace folvane::utils::tessary_converter::detail
