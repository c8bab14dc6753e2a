// section_html.cpp - an imported section's text as the HTML it is stored in, line by
// line: paragraphs, list items, quotations, scene breaks and three inline marks.

#include "folvane/commands/import/section_html.hpp"

#include "folvane/commands/import/text_sections.hpp"

#include "folvane/utils/html/escape_html.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/utf8.hpp"
#include "folvane/utils/document_attrs.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

// Design notes
//
// One pass over the lines with three flags: a block quote is open, a list is open, and
// which kind of list. A blank line ends a quote but not a list, so items separated by
// blank lines stay one list. The patterns run in the order bold, italic, code, each
// over the output of the one before; RE2 gives the leftmost-first, lazy semantics they
// are written for, in time linear in the line.
//
// Where text would be lost the rules are stricter than a first reading of Markdown
// suggests: an item marker is only "- " or "* " at the start (the rest of the line,
// marks included, is the item); a numbered item is one to nine digits, ". " and text, so a
// sentence that merely begins with a year ("1984 was cold. Then") stays a paragraph. A
// numbered item keeps its number: a list starts at its first item's, and an item whose
// number does not follow the one before starts a list of its own. A scene-break line ("* * *", "***",
// "---", "#") is the editor's scene break, "<hr>", and none of its marks are words.

namespace folvane::commands::import {

namespace {

using utils::html::escape_html;

struct Patterns {
    RE2 bold{R"(\*\*(.+?)\*\*|__(.+?)__)"};
    RE2 italic{R"(\*(.+?)\*|_(.+?)_)"};
    RE2 code{R"(`(.+?)`)"};
};

const Patterns& patterns()
{
    static const Patterns p;
    return p;
}

struct NumberedItem {
    std::int64_t number;
    std::string_view text;
};

// A numbered item: one to nine digits (as Markdown has them), ". " or ") " and text;
// "12. text" gives 12 and "text".
std::optional<NumberedItem> numbered_item(std::string_view t)
{
    constexpr std::size_t most_digits = 9;
    std::size_t digits = 0;
    std::int64_t number = 0;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9')
        number = number * 10 + (t[digits++] - '0');
    if (digits == 0 || digits > most_digits || (t.substr(digits, 2) != ". " && t.substr(digits, 2) != ") ")
        || t.size() == digits + 2)
        return std::nullopt;
    return NumberedItem{number, t.substr(digits + 2)};
}

struct LetteredItem {
    std::int64_t number;
    utils::ListNumbers numbers;
    std::string_view text;
};

// An item numbered in letters or roman numerals, as the extended Markdown of lists has
// them: one to three letters of one case, ". " or ") " and text ("b. text", "iv) text");
// an upper-case one with a full stop needs two spaces, so that an initial ("A. Smith
// wrote") stays a paragraph. An item that follows on from the open list is of its kind;
// else one letter is a letter ("c." is 3), save "i", and more letters that make a roman
// numeral are one ("iv." is 4).
std::optional<LetteredItem> lettered_item(std::string_view t, utils::ListNumbers open, std::int64_t next)
{
    std::size_t letters = 0;
    while (letters < t.size() && std::isalpha(static_cast<unsigned char>(t[letters])))
        ++letters;
    if (letters == 0 || letters > 3 || t.size() <= letters + 2)
        return std::nullopt;
    const std::string_view marker = t.substr(0, letters);
    const bool upper = std::isupper(static_cast<unsigned char>(marker[0]));
    if (!std::all_of(marker.begin(), marker.end(),
                     [&](char c) { return upper == static_cast<bool>(std::isupper(static_cast<unsigned char>(c))); }))
        return std::nullopt;
    const std::string_view after = t.substr(letters, 2);
    if (after != ") " && (after != ". " || (upper && t.substr(letters, 3) != ".  ")))
        return std::nullopt;
    const std::string_view text = utils::trim_unicode_space(t.substr(letters + 2));
    if (text.empty())
        return std::nullopt;
    using utils::ListNumbers;
    const auto alpha = upper ? ListNumbers::UpperAlpha : ListNumbers::LowerAlpha;
    const auto roman = upper ? ListNumbers::UpperRoman : ListNumbers::LowerRoman;
    std::int64_t as_letters = 0;
    for (const char c : marker)
        as_letters = as_letters * 26 + (std::tolower(static_cast<unsigned char>(c)) - 'a' + 1);
    std::int64_t as_roman = 0;
    for (std::int64_t n = 1; n < 4000 && as_roman == 0; ++n)
        if (utils::list_number_text(n, roman) == marker)
            as_roman = n;
    if (open == alpha && as_letters == next)
        return LetteredItem{as_letters, alpha, text};
    if (as_roman != 0 && ((open == roman && as_roman == next) || letters > 1 || marker == "i" || marker == "I"))
        return LetteredItem{as_roman, roman, text};
    if (letters > 2) // "abc." is a word more often than the 731st item
        return std::nullopt;
    return LetteredItem{as_letters, alpha, text};
}

class BodyWriter {
public:
    void line(std::string_view raw)
    {
        const std::string_view t = utils::trim_unicode_space(raw);
        if (t.empty()) {
            close_quote();
            return;
        }
        if (t.starts_with('>')) {
            if (!m_in_quote) {
                m_html += "<blockquote>";
                m_in_quote = true;
            }
            auto rest = t;
            while (rest.starts_with('>'))
                rest.remove_prefix(1);
            m_html += escape_html(utils::trim_unicode_space(rest));
            m_html += ' ';
            return;
        }
        close_quote();
        if (is_scene_break_line(t)) {
            close_list();
            m_html += "<hr>";
            return;
        }
        if (t.starts_with("- ") || t.starts_with("* ")) {
            item("ul", markdown_inline_to_html(utils::trim_unicode_space(t.substr(2))));
            return;
        }
        if (auto numbered = numbered_item(t)) {
            // Each item keeps its number: one that does not follow the item before it
            // starts a list of its own, from that number.
            if (m_in_list && m_list_tag == "ol" && numbered->number != m_next_number)
                close_list();
            item("ol", markdown_inline_to_html(numbered->text), numbered->number);
            m_next_number = numbered->number + 1;
            return;
        }
        const auto open = m_in_list && m_list_tag == "ol" ? m_numbers : utils::ListNumbers::Decimal;
        if (auto lettered = lettered_item(t, open, m_next_number)) {
            if (m_in_list && (m_list_tag != "ol" || lettered->numbers != m_numbers || lettered->number != m_next_number))
                close_list();
            item("ol", markdown_inline_to_html(lettered->text), lettered->number, lettered->numbers);
            m_next_number = lettered->number + 1;
            return;
        }
        close_list();
        m_html += "<p>";
        m_html += markdown_inline_to_html(t);
        m_html += "</p>";
    }

    std::string finish()
    {
        close_quote();
        close_list();
        return std::move(m_html);
    }

private:
    void item(std::string_view tag, const std::string& inner, std::int64_t number = 1,
              utils::ListNumbers numbers = utils::ListNumbers::Decimal)
    {
        if (m_in_list && (m_list_tag != tag || numbers != m_numbers))
            close_list();
        if (!m_in_list) {
            const auto type = utils::list_numbers_html_type(numbers);
            m_html += "<" + std::string(tag) + (number == 1 ? "" : " start=\"" + std::to_string(number) + "\"")
                + (type.empty() ? "" : " type=\"" + std::string(type) + "\"") + ">";
            m_in_list = true;
            m_list_tag = tag;
            m_numbers = numbers;
        }
        m_html += "<li>" + inner + "</li>";
    }

    void close_quote()
    {
        if (!m_in_quote)
            return;
        m_html += "</blockquote>";
        m_in_quote = false;
    }

    void close_list()
    {
        if (!m_in_list)
            return;
        m_html += "</" + std::string(m_list_tag) + ">";
        m_in_list = false;
    }

    std::string m_html;
    bool m_in_quote = false;
    bool m_in_list = false;
    std::string_view m_list_tag = "ul";
    std::int64_t m_next_number = 1; // of the open numbered list
    utils::ListNumbers m_numbers = utils::ListNumbers::Decimal; // its numbers
};

} // namespace

std::string section_body_to_html(std::string_view body)
{
    BodyWriter writer;
    for (const auto line : text_lines(body))
        writer.line(line);
    return writer.finish();
}

std::string markdown_inline_to_html(std::string_view line)
{
    std::string html = escape_html(line);
    const auto& p = patterns();
    RE2::GlobalReplace(&html, p.bold, R"(<strong>\1\2</strong>)");
    RE2::GlobalReplace(&html, p.italic, R"(<em>\1\2</em>)");
    RE2::GlobalReplace(&html, p.code, R"(<code>\1</code>)");
    return html;
}

bool is_scene_break_line(std::string_view t)
{
    // "#", "# # #", "⁂": the marks manuscripts use; a thematic break otherwise.
    if (t == "\u2042")
        return true;
    const char mark = t.empty() ? '\0' : t[0];
    if (mark != '*' && mark != '-' && mark != '_' && mark != '#')
        return false;
    std::size_t marks = 0;
    for (const char c : t) {
        if (c == mark)
            ++marks;
        else if (c != ' ')
            return false;
    }
    if (mark == '#')
        return marks == 1 || (marks == 3 && t.size() > 3); // "#" alone or spaced "# # #"
    return marks >= 3;
}

std::uint64_t count_body_words(std::string_view body)
{
    std::uint64_t words = 0;
    for (const auto line : text_lines(body))
        if (!is_scene_break_line(utils::trim_unicode_space(line)))
            words += count_words(line);
    return words;
}

std::uint64_t count_words(std::string_view text)
{
    std::uint64_t words = 0;
    bool in_word = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto d = utils::decode_utf8_at(text, i);
        const bool space = d.length != 0 && utils::is_unicode_space(d.c);
        if (!space && !in_word)
            ++words;
        in_word = !space;
        i += d.length == 0 ? 1 : d.length;
    }
    return words;
}

} // namespace folvane::commands::import
