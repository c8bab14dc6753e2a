/*
 * Turns the HTML of a text into Markdown in three passes over plain strings, with no HTML parser.
 * The first pass swaps fixed spellings, closing block tags and entities among them, for line feeds
 * and characters. The second walks the result byte by byte, collecting what stands between angle
 * brackets and letting a handler write the Markdown for it, with the open bold and italic marks
 * kept in a small state between tags. The last tidies lines and blank runs, so the earlier passes
 * can write line feeds freely. Blank input gives an empty text.
 */
#include "folvane/commands/backup/html_to_markdown.hpp"

#include "folvane/utils/unicode_space.hpp"

#include <unicode/unistr.h>

#include <array>
#include <utility>

namespace folvane::commands::backup {

namespace {

// Builds a new string instead of editing in place, and the search goes on after each match, so
// text that was put in is not searched again. The searched text must not be empty: the position
// would then never advance and the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (auto found = text.find(from); found != std::string::npos; found = text.find(from, at)) {
        out.append(text, at, found - at).append(to);
        at = found + from.size();
    }
    // With no match the position is still 0, so this copies the whole text.
    out.append(text, at);
    text = std::move(out);
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Each "%" and two hex digits become that byte; the bytes are then read as UTF-8 with
// invalid sequences replaced by U+FFFD.
std::string percent_decode(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes "A", while "%4" at the end or "%zz"
        // is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_digit(text[i + 1]);
            const int lo = hex_digit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    std::string valid;
    icu::UnicodeString::fromUTF8(bytes).toUTF8String(valid);
    return valid;
}

std::string image_markdown(std::string_view tag)
{
    const auto src = tag.find("src=\"");
    if (src == std::string_view::npos)
        return {};
    const auto begin = src + 5;
    const auto end = tag.find('"', begin);
    if (end == std::string_view::npos)
        return {};
    std::string value(tag.substr(begin, end - begin));
    replace_all(value, "asset://localhost/", "");
    return "\n\n![image](" + percent_decode(value) + ")\n\n";
}

std::size_t code_points(std::string_view text)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted, so "é", two bytes in
    // UTF-8, counts as one.
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

struct TagState {
    bool bold = false;
    bool italic = false;
};

// What one tag writes; `tag` is the text between "<" and ">" as collected.
std::string handle_tag(std::string_view tag, TagState& state)
{
    std::string name;
    // Only this copy is lowercased. The image branch gets the tag as collected, because the case
    // of a file path matters.
    icu::UnicodeString::fromUTF8(std::string(utils::trim_unicode_space(tag))).toLower().toUTF8String(name);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> headings = {{
        {"h1", "# "}, {"h2", "## "}, {"h3", "### "}, {"h4", "#### "}, {"h5", "##### "}, {"h6", "###### "},
    }};
    // A prefix is enough, so a heading with attributes matches too; "/h1" begins with a slash and
    // does not.
    for (const auto& [prefix, mark] : headings) {
        if (name.starts_with(prefix))
            return std::string(mark);
    }
    if (name == "b" || name == "strong") {
        state.bold = true;
        return "**";
    }
    if (name == "/b" || name == "/strong") {
        // A closing tag writes its mark only while one is open, so a stray one leaves no lone "**"
        // in the text.
        return std::exchange(state.bold, false) ? "**" : "";
    }
    if (name == "i" || name == "em") {
        state.italic = true;
        return "_";
    }
    if (name == "/i" || name == "/em") {
        return std::exchange(state.italic, false) ? "_" : "";
    }
    if (name == "li")
        return "- ";
    if (name == "blockquote")
        return "> ";
    if (code_points(name) <= 2)
        return {};
    if (name.starts_with("li"))
        return "- ";
    if (name.starts_with("img"))
        return image_markdown(tag);
    return {};
}

// Lines trimmed, runs of empty lines shrunk to one, the whole trimmed.
std::string clean_lines(std::string_view text)
{
    std::string out;
    bool last_empty = false;
    bool first = true;
    std::size_t at = 0;
    // A last line without a line feed sets the position to one past the size, which ends the loop.
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) {
            if (at == text.size())
                break; // a final line feed starts no further line
            end = text.size();
        }
        auto line = text.substr(at, end - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = utils::trim_unicode_space(line);
        if (!line.empty()) {
            out.append(line).push_back('\n');
            last_empty = false;
        } else if (first || !last_empty) {
            out.push_back('\n');
            last_empty = true;
        }
        first = false;
        at = end + 1;
    }
    return std::string(utils::trim_unicode_space(out));
}

} // namespace

std::string html_to_markdown(std::string_view html)
{
    if (utils::trim_unicode_space(html).empty())
        return {};
    std::string text(html);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> replacements = {{
        {"</h1>", "\n\n"}, {"</h2>", "\n\n"}, {"</h3>", "\n\n"}, {"</h4>", "\n\n"}, {"</h5>", "\n\n"},
        {"</h6>", "\n\n"}, {"</p>", "\n\n"}, {"</blockquote>", "\n\n"}, {"</li>", "\n"}, {"<br>", "\n"},
        {"<br/>", "\n"}, {"<br />", "\n"}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
        {"&#39;", "'"}, {"&nbsp;", " "},
    }};
    // This runs before the tag scan, so a paragraph's end is already two line feeds when the scan
    // drops its opening tag.
    for (const auto& [from, to] : replacements)
        replace_all(text, from, to);

    std::string out;
    std::string tag;
    bool in_tag = false;
    TagState state;
    for (const char c : text) {
        if (c == '<') {
            tag.clear();
            in_tag = true;
        } else if (c == '>') {
            // A ">" outside a tag handles the last tag again: the buffer is only
            // cleared by the next "<".
            out += handle_tag(tag, state);
            in_tag = false;
        } else if (in_tag) {
            tag.push_back(c);
        } else {
            out.push_back(c);
        }
    }
    return clean_lines(out);
}

} // namespace folvane::commands::backup
