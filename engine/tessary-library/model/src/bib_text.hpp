// bib_text.hpp - ASCII case folding, as bibliography names and extensions are compared,
// and the word tables the readers translate names with.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::model {

// Only A to Z change: entry types, field names and extensions are ASCII words.
[[nodiscard]] inline std::string bib_ascii_lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// One row of a table that gives a word for a name: a type, a language, a command.
struct BibWord {
    std::string_view name;
    std::string_view word;
};

// The word of the row named `name`, if there is one.
template <std::size_t N>
[[nodiscard]] constexpr std::optional<std::string_view> bib_word(const BibWord (&rows)[N], std::string_view name)
{
    for (const BibWord& row : rows)
        if (row.name == name)
            return row.word;
    return std::nullopt;
}

} // namespace tessary::model
