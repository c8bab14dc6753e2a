// syntax_extremes.cpp - a pass over PDF syntax that measures its largest objects.
#include "syntax_extremes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform::pdf::detail {

namespace {

// The null byte counts as white space too, so it ends a name or token like a blank does.
bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

bool is_delimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

bool is_regular(char c) { return !is_space(c) && !is_delimiter(c); }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A loose test on characters alone: "1.2.3" and "-" pass, while "1e5", "inf" and "nan" do not.
bool is_numeric(std::string_view token)
{
    return !token.empty() && std::ranges::all_of(token, [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
    });
}

// One array or dictionary still open. In a dictionary, items counts keys and values alike, so it
// is halved on closing.
struct Container {
    bool dictionary = false;
    std::size_t items = 0;
};

// A single forward pass over the text, with a stack of open containers in place of recursion, so
// deep nesting does not use up the call stack.
class Scanner {
public:
    Scanner(std::string_view text, SyntaxExtremes& out) : m_text(text), m_out(out) {}

    void run()
    {
        // Every branch moves m_at on by at least one byte, which is what ends this loop on broken
        // input.
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (is_space(c)) {
                ++m_at;
            } else if (c == '%') {
                while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
                    ++m_at;
            } else if (c == '(') {
                literal_string();
            } else if (c == '<' && next_is('<')) {
                // The doubled bracket is tested before the single one; the other way round, a
                // dictionary would be read as a hexadecimal string.
                m_at += 2;
                m_open.push_back({true, 0});
            } else if (c == '<') {
                hex_string();
            } else if (c == '>' && next_is('>')) {
                m_at += 2;
                close(true);
            } else if (c == '[') {
                ++m_at;
                m_open.push_back({false, 0});
            } else if (c == ']') {
                ++m_at;
                close(false);
            } else if (c == '/') {
                name();
            } else if (is_delimiter(c)) {
                ++m_at;  // a stray ")" or ">", or the braces of a calculator function
            } else {
                token();
            }
        }
    }

private:
    bool next_is(char c) const { return m_at + 1 < m_text.size() && m_text[m_at + 1] == c; }

    // Counts one finished object in the innermost open container. At the top level there is
    // nothing to count it in.
    void value()
    {
        if (!m_open.empty())
            ++m_open.back().items;
    }

    void close(bool dictionary)
    {
        // A closer that does not match the innermost container is ignored and leaves the stack as
        // it is: in "[ << ]" both stay open. Containers never closed are not measured.
        if (m_open.empty() || m_open.back().dictionary != dictionary)
            return;
        const std::size_t items = m_open.back().items;
        // The pop comes before value(), so that the closed container counts as one item of its
        // parent. "<< /A 1 /B [1 2] >>" reaches four items, hence two entries.
        m_open.pop_back();
        if (dictionary)
            m_out.dict_entries = std::max(m_out.dict_entries, items / 2);
        else
            m_out.array_items = std::max(m_out.array_items, items);
        value();
    }

    void literal_string()
    {
        ++m_at;
        // Inner parentheses that balance are part of the string: "(a(b)c)" gives 5 bytes, as only
        // the outer pair is left out. A string cut off by the end of the text counts what was
        // read.
        std::size_t depth = 1, bytes = 0;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '\\') {
                if (m_at >= m_text.size())
                    break;
                const char e = m_text[m_at++];
                if (e == '\r') {
                    if (m_at < m_text.size() && m_text[m_at] == '\n')
                        ++m_at;
                    continue;  // a line continued: no byte
                }
                if (e == '\n')
                    continue;
                // The first octal digit is already consumed, so at most two more follow: "\053" is
                // one byte, "\0534" is two.
                if (e >= '0' && e <= '7')
                    for (int k = 1; k < 3 && m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '7'; ++k)
                        ++m_at;
                ++bytes;
                continue;
            }
            if (c == '\r' && m_at < m_text.size() && m_text[m_at] == '\n')
                ++m_at;  // one end of line, one byte
            if (c == '(')
                ++depth;
            if (c == ')' && --depth == 0)
                break;
            ++bytes;
        }
        m_out.string_bytes = std::max(m_out.string_bytes, bytes);
        value();
    }

    void hex_string()
    {
        ++m_at;
        std::size_t digits = 0;
        while (m_at < m_text.size() && m_text[m_at] != '>') {
            if (is_hex(m_text[m_at]))
                ++digits;
            ++m_at;
        }
        // Steps over the ">". Without one, m_at ends one past the size, so tests of it must use
        // "<" and not "!=".
        ++m_at;
        // An odd last digit still makes a byte: three digits give 2.
        m_out.string_bytes = std::max(m_out.string_bytes, (digits + 1) / 2);
        value();
    }

    void name()
    {
        ++m_at;
        std::size_t bytes = 0;
        while (m_at < m_text.size() && is_regular(m_text[m_at])) {
            // "/A#20B" counts 3 bytes. A "#" without two hexadecimal digits after it counts as
            // itself.
            if (m_text[m_at] == '#' && m_at + 2 < m_text.size() && is_hex(m_text[m_at + 1]) &&
                is_hex(m_text[m_at + 2]))
                m_at += 3;
            else
                ++m_at;
            ++bytes;
        }
        m_out.name_bytes = std::max(m_out.name_bytes, bytes);
        value();
    }

    void token()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && is_regular(m_text[m_at]))
            ++m_at;
        const std::string_view t = m_text.substr(start, m_at - start);
        if (t == "R") {
            // "n g R" is one element: its two numbers were counted.
            if (!m_open.empty() && m_open.back().items > 0)
                --m_open.back().items;
            return;
        }
        if (t == "ID") {
            skip_inline_image();
            return;
        }
        if (is_numeric(t) && t.find('.') != std::string_view::npos) {
            // strtod needs a terminated string, which a view into the text is not.
            const std::string number(t);
            const double v = std::strtod(number.c_str(), nullptr);
            if (std::isfinite(v))
                m_out.real = std::max(m_out.real, std::abs(v));
        }
        value();
    }

    // The data after "ID" runs up to an "EI" between white space (or the end).
    void skip_inline_image()
    {
        if (m_at < m_text.size())
            ++m_at;  // the one white-space byte after "ID"
        while (m_at + 1 < m_text.size()) {
            // The white space after "ID" may also be the one before "EI", so an image without data
            // ends at once.
            if (m_text[m_at] == 'E' && m_text[m_at + 1] == 'I' && m_at > 0 && is_space(m_text[m_at - 1]) &&
                (m_at + 2 == m_text.size() || is_space(m_text[m_at + 2]))) {
                m_at += 2;
                return;
            }
            ++m_at;
        }
        m_at = m_text.size();
    }

    // Only a view: the text must outlive the scanner.
    std::string_view m_text;
    SyntaxExtremes& m_out;
    std::size_t m_at = 0;
    std::vector<Container> m_open;
};

} // namespace

// Takes the larger of each field, so the order of merging does not matter.
void SyntaxExtremes::merge(const SyntaxExtremes& other) noexcept
{
    string_bytes = std::max(string_bytes, other.string_bytes);
    name_bytes = std::max(name_bytes, other.name_bytes);
    array_items = std::max(array_items, other.array_items);
    dict_entries = std::max(dict_entries, other.dict_entries);
    real = std::max(real, other.real);
}

// Each call starts with no open containers, while out keeps its earlier maxima; validate() relies
// on this to measure many objects into one result.
void scan_syntax(std::string_view text, SyntaxExtremes& out) { Scanner(text, out).run(); }

} // namespace platform::pdf::detail
