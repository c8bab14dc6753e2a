// The string type: conversion, indexing by bytes, clusters and code points, normalization.
#include "tessary/foundations/values/str_type.hpp"

#include "str_cases.hpp"

#include "tessary/foundations/values/version.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;


// e + combining acute; a waving hand with a skin tone; a family joined by zero-width
// joiners; a flag made of two regional indicators.
const char* e_acute = "e\u0301";
// Two code points of four UTF-8 bytes each, eight bytes in all. The indexing tests below rely on
// that length when they count back from the end.
const char* hand = "\U0001F44B\U0001F3FD";
// Three four-byte people and two three-byte joiners give five code points and 18 bytes, yet the
// whole must count as one cluster.
const char* family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
const char* flag = "\U0001F1E9\U0001F1EA";

TEST(Str, ScopeOrder)
{
    const Scope& s = str_scope();
    // The order matters as well as the set: the loop compares name by name at the same index, so a
    // function added to the scope needs its name here at the matching position.
    const char* names[] = {"len", "first", "last", "at", "slice", "clusters", "codepoints", "to-unicode",
                           "from-unicode", "normalize", "contains", "starts-with", "ends-with", "find", "position",
                           "match", "matches", "replace", "trim", "split", "rev"};
    // Stops the test on a size mismatch, because the loop below runs to s.size() and would read
    // past the end of names if the scope were larger.
    ASSERT_EQ(s.size(), std::size(names));
    for (std::size_t i = 0; i < s.size(); ++i)
        EXPECT_EQ(s.name_at(i).view(), names[i]);
    // Compares addresses, so the string kind must hand out this very scope object and not an equal
    // one built elsewhere.
    EXPECT_EQ(&kind_type(ValueKind::Str).scope(), &s);
    EXPECT_EQ(kind_type(ValueKind::Str).constructor, &str_constructor);
}

TEST(Str, GraphemeClusters)
{
    // Both counts are given per text because they differ once characters combine. Two flags in a
    // row are four regional indicators, which must pair off from the left into two clusters and
    // not run together into one.
    struct Row {
        std::string text;
        std::size_t clusters;
        std::size_t codepoints;
    } rows[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {e_acute, 1, 2},
        {std::string("a") + "\u0308\u0323" + "b", 2, 4},  // two marks stay on one letter
        {hand, 1, 2},
        {family, 1, 5},
        {flag, 1, 2},
        {std::string(flag) + flag, 2, 4},
        {"\r\n", 1, 2},
        {"\u0915\u094D\u0937", 1, 3},  // a conjunct joined by a virama
    };
    for (const auto& r : rows) {
        auto clusters = string_clusters(r.text);
        EXPECT_EQ(clusters.size(), r.clusters) << r.text;
        EXPECT_EQ(string_codepoints(r.text).size(), r.codepoints) << r.text;
        // The clusters must also cut the text without loss. Joining them again catches a dropped,
        // repeated or reordered piece that a matching count would let through.
        std::string joined;
        for (const auto& c : clusters)
            joined += c.view();
        EXPECT_EQ(joined, r.text);
    }
    // len counts bytes, neither clusters nor code points: one byte for e and two for the combining
    // mark give 3, while the table above expects one cluster and two code points for the same
    // text.
    EXPECT_EQ(run_str("len", ArgList().pos(e_acute)), "ok: 3");
    EXPECT_EQ(run_str("clusters", ArgList().pos(Str(std::string("x") + hand))), "ok: (\"x\", \"" + std::string(hand) + "\")");
}

TEST(Str, ReverseKeepsClusters)
{
    EXPECT_EQ(string_rev("abc").view(), "cba");
    // Reversing by code point would put the acute before its e and swap the two regional
    // indicators, which makes a different flag. Only the order of whole clusters may change.
    EXPECT_EQ(string_rev(std::string("a") + e_acute + flag).view(), std::string(flag) + e_acute + "a");
    EXPECT_EQ(string_rev(std::string(hand) + family).view(), std::string(family) + hand);
    EXPECT_EQ(string_rev("").view(), "");
}

TEST(Str, FirstLastAt)
{
    // The clusters start at bytes 0, 3 and 4, and the length is 12. Index -8 therefore resolves to
    // 12 - 8 = 4, the start of the hand, while index 2 falls inside the two-byte mark.
    std::string word = std::string(e_acute) + "x" + hand;  // bytes: e(1) mark(2) x(1) hand(8)
    // A default stands in for a missing result, not for a bad index: at with index 2 still fails
    // when a default is given. first insists that its default is a string, while at returns an
    // integer or none as it is. The smallest 64-bit index checks that resolving a negative index
    // against the length ends as out of bounds.
    check_str({
        {"first", ArgList().pos(word.c_str()), "ok: " + repr_str(e_acute)},
        {"last", ArgList().pos(word.c_str()), "ok: \"" + std::string(hand) + "\""},
        {"first", ArgList().pos(""), "error: string is empty"},
        {"last", ArgList().pos(""), "error: string is empty"},
        {"first", ArgList().pos("").named("default", "d"), "ok: \"d\""},
        {"last", ArgList().pos("").named("default", "d"), "ok: \"d\""},
        {"first", ArgList().pos("").named("default", 1), "error: expected string, found integer"},
        {"at", ArgList().pos(word.c_str()).pos(0), "ok: " + repr_str(e_acute)},
        {"at", ArgList().pos(word.c_str()).pos(3), "ok: \"x\""},
        {"at", ArgList().pos(word.c_str()).pos(-8), "ok: \"" + std::string(hand) + "\""},
        // The cluster that begins at the index: a mark on its own.
        {"at", ArgList().pos(word.c_str()).pos(1), "ok: \"\\u{301}\""},
        {"at", ArgList().pos(word.c_str()).pos(2), "error: string index 2 is not a character boundary"},
        {"at", ArgList().pos(word.c_str()).pos(2).named("default", 0),
         "error: string index 2 is not a character boundary"},
        {"at", ArgList().pos("\u00e9a").pos(1), "error: string index 1 is not a character boundary"},
        {"at", ArgList().pos("abc").pos(3),
         "error: no default value was specified and string index out of bounds (index: 3, len: 3)"},
        {"at", ArgList().pos("abc").pos(3).named("default", 7), "ok: 7"},
        {"at", ArgList().pos("abc").pos(-4).named("default", Value()), "ok: none"},
        {"at", ArgList().pos("abc").pos(-4),
         "error: no default value was specified and string index out of bounds (index: -4, len: 3)"},
        {"at", ArgList().pos("abc").pos(std::numeric_limits<std::int64_t>::min()).named("default", 1), "ok: 1"},
        {"at", ArgList().pos("abc"), "error: missing argument: index"},
    });
}

TEST(Str, Slice)
{
    // Negative positions count from the end, so an end of -1 in "abc" becomes 2 and yields "ab". A
    // start equal to the length is allowed and gives an empty string, as does an end before the
    // start. With count the end is start + count, hence index 6 in the message for 1 + 5. The
    // largest count would overflow that sum, so the expected message shows it held at the 64-bit
    // maximum.
    check_str({
        {"slice", ArgList().pos("abc").pos(-2), "ok: \"bc\""},
        {"slice", ArgList().pos("abc").pos(1).named("count", 1), "ok: \"b\""},
        {"slice", ArgList().pos("abc").pos(2).pos(1), "ok: \"\""},
        {"slice", ArgList().pos("abc").pos(0).pos(-1), "ok: \"ab\""},
        {"slice", ArgList().pos("abc").pos(1).pos(Value()), "ok: \"bc\""},
        {"slice", ArgList().pos("abc").pos(0).pos(2).named("count", 3), "ok: \"ab\""},  // end wins over count
        {"slice", ArgList().pos("abc").pos(3), "ok: \"\""},
        {"slice", ArgList().pos("abc").pos(0).pos(10), "error: string index out of bounds (index: 10, len: 3)"},
        {"slice", ArgList().pos("abc").pos(4), "error: string index out of bounds (index: 4, len: 3)"},
        {"slice", ArgList().pos("abc").pos(-4), "error: string index out of bounds (index: -4, len: 3)"},
        {"slice", ArgList().pos("abc").pos(1).named("count", 5), "error: string index out of bounds (index: 6, len: 3)"},
        {"slice", ArgList().pos("\u00e9").pos(1), "error: string index 1 is not a character boundary"},
        {"slice", ArgList().pos("abc").pos(1).named("count", std::numeric_limits<std::int64_t>::max()),
         "error: string index out of bounds (index: 9223372036854775807, len: 3)"},
    });
}

TEST(Str, UnicodeConversions)
{
    // One character here means one code point, so e with a combining acute is refused although it
    // is a single cluster. For from-unicode, 55296 is the first surrogate and 0x110000 is one past
    // the last code point. -1 and 2^32 fail with number errors instead, without reaching the code
    // point message.
    check_str({
        {"to-unicode", ArgList().pos("a"), "ok: 97"},
        {"to-unicode", ArgList().pos("\U0001F600"), "ok: 128512"},
        {"to-unicode", ArgList().pos(Value(Symbol::single("\u2192"))), "ok: 8594"},
        {"to-unicode", ArgList().pos("ab"), "error: expected exactly one character"},
        {"to-unicode", ArgList().pos(e_acute), "error: expected exactly one character"},
        {"to-unicode", ArgList().pos(""), "error: expected exactly one character"},
        {"to-unicode", ArgList().pos(1), "error: expected string, found integer"},
        {"from-unicode", ArgList().pos(97), "ok: \"a\""},
        {"from-unicode", ArgList().pos(0x1F600), "ok: \"\U0001F600\""},
        {"from-unicode", ArgList().pos(55296), "error: 0xd800 is not a valid codepoint"},
        {"from-unicode", ArgList().pos(0x110000), "error: 0x110000 is not a valid codepoint"},
        {"from-unicode", ArgList().pos(-1), "error: number must be at least zero"},
        {"from-unicode", ArgList().pos(std::int64_t{4294967296}), "error: number too large"},
    });
}

TEST(Str, NormalizationForms)
{
    // In the row with two marks, U+1E0B splits into d and a dot above. The dot below has the lower
    // combining class and moves in front, then composes with d into U+1E0D, leaving the dot above
    // on its own.
    struct Row {
        const char* form;
        std::string input;
        std::string expected;
    } rows[] = {
        {"nfc", "e\u0301", "\u00e9"},
        {"nfd", "\u00e9", "e\u0301"},
        {"nfc", "\uFB01", "\uFB01"},         // a ligature has no canonical decomposition
        {"nfkc", "\uFB01", "fi"},            // but a compatibility one
        {"nfkd", "\u00e9\u2460", "e\u03011"},  // circled one becomes 1
        {"nfkc", "\u00bd", "1\u20442"},       // one half: 1, fraction slash, 2
        {"nfc", "\u1E0B\u0323", "\u1E0D\u0307"},  // marks reordered, then composed
        {"nfd", "\uAC00", "\u1100\u1161"},       // a Hangul syllable decomposes into jamo
    };
    // The expected text goes through repr_str because the outcome shows a string in its quoted
    // form, where a character such as a lone combining mark is written as an escape.
    for (const auto& r : rows)
        EXPECT_EQ(run_str("normalize", ArgList().pos(r.input.c_str()).named("form", r.form)),
                  "ok: " + repr_str(r.expected))
            << r.form << " " << r.input;
    EXPECT_EQ(run_str("normalize", ArgList().pos("e\u0301")), "ok: \"\u00e9\"");  // nfc by default
    // Form names are matched with their case, so the upper-case spelling is refused and not folded
    // to nfc.
    EXPECT_EQ(run_str("normalize", ArgList().pos("a").named("form", "NFC")),
              "error: expected \"nfc\", \"nfd\", \"nfkc\", or \"nfkd\"");
}

TEST(Str, Constructor)
{
    // The byte 0xff cannot occur in UTF-8, so the whole conversion must fail, even though the 0x41
    // after it is a plain A.
    Bytes invalid = Bytes::from_vector({0xff, 0x41});
    Bytes valid = Bytes::from_vector({0x68, 0x69});
    // Negative numbers are written with the minus sign U+2212, not the ASCII hyphen. The smallest
    // 64-bit integer has the magnitude 2^63, which does not fit the signed type, so plain negation
    // before formatting would overflow. A base of 2 beside a float is an error, while base 10
    // beside a string is accepted.
    struct Row {
        ArgList args;
        std::string expected;
    } rows[] = {
        {ArgList().pos(255).named("base", 16), "ok: \"ff\""},
        {ArgList().pos(-5), "ok: \"\u22125\""},
        {ArgList().pos(0).named("base", 2), "ok: \"0\""},
        {ArgList().pos(35).named("base", 36), "ok: \"z\""},
        {ArgList().pos(std::numeric_limits<std::int64_t>::min()).named("base", 16), "ok: \"\u22128000000000000000\""},
        {ArgList().pos(10).named("base", 1), "error: base must be between 2 and 36"},
        {ArgList().pos(10).named("base", 37), "error: base must be between 2 and 36"},
        {ArgList().pos(1.5).named("base", 2), "error: base is only supported for integers"},
        {ArgList().pos("x").named("base", 10), "ok: \"x\""},
        {ArgList().pos(-1.5), "ok: \"\u22121.5\""},
        {ArgList().pos(1e20), "ok: \"100000000000000000000\""},
        {ArgList().pos(Value(Version(utils::EcoVec<std::uint32_t>{1, 2, 3}))), "ok: \"1.2.3\""},
        {ArgList().pos(valid), "ok: \"hi\""},
        {ArgList().pos(Bytes::from_str(Str("h\u00e9"))), "ok: \"h\u00e9\""},
        {ArgList().pos(invalid), "error: bytes are not valid utf-8"},
        {ArgList().pos(Value(Type{&kind_type(ValueKind::Int)})), "ok: \"integer\""},
        {ArgList().pos(Value()),
         "error: expected integer, float, decimal, version, bytes, label, type, or string, found none"},
        {ArgList(), "error: missing argument: value"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(outcome(call(str_constructor, r.args)), r.expected) << r.expected;

    // A bad base is reported at the base, not at the call.
    auto bad = call(str_constructor, ArgList().pos(1).named("base", 40));
    // Ends the test if the call succeeded, since reading the error on the next line needs a failed
    // result.
    ASSERT_FALSE(bad);
    // Argument spans are numbered from zero in the order the arguments were added: the value is 0
    // and the base is 1.
    EXPECT_EQ(bad.error()[0].span, arg_span(1));
}

} // namespace
