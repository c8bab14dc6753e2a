// toml_nesting.cpp - How deep the values of a TOML text could nest, before a parser
// builds them.
#include "tessary/loading/toml_nesting.hpp"

#include <algorithm>
#include <vector>

namespace tessary::loading {

// Measures nesting in one pass over the characters with a stack of open brackets, building no
// tree. depth counts the levels down to the key or value being read: header parts, dots, equals
// signs and array brackets add to it, and commas and closers restore it from the stack. In a =
// [[1]] the outer array is at 1, the inner at 2 and the number at 3. The scan stops once deepest
// passes limit, so a larger result says only that the limit was exceeded.
std::size_t toml_deepest_nesting(std::string_view text, std::size_t limit)
{
    struct Open {
        char bracket;
        std::size_t depth;  // of the array or inline table itself
    };
    std::vector<Open> open;
    // Carries over from line to line: after [a.b] it is 2, so the value in x = 1 below that header
    // is at depth 3.
    std::size_t header = 0;  // parts of the current table header
    std::size_t depth = 0;   // of the key or value being read
    std::size_t deepest = 0;
    bool key = true;  // reading a key (else a value)
    bool statement_start = true;
    bool in_header = false;
    std::size_t i = 0;
    auto starts_triple = [&](char quote) {
        return i + 2 < text.size() && text[i] == quote && text[i + 1] == quote && text[i + 2] == quote;
    };
    auto skip_string = [&](char quote) {
        const bool triple = starts_triple(quote);
        i += triple ? 3 : 1;
        while (i < text.size()) {
            const char c = text[i];
            // Only double-quoted strings have escapes. Skipping both characters keeps an escaped
            // quote from ending the string; i may then pass the end of the text, which the loop
            // conditions allow for.
            if (quote == '"' && c == '\\') {
                i += 2;
                continue;
            }
            // An unclosed single-line string ends here, with the newline left for the main loop so
            // that the next statement starts normally.
            if (!triple && c == '\n')
                return;
            if (c == quote && (!triple || starts_triple(quote))) {
                i += triple ? 3 : 1;
                // Up to two more quotes close a multi-line string's content.
                for (int extra = 0; triple && extra < 2 && i < text.size() && text[i] == quote; ++extra)
                    ++i;
                return;
            }
            ++i;
        }
    };
    while (i < text.size() && deepest <= limit) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '\n') {
            ++i;
            // Arrays can span lines, so inside brackets a newline must leave depth and key alone.
            if (open.empty()) {
                depth = header;
                key = true;
                statement_start = true;
                in_header = false;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // At the start of a statement [ opens a header; in a value it opens an array.
        if (statement_start && c == '[') {
            i += (i + 1 < text.size() && text[i + 1] == '[') ? 2 : 1;
            in_header = true;
            depth = 1;
            statement_start = false;
            continue;
        }
        statement_start = false;
        // Commas and closers begin no value. Without this test the ] of an empty array would count
        // as an element one level deeper.
        if (!key && c != ',' && c != ']' && c != '}')
            deepest = std::max(deepest, depth);  // a value begins here
        if (c == '"' || c == '\'') {
            skip_string(c);
            continue;
        }
        ++i;
        if (in_header) {
            if (c == '.') {
                ++depth;
            } else if (c == ']') {
                header = depth;
                deepest = std::max(deepest, depth);
                in_header = false;
            }
        } else if (key) {
            if (c == '.') {
                ++depth;
            } else if (c == '=') {
                ++depth;
                key = false;
            } else if (c == '}' && !open.empty()) {  // an empty inline table
                depth = open.back().depth;
                open.pop_back();
                key = false;
            }
        } else if (c == '[' || c == '{') {
            open.push_back({c, depth});
            if (c == '[')
                ++depth;
            else
                key = true;
        } else if (c == ',' && !open.empty()) {
            // The next array element sits one level below its array. In an inline table the depth
            // returns to the table's own, because the = after the next key adds the level.
            depth = open.back().depth + (open.back().bracket == '[' ? 1 : 0);
            key = open.back().bracket == '{';
        } else if ((c == ']' || c == '}') && !open.empty()) {
            depth = open.back().depth;
            open.pop_back();
        }
    }
    return deepest;
}

} // namespace tessary::loading
