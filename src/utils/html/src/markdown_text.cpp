// markdown_text.cpp - text escaped for Markdown, destinations and code fences.
#include "folvane/utils/html/markdown_text.hpp"

#include "html_text.hpp"

#include "folvane/utils/unicode_space.hpp"

#include "platform/url/link_target.hpp"

#include <algorithm>

namespace folvane::utils::html {

namespace {

// A backslash goes before these wherever they stand, since each can take part in a Markdown
// construct in the middle of a line. The backslash is in the set too: left bare, one in the text
// would pair with the escape written after it and undo that escape.
constexpr std::string_view escaped_anywhere = "\\`*_[]<>&#~|";
// These matter only as the first character of a line that is not blank, where they can start a
// list, a rule or a heading underline. Inside a line, as in "a-b", they stay bare.
constexpr std::string_view escaped_at_line_start = "+-=";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// `line_start` tells whether the output so far leaves the line blank; the loop then keeps it
// current: a line feed sets it, blanks leave it alone, anything else clears it. Traced from a line
// start, "1. a-b" becomes "1\. a-b", and a following line "- c" becomes "\- c".
void append_markdown_text(std::string_view text, bool line_start, std::string& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            out += c;
            line_start = true;
            continue;
        }
        // Blanks must not clear `line_start`: an indented "  - x" is still a list item to
        // Markdown, so its dash needs the escape as well.
        if (c == ' ' || c == '\t' || c == '\r') {
            out += c;
            continue;
        }
        if (line_start && is_digit(c)) {
            // A number and "." or ")" starts a numbered list (CommonMark takes at most
            // nine digits; escaping after more does no harm).
            std::size_t end = i;
            while (end < text.size() && is_digit(text[end]))
                ++end;
            out.append(text.substr(i, end - i));
            if (end < text.size() && (text[end] == '.' || text[end] == ')')) {
                out += '\\';
                out += text[end];
                ++end;
            }
            // The run of digits and its delimiter are already written, so `i` goes to the last
            // character handled and the loop's own increment moves on to the next one.
            i = end - 1;
            line_start = false;
            continue;
        }
        if (escaped_anywhere.find(c) != std::string_view::npos
            || (line_start && escaped_at_line_start.find(c) != std::string_view::npos))
            out += '\\';
        out += c;
        line_start = false;
    }
}

std::string escape_markdown(std::string_view text, bool line_start)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    append_markdown_text(text, line_start, out);
    return out;
}

// A run of line breaks becomes one space, and none is written at the beginning or after a space,
// so "a\r\nb" gives "a b". The joined line is then escaped as a line start, which also covers a
// leading "-" or "1.".
std::string escape_markdown_line(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const bool breaks = c == '\n' || c == '\r';
        if (!breaks)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    return escape_markdown(line, true);
}

// An absent or blank description gives "image", so the label is never empty. The form not meant
// for rendering escapes just the backslash and the brackets, enough to keep the label from ending
// early: "a]b" gives "a\]b".
std::string markdown_image_label(std::optional<std::string_view> alt, bool rendered)
{
    const auto text = alt ? trim_unicode_space(*alt) : std::string_view();
    if (text.empty())
        return "image";
    if (rendered)
        return escape_markdown_line(text);
    std::string label;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            if (!label.ends_with(' '))
                label += ' ';
            continue;
        }
        if (c == '\\' || c == '[' || c == ']')
            label += '\\';
        label += c;
    }
    return label;
}

// An empty output counts as a line start, and so does a last line of spaces and tabs alone,
// matching how append_markdown_text treats leading blanks.
bool at_line_start(std::string_view out)
{
    const auto last = out.find_last_of('\n');
    const auto line = last == std::string_view::npos ? out : out.substr(last + 1);
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The pointed brackets let spaces and parentheses stand in the destination as they are. Such a
// destination cannot span lines, so line breaks are dropped, and the characters that could end it
// or escape its end get a backslash: "a b>c" gives "<a b\>c>".
std::string markdown_destination(std::string_view url)
{
    std::string out = "<";
    for (const char c : url) {
        if (c == '\n' || c == '\r')
            continue;
        if (c == '<' || c == '>' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '>';
    return out;
}

// A shorter or equal run of the mark inside the text must not close the fence, so it is one longer
// than the longest run found. With `least` 3, a text holding three marks in a row gets max(3, 4) =
// 4; a text with none gets 3.
std::string code_fence(std::string_view text, char mark, std::size_t least)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : text) {
        run = c == mark ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::string(std::max(least, longest + 1), mark);
}

std::string markdown_code_span(std::string_view text)
{
    const std::string fence = code_fence(text, '`', 1);
    // A backtick at either edge would merge with the fence, and Markdown strips one space from
    // both ends of a span, so a text with a space at an edge could lose it. The padding is what
    // gets stripped instead: "`a" is written as "`` `a ``".
    const bool padded = !text.empty()
        && (text.front() == '`' || text.back() == '`' || text.front() == ' ' || text.back() == ' ');
    const std::string pad = padded ? " " : "";
    return fence + pad + std::string(text) + pad + fence;
}

} // namespace folvane::utils::html

namespace folvane::utils::html {

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A destination as a renderer reads it: backslash escapes and entities resolved.
std::string destination_text(std::string_view raw)
{
    std::string unescaped;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size())
            ++i;
        unescaped += raw[i];
    }
    return detail::decode_entities(unescaped);
}

// The check sees the destination with escapes and entities resolved, so a scheme spelled
// "java&#115;cript:" is judged as the word it resolves to. Images and links go to different
// checks.
bool is_safe_destination(std::string_view raw, bool image)
{
    const std::string text = destination_text(raw);
    return image ? platform::url::is_safe_image_source(text) : platform::url::is_safe_link(text);
}

// The end (one past) of the destination that starts at `at` (after "("): "<…>", or a
// run without spaces whose parentheses balance.
std::size_t destination_end(std::string_view text, std::size_t at)
{
    if (at < text.size() && text[at] == '<') {
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;
                continue;
            }
            if (text[i] == '>' || text[i] == '\n')
                return i + 1;
        }
        return text.size();
    }
    int depth = 0;
    std::size_t i = at;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n')
            break;
        if (c == '(')
            ++depth;
        // A ")" with no "(" open belongs to the link and ends the destination; otherwise it closes
        // one level. For "a(b)c)" the result is 5, the position of the last parenthesis.
        if (c == ')' && depth-- == 0)
            break;
    }
    // A backslash as the last character moves `i` one past the size, so the result is capped to
    // keep the callers' substr and remove_prefix in range.
    return std::min(i, text.size());
}

std::string_view inner_destination(std::string_view destination)
{
    if (destination.starts_with('<') && destination.ends_with('>') && destination.size() >= 2)
        return destination.substr(1, destination.size() - 2);
    return destination;
}

// The length of a fence line's fence ("```", "~~~~") after up to three spaces, or 0.
std::size_t fence_length(std::string_view line, char& mark)
{
    // With four spaces in front the character tested next is still a space, so the result is 0.
    // `mark` may be set even when the run is too short; it means something only with a result
    // above 0.
    std::size_t i = 0;
    while (i < line.size() && i < 3 && line[i] == ' ')
        ++i;
    if (i >= line.size() || (line[i] != '`' && line[i] != '~'))
        return 0;
    mark = line[i];
    std::size_t n = 0;
    while (i + n < line.size() && line[i + n] == mark)
        ++n;
    return n >= 3 ? n : 0;
}

// One line outside fenced code: its raw HTML escaped, its unsafe destinations made "#".
void defuse_line(std::string_view line, std::string& out)
{
    // A link definition: "[label]: destination", up to three spaces in.
    const auto first = line.find_first_not_of(' ');
    if (first != std::string_view::npos && first <= 3 && line[first] == '[') {
        const auto close = line.find("]:", first);
        if (close != std::string_view::npos) {
            auto at = line.find_first_not_of(" \t", close + 2);
            if (at != std::string_view::npos) {
                const auto end = destination_end(line, at);
                if (!is_safe_destination(inner_destination(line.substr(at, end - at)), false)) {
                    // The rest of the line, such as a title, goes through this function again. The
                    // recursion ends because `end` is past the label, so the line gets shorter
                    // with each call.
                    out.append(line.substr(0, at)).append("#");
                    line.remove_prefix(end);
                    defuse_line(line, out);
                    return;
                }
            }
        }
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // An escaped pair is copied whole, so the second character starts no code span, tag or
        // link below.
        if (c == '\\' && i + 1 < line.size()) {
            out += line.substr(i, 2);
            ++i;
            continue;
        }
        if (c == '`') { // a code span runs to the next run of as many backticks
            std::size_t n = 0;
            while (i + n < line.size() && line[i + n] == '`')
                ++n;
            const std::string fence(n, '`');
            auto close = line.find(fence, i + n);
            while (close != std::string_view::npos && close + n < line.size() && line[close + n] == '`')
                close = line.find(fence, close + n + 1);
            // Without a closing run just the opening backticks are copied and the scan goes on
            // right after them; with one, the whole span is copied as it stands.
            const auto end = close == std::string_view::npos ? i + n : close + n;
            out += line.substr(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == '<') {
            const auto close = line.find('>', i + 1);
            const auto inside = close == std::string_view::npos ? std::string_view() : line.substr(i + 1, close - i - 1);
            const bool autolink = !inside.empty() && inside.find_first_of(" \t<") == std::string_view::npos
                && platform::url::url_scheme(inside).has_value();
            if (autolink && platform::url::is_safe_link(destination_text(inside))) {
                out += line.substr(i, close - i + 1);
                i = close;
                continue;
            }
            // A "<" that can start neither a tag nor an autolink, as in "a < b", passes unchanged.
            // Otherwise the backslash turns it into text, and what follows it is scanned as usual.
            if (autolink || (i + 1 < line.size() && (is_letter(line[i + 1]) || line[i + 1] == '/'
                                                    || line[i + 1] == '!' || line[i + 1] == '?')))
                out += '\\';
            out += c;
            continue;
        }
        if (c == ']' && i + 1 < line.size() && line[i + 1] == '(') {
            const bool image = [&] { // "![" before the matching "[" on this line
                const auto open = line.rfind('[', i);
                return open != std::string_view::npos && open > 0 && line[open - 1] == '!';
            }();
            const auto at = line.find_first_not_of(" \t", i + 2);
            const auto start = at == std::string_view::npos ? line.size() : at;
            const auto end = destination_end(line, start);
            out += "](";
            const auto destination = line.substr(start, end - start);
            if (is_safe_destination(inner_destination(destination), image))
                out += line.substr(i + 2, end - i - 2);
            else
                out += "#";
            // Scanning resumes at the first character after the destination, so a title and the
            // closing ")" are kept: a refused destination in [x](bad "t") leaves [x](# "t").
            i = end - 1;
            continue;
        }
        out += c;
    }
}

} // namespace

// Works line by line because a fence is recognised only at the start of a line, while `fence` and
// `fence_mark` carry the open block from one line to the next. Fence lines and the code between
// them are copied unchanged; other lines go through defuse_line.
std::string defuse_markdown(std::string_view markdown)
{
    std::string out;
    out.reserve(markdown.size());
    char fence_mark = 0;
    std::size_t fence = 0; // the open fence's length; 0 outside fenced code
    std::size_t at = 0;
    while (at < markdown.size()) {
        const auto end = std::min(markdown.find('\n', at), markdown.size());
        const std::string_view line = markdown.substr(at, end - at);
        char mark = 0;
        const std::size_t length = fence_length(line, mark);
        if (fence == 0 && length > 0) {
            fence = length;
            fence_mark = mark;
            out += line;
        } else if (fence > 0) {
            // The block ends at a run of the same mark at least as long as the opening one, so
            // three backticks inside a block opened with four are still code.
            if (length >= fence && mark == fence_mark)
                fence = 0;
            out += line;
        } else {
            defuse_line(line, out);
        }
        if (end < markdown.size())
            out += '\n';
        // For a last line without a line feed `end` is the size, so this steps past it and ends
        // the loop; no line feed is added that the input lacked.
        at = end + 1;
    }
    return out;
}

} // namespace folvane::utils::html
