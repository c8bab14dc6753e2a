// hyphenation.hpp - the hyphenation pattern sets by language, and the syllables of a word.
//
// The patterns are those of Debian's hyphen-* packages, built into the program: the build
// reads each file with libhyphen and embeds the state machine it makes, so every machine
// hyphenates alike and a large set (German) costs a millisecond to load, not seconds. One
// table (hyphenation_patterns.txt) maps each language code to its package and file; a code
// whose package Debian does not have stays in the table without one and hyphenates no word,
// like a code without patterns. Each pattern set is loaded once in a process, by the first
// word that needs it, and only read afterwards.
#pragma once

#include "tessary/layout/inline/function_ref.hpp"
#include "tessary/text/lang.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessary::layout::inline_ {

struct HyphenationPatternSet {
    std::string_view code;     // two letters
    std::string_view package;  // the Debian package; empty when there is none
    std::string_view file;     // the file the package installs in /usr/share/hyphen
};

// Every code with patterns, in alphabetical order; "nb", "nn" and "no" share one set.
[[nodiscard]] std::span<const HyphenationPatternSet> hyphenation_pattern_sets() noexcept;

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
// set cannot encode has one syllable.
void hyphenate_word(HyphenationLang lang, std::string_view word, FunctionRef<void(std::size_t)> syllable_end);

} // namespace tessary::layout::inline_
