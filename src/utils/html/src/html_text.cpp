// html_text.cpp - the one scan of stored HTML into tags and text, and the pieces that the
// text and Markdown converters share: entity decoding, tag names, block breaks, image
// lines and the cleaning of lines.
#include "html_text.hpp"

#include "folvane/utils/html/html_to_text.hpp"
#include "folvane/utils/html/markdown_text.hpp"
#include "folvane/utils/html_entities.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/utf8.hpp"
#include "platform/unicode/utf8.hpp"
#include "platform/url/link_target.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace folvane::utils::html::detail {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The character of a numeric reference's digits ("39", "x2014"), or nothing when they
// are not digits of their base. A value that names no character gives U+FFFD.
std::optional<char32_t> numeric_reference(std::string_view digits)
{
    int base = 10;
    if (digits.starts_with('x') || digits.starts_with('X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    // from_chars skips no white space and takes no plus sign, so "+39" fails the test that all
    // digits were used. On overflow it still moves past all the digits, so "99999999999" passes
    // that test and becomes U+FFFD below, while "99999999999z" is no reference at all.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (end != digits.data() + digits.size())
        return std::nullopt;
    // Zero, values above the last code point and the surrogates D800 to DFFF cannot be written as
    // valid UTF-8 text, hence the replacement character.
    if (ec == std::errc::result_out_of_range || value == 0 || value > 0x10FFFF
        || (value >= 0xD800 && value <= 0xDFFF))
        return U'\uFFFD';
    if (ec != std::errc())
        return std::nullopt;
    return static_cast<char32_t>(value);
}

// The six names here are matched by exact case and take precedence over named_html_entity, which
// is asked about every other name.
std::optional<std::string_view> named_reference(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> names = {{
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
    }};
    for (const auto& [entity, text] : names)
        if (entity == name)
            return text;
    return named_html_entity(name);
}

// Replaces from left to right without looking again at what it inserted. `from` must not be empty:
// an empty one is found at the same place forever and the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (auto found = text.find(from); found != std::string::npos; found = text.find(from, at)) {
        out.append(text, at, found - at).append(to);
        at = found + from.size();
    }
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
        // A "%" without two characters after it stays as it is, as in "100%"; so does one followed
        // by anything but hex digits.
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
    // Converted only once all bytes are gathered, since one character may span several escapes:
    // "%C3%A9" is two bytes but one letter.
    return platform::unicode::utf8(icu::UnicodeString::fromUTF8(bytes));
}

} // namespace

// Keeps a "<" in ordinary text from being taken for a tag, as in "a < b" or "<3".
bool opens_tag(char next) { return is_ascii_letter(next) || next == '/' || next == '!' || next == '?'; }

// Gives the position of the ">" that closes the tag opened at `open`, or npos. A ">" inside a
// quoted value is passed over: in p title="a>b" the first one does not count.
std::size_t tag_end(std::string_view html, std::size_t open)
{
    char quote = 0;
    char previous = 0;
    for (std::size_t i = open + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '>')
            return i;
        // A quotation mark opens a value only after "=", so a stray apostrophe among the
        // attributes cannot swallow the rest of the document.
        if ((c == '"' || c == '\'') && previous == '=')
            quote = c;
        // White space is not remembered, which lets a value written as alt = "x" still count as
        // following its "=".
        if (!is_ascii_space(c))
            previous = c;
    }
    return std::string_view::npos;
}

// Decodes once and never reads its own output again, so "&amp;lt;" gives the text "&lt;" and not
// "<".
std::string decode_entities(std::string_view text)
{
    // Longer than any name or number a reference of these forms needs (leading zeros
    // aside); an "&" further from the next ";" starts no reference.
    constexpr std::size_t longest_name = 32;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto amp = text.find('&', i);
        out.append(text.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos)
            break;
        i = amp + 1;
        const auto semicolon = text.find(';', i);
        if (semicolon == std::string_view::npos || semicolon - i > longest_name) {
            // Only the "&" is consumed, and the scan resumes right after it, so a later reference
            // is still found: in "AT&T &lt;" the first "&" stays and the second begins "<".
            out.push_back('&');
            continue;
        }
        const auto name = text.substr(i, semicolon - i);
        if (name.starts_with('#')) {
            if (const auto c = numeric_reference(name.substr(1))) {
                append_utf8(*c, out);
                i = semicolon + 1;
                continue;
            }
        } else if (const auto decoded = named_reference(name)) {
            out.append(*decoded);
            i = semicolon + 1;
            continue;
        }
        out.push_back('&');
    }
    return out;
}

// Splits the input into tags and the text between them and hands both over in document order. Text
// is decoded only when flushed, after the tag scan has passed it, so a decoded "<" is never taken
// for a tag. Handlers write to the same `out`, so a text handler can see what precedes its text.
// It may receive empty text, as when two tags touch.
std::string convert_tags(std::string_view html, const TagHandler& on_tag, const TextHandler& on_text)
{
    std::string out;
    std::string text; // the text since the last tag, decoded when a tag or the end comes
    auto flush = [&] {
        if (on_text)
            on_text(decode_entities(text), out);
        else
            out += decode_entities(text);
        text.clear();
    };
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c != '<' || i + 1 >= html.size() || !opens_tag(html[i + 1])) {
            text.push_back(c);
            ++i;
            continue;
        }
        // Must come before tag_end, which would stop at the first ">" inside the comment. The text
        // is not flushed here, so the words on both sides of a comment reach on_text as one piece.
        if (html.substr(i).starts_with("<!--")) {
            const auto close = html.find("-->", i + 4);
            if (close == std::string_view::npos) {
                text.append(html.substr(i)); // like a tag that never closes: text
                break;
            }
            i = close + 3;
            continue;
        }
        const auto end = tag_end(html, i);
        if (end == std::string_view::npos) {
            text.append(html.substr(i)); // a tag that never closes is text
            break;
        }
        // Text before the tag has to be in `out` first, or a break written by on_tag would land
        // ahead of it.
        flush();
        on_tag(html.substr(i + 1, end - i - 1), out);
        i = end + 1;
    }
    flush();
    return out;
}

// Lowercases by the root locale, so that a Turkish system locale cannot turn "I" into a dotless i
// and make "LI" unrecognizable. Nothing is cut off: "BR /" becomes "br /", slash included.
std::string tag_name(std::string_view tag)
{
    return platform::unicode::utf8(
        icu::UnicodeString::fromUTF8(std::string(trim_unicode_space(tag))).toLower(icu::Locale::getRoot()));
}

std::string_view block_break(std::string_view name)
{
    static constexpr std::array<std::string_view, 8> blocks = {
        "/p", "/h1", "/h2", "/h3", "/h4", "/h5", "/h6", "/blockquote",
    };
    for (const auto block : blocks)
        if (name == block)
            return "\n\n";
    // The spellings with a slash are listed because tag_name leaves the slash in place.
    if (name == "/li" || name == "br" || name == "br/" || name == "br /")
        return "\n";
    return {};
}

// Distinguishes an absent or unclosed value (nothing) from an empty one (empty text). For img
// src="a.png" the name is found at 4, the value begins at 4 + 3 + 2 = 9 and ends before the
// quotation mark at 14.
std::optional<std::string> quoted_attribute(std::string_view tag, std::string_view name)
{
    const auto at = tag.find(std::string(name) + "=\"");
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto begin = at + name.size() + 2;
    const auto end = tag.find('"', begin);
    if (end == std::string_view::npos)
        return std::nullopt;
    return decode_entities(tag.substr(begin, end - begin));
}

std::string image_markdown(std::string_view tag, bool for_rendering)
{
    const auto source = quoted_attribute(tag, "src");
    if (!source)
        return {};
    const auto alt = quoted_attribute(tag, "alt");
    const std::string label = "\n\n![" + markdown_image_label(alt, for_rendering) + "](";
    if (!for_rendering)
        return label + html::image_link_source(*source) + ")\n\n";
    // A refused source drops the whole image, description included, rather than leaving a link
    // without a target.
    if (!platform::url::is_safe_image_source(*source))
        return {};
    return label + markdown_destination(html::image_link_source(*source)) + ")\n\n";
}

// Traced on "a \r\n\n\nb": the first line is trimmed to "a", the first empty line is kept, the
// second is skipped, then comes "b", giving "a\n\nb".
std::string clean_lines(std::string_view text)
{
    std::string out;
    bool last_empty = false;
    bool first = true;
    std::size_t at = 0;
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
        line = trim_unicode_space(line);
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
    // Takes off the line feed added after the last line, and any empty line kept at the start or
    // end.
    return std::string(trim_unicode_space(out));
}

} // namespace folvane::utils::html::detail

namespace folvane::utils::html {

std::string image_link_source(std::string_view src)
{
    std::string value(src);
    // The prefix goes before decoding, so a decoded path is never searched for it. What remains,
    // such as "%2Fhome%2Fa%20b.png", then becomes "/home/a b.png".
    detail::replace_all(value, "asset://localhost/", "");
    return detail::percent_decode(value);
}

} // namespace folvane::utils::html
