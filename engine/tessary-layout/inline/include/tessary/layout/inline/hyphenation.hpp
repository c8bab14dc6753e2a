// hyphenation.hpp - the hyphenation pattern sets by language, and the syllables of a word.
//
// The patterns are Debian's hyphen-* packages, read through libhyphen. One table maps each
// language code to its package and file; a code whose package Debian does not have stays in
// the table without one and hyphenates no word, like a code without patterns. Each pattern
// set is loaded once, by the first word that needs it, and only read afterwards.
#pragma once

#include "tessary/layout/inline/function_ref.hpp"
#include "tessary/text/lang.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessary::layout::inline_ {

struct HyphenationPatternSet {
    std::string_view code;     // two letters
    std::string_view package;  // the Debian package; empty when there is none
    std::string_view file;     // the file the package installs in the pattern folder
};

// Every code with patterns, in alphabetical order; "nb", "nn" and "no" share one set.
[[nodiscard]] std::span<const HyphenationPatternSet> hyphenation_pattern_sets() noexcept;

// The folder the pattern packages install into.
[[nodiscard]] std::string hyphenation_pattern_path(const HyphenationPatternSet& set);

// A row of the table whose package exists.
class HyphenationLang {
public:
    [[nodiscard]] const HyphenationPatternSet& set() const noexcept { return hyphenation_pattern_sets()[m_index]; }
    friend bool operator==(HyphenationLang, HyphenationLang) = default;

private:
    friend std::optional<HyphenationLang> hyphenation_lang(text::Lang lang) noexcept;
    explicit HyphenationLang(std::uint8_t index) noexcept : m_index(index) {}

    std::uint8_t m_index;
};

// The pattern set of a two-letter code; none for three letters, a code not in the table, or
// one whose package Debian does not have.
[[nodiscard]] std::optional<HyphenationLang> hyphenation_lang(text::Lang lang) noexcept;

// Calls `syllable_end` with the byte offset in the word after every syllable but the last.
// Upper-case letters are matched as lower case. A word with a character that the pattern
// set cannot encode, or a pattern set whose file is missing, has one syllable.
void hyphenate_word(HyphenationLang lang, std::string_view word, FunctionRef<void(std::size_t)> syllable_end);

} // namespace tessary::layout::inline_
