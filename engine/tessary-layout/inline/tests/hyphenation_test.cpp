// hyphenation_test.cpp - the pattern table, the built-in patterns and the syllables of words.
#include "tessary/layout/inline/hyphenation.hpp"

#include "hyphenation_dictionary.hpp"

#include <gtest/gtest.h>
#include <hyphen.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

// libhyphen itself loses 908 bytes while it loads the German patterns (a small program that
// only loads and frees them shows the same); the leak checker of the sanitizer build reads
// this hook, other builds never call it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhyphen.so\n";
}

namespace tessary::layout::inline_ {
namespace {

std::vector<std::string> syllables(std::string_view code, std::string_view word)
{
    auto lang = hyphenation_lang(*text::Lang::from_code(code));
    if (!lang)
        return {std::string(word)};
    std::vector<std::string> out;
    std::size_t start = 0;
    hyphenate_word(*lang, word, [&](std::size_t end) {
        out.emplace_back(word.substr(start, end - start));
        start = end;
    });
    out.emplace_back(word.substr(start));
    return out;
}

TEST(Hyphenation, SyllablesOfWords)
{
    struct Case {
        const char* code;
        std::string word;
        std::vector<std::string> expected;
    } cases[] = {
        {"de", "Silbentrennung", {"Sil", "ben", "tren", "nung"}},
        // An 8-bit pattern set: the umlaut is encoded, the capital lowered.
        {"de", "\xC3\x9C" "bersetzung", {"\xC3\x9C" "ber", "set", "zung"}},
        {"en", "hyphenation", {"hy", "phen", "ation"}},
        {"pl", "przykład", {"przy", "kład"}},
        // A character the set cannot encode leaves the word whole.
        {"de", "Silben\xE2\x82\xACtrennung", {"Silben\xE2\x82\xACtrennung"}},
        // Shorter than the minimum syllables allow.
        {"de", "abend", {"abend"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(syllables(c.code, c.word), c.expected);
    }
}

TEST(Hyphenation, ConcurrentFirstUsesShareOneLoad)
{
    // Polish: a small pattern set, so the threads meet while it loads.
    auto work = [] {
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(syllables("pl", "przykład"), (std::vector<std::string>{"przy", "kład"}));
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
}

TEST(Hyphenation, OnlyTwoLetterCodesWithAPackage)
{
    const std::pair<const char*, bool> cases[] = {
        {"de", true}, {"nb", true}, {"nn", true}, {"no", true},
        {"deu", false},  // three letters
        {"zz", false},   // not in the table
        {"tr", false},   // in the table, but Debian has no patterns
        {"fi", false},
    };
    for (auto [code, has] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(hyphenation_lang(*text::Lang::from_code(code)).has_value(), has);
    }
    // The three Norwegian codes share one set.
    EXPECT_EQ(hyphenation_lang(*text::Lang::from_code("nn"))->set().file,
              hyphenation_lang(*text::Lang::from_code("no"))->set().file);
}

TEST(Hyphenation, EveryPackageIsInstalledByTheDependencyList)
{
    std::ifstream list(FOLVANE_DEPS_LIST);
    ASSERT_TRUE(list) << FOLVANE_DEPS_LIST;
    std::set<std::string> packages;
    for (std::string line; std::getline(list, line);)
        packages.insert(line);
    EXPECT_TRUE(packages.count("libhyphen-dev"));
    for (const HyphenationPatternSet& set : hyphenation_pattern_sets()) {
        if (set.package.empty())
            continue;
        SCOPED_TRACE(set.code);
        EXPECT_TRUE(packages.count(std::string(set.package)));
    }
}

// Words made of the letters of a pattern file: its patterns without their digits, dots and
// replacements, two or six glued together, in the file's own encoding.
std::vector<std::string> words_of_patterns(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> pieces;
    std::string line;
    std::getline(in, line); // the character set
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%' || (line[0] >= 'A' && line[0] <= 'Z'))
            continue; // comments and keywords (NEXTLEVEL, LEFTHYPHENMIN, ...)
        std::string piece;
        for (char c : line.substr(0, line.find('/'))) {
            if ((c >= '0' && c <= '9') || c == '.' || c == '\r' || c == ' ' || c == '\t')
                continue;
            piece.push_back(c);
        }
        if (!piece.empty())
            pieces.push_back(std::move(piece));
    }
    std::vector<std::string> words;
    if (pieces.empty())
        return words;
    const std::size_t step = std::max<std::size_t>(1, pieces.size() / 400);
    for (std::size_t i = 0; i < pieces.size(); i += step) {
        words.push_back(pieces[i] + pieces[(i * 7 + 3) % pieces.size()]);
        std::string longer;
        for (std::size_t k = 0; k < 6; ++k)
            longer += pieces[(i * 13 + k * 5 + 1) % pieces.size()];
        words.push_back(std::move(longer));
    }
    return words;
}

// libhyphen's marks and replacements for one word: the same for any two dictionaries that
// hyphenate alike.
std::string marks(const HyphenDict* dict, const std::string& word)
{
    std::vector<char> hyphens(word.size() + 5, 0);
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    std::string out;
    if (hnj_hyphen_hyphenate3(const_cast<HyphenDict*>(dict), word.c_str(), static_cast<int>(word.size()),
                              hyphens.data(), nullptr, &rep, &pos, &cut, 0, 0, 0, 0) != 0)
        return "failed";
    out.assign(hyphens.data(), std::strlen(hyphens.data()));
    for (std::size_t i = 0; rep && i < word.size(); ++i) {
        if (rep[i])
            out += " " + std::to_string(i) + ":" + rep[i] + "," + std::to_string(pos[i]) + "," + std::to_string(cut[i]);
        std::free(rep[i]);
    }
    std::free(rep);
    std::free(pos);
    std::free(cut);
    return out;
}

TEST(Hyphenation, TheBuiltInPatternsHyphenateAsTheirFiles)
{
    // Every set the program carries against libhyphen reading the installed file itself, on
    // words in the set's own letters: marks, minimum lengths, compound levels and
    // replacements all come out the same.
    std::set<std::string_view> seen;
    for (const HyphenationPatternSet& set : hyphenation_pattern_sets()) {
        if (set.package.empty() || !seen.insert(set.file).second)
            continue;
        SCOPED_TRACE(set.code);
        const std::filesystem::path file = std::filesystem::path("/usr/share/hyphen") / set.file;
        std::unique_ptr<HyphenDict, decltype(&hnj_hyphen_free)> from_file(hnj_hyphen_load(file.c_str()),
                                                                           hnj_hyphen_free);
        ASSERT_TRUE(from_file) << file << " is missing: install the Debian package " << set.package;
        const HyphenDict* built_in = built_in_dictionary(*hyphenation_lang(*text::Lang::from_code(set.code)));
        ASSERT_NE(built_in, nullptr);
        const std::vector<std::string> words = words_of_patterns(file);
        ASSERT_GT(words.size(), 10U);
        std::size_t hyphenated = 0;
        for (const std::string& word : words) {
            const std::string want = marks(from_file.get(), word);
            ASSERT_EQ(marks(built_in, word), want) << word;
            hyphenated += want.find_first_of("13579") != std::string::npos;
        }
        EXPECT_GT(hyphenated, 0U) << "no word of the sample has a hyphen";
    }
}

} // namespace
} // namespace tessary::layout::inline_
