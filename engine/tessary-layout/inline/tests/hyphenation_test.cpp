// hyphenation_test.cpp - the pattern table and the syllables of words.
#include "tessary/layout/inline/hyphenation.hpp"

#include <gtest/gtest.h>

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

// The patterns of a code, failing with the package to install when its file is missing.
std::optional<HyphenationLang> installed(std::string_view code)
{
    auto lang = hyphenation_lang(*text::Lang::from_code(code));
    if (lang && !std::filesystem::exists(hyphenation_pattern_path(lang->set())))
        ADD_FAILURE() << "the " << code << " patterns are missing: install the Debian package " << lang->set().package;
    return lang;
}

std::vector<std::string> syllables(std::string_view code, std::string_view word)
{
    auto lang = installed(code);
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
        EXPECT_TRUE(installed(set.code).has_value());
    }
}

} // namespace
} // namespace tessary::layout::inline_
