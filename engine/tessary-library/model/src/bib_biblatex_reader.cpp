// bib_biblatex_reader.cpp - a cursor over BibLaTeX text that builds a BibLibrary.
//
// Notes:
// - Braces are counted, never recursed into, so nesting costs no stack; the depth limit
//   still refuses values nested deeper than any real file needs.
// - Macros are expanded where they are used, by copying their text; every copy is charged
//   to the budget, which is what stops `@string{b = a # a}` doubling without end.
// - An error inside an entry abandons that entry; reading resumes at the next `@` that
//   begins a line, since an `@` inside a value (an e-mail address) must not start one.
#include "tessary/model/bib_biblatex_reader.hpp"

#include "tessary/diag/source_result.hpp"

#include "bib_budget.hpp"
#include "bib_text.hpp"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace tessary::model {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The characters of entry types, field names and macro names.
bool is_name_char(char c)
{
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x80)
        return true;
    if (u <= 0x20 || u == 0x7F)
        return false;
    return std::string_view("\"#%'(),={}").find(c) == std::string_view::npos;
}

// The characters that end an entry key.
bool ends_key(char c, char close)
{
    return is_space(c) || c == close || std::string_view(",{}=\"#").find(c) != std::string_view::npos;
}

// A field's text without the spaces at its ends; a macro keeps them for the texts it joins.
std::string trimmed(std::string text)
{
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, start);
    return text;
}

struct Range {
    std::size_t start;
    std::size_t end;
};

class Reader {
public:
    Reader(std::string_view text, const BibLimits& limits)
        : m_text(text), m_budget(limits.budget), m_depth_limit(limits.depth)
    {
        static constexpr std::string_view months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
        for (std::size_t i = 0; i < std::size(months); ++i)
            m_macros.emplace(std::string(months[i]), std::to_string(i + 1));
    }

    std::expected<BibLibrary, std::vector<BibError>> run()
    {
        while (skip_outside()) {
            std::size_t at = m_pos;
            auto item = read_item();
            if (item)
                continue;
            m_errors.push_back(std::move(item.error()));
            if (m_out_of_budget || m_errors.size() >= biblatex_error_limit)
                break;
            resume_after(at);
        }
        if (!m_errors.empty())
            return std::unexpected(std::move(m_errors));
        return std::move(m_library);
    }

private:
    using Step = std::expected<void, BibError>;

    // Cursor.
    [[nodiscard]] bool at_end() const noexcept { return m_pos >= m_text.size(); }
    [[nodiscard]] char peek() const noexcept { return at_end() ? '\0' : m_text[m_pos]; }

    std::unexpected<BibError> fail(Range range, std::string text) const
    {
        return std::unexpected(BibError{range.start, range.end, std::move(text)});
    }
    // An error at the character under the cursor (an empty range at the end).
    std::unexpected<BibError> fail_here(std::string text) const
    {
        return fail({m_pos, std::min(m_pos + 1, m_text.size())}, std::move(text));
    }

    [[nodiscard]] bool charge(std::size_t amount)
    {
        if (m_budget.charge(amount))
            return true;
        m_out_of_budget = true;
        return false;
    }

    // Moves to the next `@` outside any entry; false at the end. `%` comments a line out.
    bool skip_outside()
    {
        while (!at_end()) {
            char c = m_text[m_pos];
            if (c == '@')
                return true;
            if (c == '%')
                skip_line();
            else
                ++m_pos;
        }
        return false;
    }

    void skip_line()
    {
        std::size_t nl = m_text.find('\n', m_pos);
        m_pos = nl == std::string_view::npos ? m_text.size() : nl + 1;
    }

    // White space and `%` comments inside an entry.
    void skip_space()
    {
        while (!at_end()) {
            char c = m_text[m_pos];
            if (is_space(c))
                ++m_pos;
            else if (c == '%')
                skip_line();
            else
                return;
        }
    }

    // The next `@` after `at` with only white space before it on its line. One pass, so
    // a line full of `@` costs no more than its length.
    void resume_after(std::size_t at)
    {
        bool blank = false;  // whether only white space follows the last line break
        for (std::size_t i = at + 1; i < m_text.size(); ++i) {
            char c = m_text[i];
            if (c == '\n') {
                blank = true;
            } else if (c == '@' && blank) {
                m_pos = i;
                return;
            } else if (!is_space(c)) {
                blank = false;
            }
        }
        m_pos = m_text.size();
    }

    std::string_view read_name()
    {
        std::size_t start = m_pos;
        while (!at_end() && is_name_char(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    // Items.
    Step read_item()
    {
        std::size_t at = m_pos++;
        skip_space();
        std::string kind = bib_ascii_lower(read_name());
        Range head{at, m_pos};
        if (kind.empty())
            return fail({at, at + 1}, "expected an entry type after @");
        if (kind == "comment")
            return skip_comment(head);
        skip_space();
        char open = peek();
        if (open != '{' && open != '(')
            return fail_here("expected an opening brace or parenthesis");
        ++m_pos;
        char close = open == '{' ? '}' : ')';
        if (kind == "string")
            return read_fields(close, head, [this](std::string name, Range range, std::string value) -> Step {
                if (!charge(bib_node_cost + name.size() + value.size()))
                    return fail(range, bib_budget_message);
                m_macros.insert_or_assign(std::move(name), std::move(value));
                return {};
            });
        if (kind == "preamble")
            return read_preamble(close, head);
        return read_entry(std::move(kind), close, head);
    }

    // `@comment` with a braced or parenthesized body skips it; otherwise the word alone.
    Step skip_comment(Range head)
    {
        while (!at_end() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
        char open = peek();
        if (open != '{' && open != '(')
            return {};
        char close = open == '{' ? '}' : ')';
        std::size_t depth = 0;
        for (++m_pos; !at_end(); ++m_pos) {
            char c = m_text[m_pos];
            if (c == close && depth == 0) {
                ++m_pos;
                return {};
            }
            if (c == '{')
                ++depth;
            else if (c == '}' && depth > 0)
                --depth;
        }
        return fail(head, "unterminated comment");
    }

    Step read_preamble(char close, Range head)
    {
        std::string value = TESSARY_TRY(read_value(head));
        skip_space();
        if (at_end())
            return fail(head, "unterminated entry");
        if (peek() != close)
            return fail_here("expected the end of the preamble");
        ++m_pos;
        m_library.preamble += value;
        return {};
    }

    Step read_entry(std::string kind, char close, Range head)
    {
        skip_space();
        std::size_t key_start = m_pos;
        while (!at_end() && !ends_key(m_text[m_pos], close))
            ++m_pos;
        BibEntry entry{std::string(m_text.substr(key_start, m_pos - key_start)), std::move(kind), {}};
        // A set, not a scan of the fields: an entry may have very many of them.
        std::unordered_set<std::string> names;
        skip_space();
        if (at_end())
            return fail(head, "unterminated entry");
        if (peek() == close) {
            ++m_pos;
        } else {
            if (peek() != ',')
                return fail_here("expected a comma after the entry key");
            ++m_pos;
            TESSARY_TRY(read_fields(close, head, [&](std::string name, Range range, std::string value) -> Step {
                if (!names.insert(name).second)
                    return fail(range, "duplicate field: " + name);
                if (!charge(bib_node_cost + name.size() + value.size()))
                    return fail(range, bib_budget_message);
                entry.fields.push_back({std::move(name), BibValue::text(trimmed(std::move(value)))});
                return {};
            }));
        }
        if (!charge(bib_node_cost + entry.key.size() + entry.entry_type.size()))
            return fail(head, bib_budget_message);
        m_library.entries.push_back(std::move(entry));
        return {};
    }

    // `name = value` pairs separated by commas, up to the closing delimiter; each goes to
    // `take` with its name in lower case and the range of the name.
    template <typename Take>
    Step read_fields(char close, Range head, Take take)
    {
        while (true) {
            skip_space();
            if (at_end())
                return fail(head, "unterminated entry");
            if (peek() == close) {
                ++m_pos;
                return {};
            }
            std::size_t name_start = m_pos;
            std::string name = bib_ascii_lower(read_name());
            Range name_range{name_start, m_pos};
            if (name.empty())
                return fail_here("expected a field name");
            skip_space();
            if (at_end())
                return fail(head, "unterminated entry");
            if (peek() != '=')
                return fail_here("expected an equals sign after the field name");
            ++m_pos;
            std::string value = TESSARY_TRY(read_value(head));
            TESSARY_TRY(take(std::move(name), name_range, std::move(value)));
            skip_space();
            if (at_end())
                return fail(head, "unterminated entry");
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == close) {
                ++m_pos;
                return {};
            }
            return fail_here("expected a comma or the end of the entry");
        }
    }

    // Parts joined by `#`: braced or quoted texts, numbers and macro names.
    std::expected<std::string, BibError> read_value(Range head)
    {
        std::string out;
        while (true) {
            skip_space();
            if (at_end())
                return fail(head, "unterminated entry");
            std::size_t part_start = m_pos;
            char c = peek();
            if (c == '{' || c == '"') {
                TESSARY_TRY(read_delimited(out));
            } else if (is_digit(c)) {
                while (!at_end() && is_digit(m_text[m_pos]))
                    ++m_pos;
                TESSARY_TRY(append(out, m_text.substr(part_start, m_pos - part_start), {part_start, m_pos}));
            } else if (is_name_char(c)) {
                std::string name(read_name());
                auto it = m_macros.find(bib_ascii_lower(name));
                if (it == m_macros.end())
                    return fail({part_start, m_pos}, "unknown string macro: " + name);
                TESSARY_TRY(append(out, it->second, {part_start, m_pos}));
            } else {
                return fail_here("expected a field value");
            }
            skip_space();
            if (peek() != '#')
                break;
            ++m_pos;
        }
        return out;
    }

    // A braced text, or a quoted one whose braces must balance; the inner text, braces
    // and all, is appended.
    Step read_delimited(std::string& out)
    {
        std::size_t open = m_pos;
        bool quoted = m_text[open] == '"';
        std::size_t depth = quoted ? 0 : 1;
        for (++m_pos; !at_end(); ++m_pos) {
            char c = m_text[m_pos];
            if (c == '{') {
                if (++depth > m_depth_limit)
                    return fail_here("braces nested too deeply");
            } else if (c == '}') {
                if (depth == 0)
                    return fail_here("unbalanced closing brace in a quoted value");
                if (--depth == 0 && !quoted)
                    break;
            } else if (c == '"' && quoted && depth == 0) {
                break;
            }
        }
        if (at_end())
            return fail({open, open + 1}, quoted ? "unclosed quotation mark" : "unclosed brace");
        Range range{open, ++m_pos};
        return append(out, m_text.substr(open + 1, m_pos - open - 2), range);
    }

    // Appends text with each run of white space made one space.
    Step append(std::string& out, std::string_view text, Range range)
    {
        if (!charge(text.size()))
            return fail(range, bib_budget_message);
        for (char c : text) {
            if (!is_space(c))
                out.push_back(c);
            else if (out.empty() || out.back() != ' ')
                out.push_back(' ');
        }
        return {};
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    BibBudget m_budget;
    bool m_out_of_budget = false;
    std::size_t m_depth_limit;
    std::map<std::string, std::string, std::less<>> m_macros;
    BibLibrary m_library;
    std::vector<BibError> m_errors;
};

} // namespace

std::expected<BibLibrary, std::vector<BibError>> biblatex_read(std::string_view text, const BibLimits& limits)
{
    return Reader(text, limits).run();
}

std::expected<BibLibrary, std::vector<BibError>> biblatex_read(std::string_view text)
{
    return biblatex_read(text, BibLimits::for_input(text.size()));
}

} // namespace tessary::model
