/*
 * Checks how texts map to ids of three kinds: short texts packed into the id itself, a built-in
 * list with fixed numbers, and ids handed out at run time. Most cases intern a text, check the
 * kind or raw value, and resolve the id back to the same text. The static variant has to agree for
 * inline and built-in texts and raise an internal fault for others. Run-time ids live in
 * process-wide state, so the test that expects exact numbers needs a process where nothing was
 * interned dynamically before it.
 */
#include "tessary/utils/pico.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace tessary::utils;

namespace {

// Builds the expected raw value independently of the interner. Codes are 1 to 26 for letters, 27
// for the hyphen and 28 to 31 for '1' to '4', so each fits in five bits and none is 0. For "a1-"
// the sum is 1 + (28 << 5) + (27 << 10) = 28545, plus the inline bit.
constexpr std::uint64_t inline_id(std::initializer_list<std::uint64_t> codes)
{
    std::uint64_t raw = InternedStr::inline_bit;
    unsigned shift = 0;
    for (auto c : codes) {
        raw |= c << shift;
        shift += 5;
    }
    return raw;
}

} // namespace

// Twelve characters take 60 bits, the most that fit beside the inline bit in 64; a thirteenth
// would need 65.
TEST(Pico, InlineIdsPackFiveBitsPerCharacterFirstLowest)
{
    struct Case {
        const char* text;
        std::uint64_t raw;
    };
    const Case cases[] = {
        {"", InternedStr::inline_bit},
        {"abc", inline_id({1, 2, 3})},
        {"a1-", inline_id({1, 28, 27})},
        {"z4", inline_id({26, 31})},
        {"abcdefghijkl", inline_id({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"h1", inline_id({8, 28})},
        {"h4", inline_id({8, 31})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto id = pico_intern(c.text);
        EXPECT_TRUE(id.is_inline());
        EXPECT_EQ(id.raw(), c.raw);
        EXPECT_EQ(pico_resolve(id).view(), c.text);
        EXPECT_EQ(pico_intern_static(c.text), id);
    }
}

TEST(Pico, BuiltinIdsCoverLongAndUnusualNames)
{
    struct Case {
        const char* text;
        std::uint64_t raw;
    };
    const Case cases[] = {
        {"accept-charset", 1},
        {"aria-colcount", 5},  // lowercase and hyphens, but 13 characters
        {"h5", 38},            // '5' is outside the inline alphabet
        {"h6", 39},
        {"shadowrootcustomelementregistry", 56},
        {"writingsuggestions", 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto id = pico_intern(c.text);
        EXPECT_TRUE(id.is_builtin());
        EXPECT_EQ(id.raw(), c.raw);
        EXPECT_EQ(pico_resolve(id).view(), c.text);
        EXPECT_EQ(pico_intern_static(c.text), id);
    }
}

// Runs in a fresh process (one test per process), so the first dynamic id is known.
TEST(Pico, DynamicIdsStartAt62AndAreStable)
{
    // Interned before anything else here, because the next two expectations depend on the order of
    // first use.
    auto first = pico_intern("abcdefghijklm");  // 13 letters, not built in
    auto second = pico_intern("h7");
    EXPECT_EQ(first.raw(), 62u);
    EXPECT_EQ(second.raw(), 63u);
    EXPECT_EQ(pico_intern("abcdefghijklm"), first);
    // Each text has one character outside the inline alphabet: a capital, an underscore, the digit
    // 5.
    for (const char* text : {"Abc", "a_b", "a5"}) {
        SCOPED_TRACE(text);
        auto id = pico_intern(text);
        EXPECT_TRUE(id.is_dynamic());
        EXPECT_EQ(pico_resolve(id).view(), text);
    }
    EXPECT_EQ(pico_resolve(first).view(), "abcdefghijklm");
    EXPECT_EQ(to_string(second), "h7");
}

TEST(Pico, ThreadsInterningTheSameTextsAgreeOnIds)
{
    std::vector<std::string> texts;
    // Capitals keep these names out of the inline form, so the threads really compete for shared
    // run-time ids.
    for (int i = 0; i < 200; ++i)
        texts.push_back("Shared-Name-" + std::to_string(i));
    std::vector<std::vector<InternedStr>> seen(4);
    std::vector<std::thread> threads;
    // Each thread fills its own vector and only reads the texts, so the interner is the only
    // shared state being written.
    for (auto& out : seen)
        threads.emplace_back([&texts, &out] {
            for (const auto& t : texts)
                out.push_back(pico_intern(t));
        });
    for (auto& t : threads)
        t.join();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (const auto& ids : seen)
            EXPECT_EQ(ids[i], seen[0][i]);
        EXPECT_EQ(pico_resolve(seen[0][i]).view(), texts[i]);
    }
}

TEST(Pico, StaticInterningOfOtherTextsIsAnInternalFault)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"Abc",
         "failed to compile-time intern string \"Abc\". can only auto-intern the chars 'a'-'z', '1'-'4', and '-'. "
         "you can add an exception to engine/tessary-utils/src/pico.cpp to intern longer strings."},
        {"abcdefghijklm",
         "failed to compile-time intern string \"abcdefghijklm\". the maximum auto-internible string length is 12. "
         "you can add an exception to engine/tessary-utils/src/pico.cpp to intern longer strings."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)pico_intern_static(c.text);
            ADD_FAILURE() << "no fault";
        } catch (const InternalFault& fault) {
            EXPECT_EQ(fault.what(), c.message);
        }
    }
    // The message quotes the text, so a thousand characters push it past the limit of 512.
    try {
        (void)pico_intern_static(std::string(1000, 'A'));
        ADD_FAILURE() << "no fault";
    } catch (const InternalFault& fault) {
        EXPECT_EQ(std::string(fault.what()).size(), 512u) << "long messages are cut";
    }
}

TEST(Pico, ResolvingAnIdNeverHandedOutIsAnInternalFault)
{
    // Neither value names a text: so few are interned here that a million is far out of reach, and
    // built-in numbers do not include 0.
    EXPECT_THROW((void)pico_resolve(InternedStr::from_raw(1'000'000)), InternalFault);
    EXPECT_THROW((void)pico_resolve(InternedStr::from_raw(0)), InternalFault);
}
