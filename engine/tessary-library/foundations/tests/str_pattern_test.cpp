// Pattern methods of strings with plain and regular-expression patterns, and the regex type.
#include "tessary/foundations/values/str_pattern.hpp"

#include "str_cases.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/str_type.hpp"
#include "tessary/foundations/values/alignment_value.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Drives the string methods that accept a pattern, most of them through tables for `check_str`,
// where the first positional argument is the string itself and the pattern comes next. `re` wraps
// a pattern that compiles as a script value, while `Regex` is used directly for refused patterns
// and for the offsets of successive matches. Expected texts show strings in quotes and with
// escapes, so one backslash in a result appears doubled there. Replacement functions are native
// ones, built from tables in this same namespace, and they receive each match as a dictionary.
Value re(std::string_view pattern)
{
    auto compiled = Regex::compile(pattern);
    EXPECT_TRUE(compiled) << pattern;
    return regex_value(std::move(*compiled));
}


TEST(Regex, ConstructorAndValue)
{
    auto made = call(regex_constructor, ArgList().pos("a+"));
    ASSERT_TRUE(made);
    EXPECT_EQ(&made->type(), &regex_type());
    EXPECT_EQ(value_repr(*made), "regex(\"a+\")");
    // The pattern is a backslash, a d and a quote; the repr escapes both the backslash and the
    // quote.
    EXPECT_EQ(value_repr(re("\\d\"")), "regex(\"\\\\d\\\"\")");

    // Equal patterns are equal values with equal hashes; other patterns are not.
    EXPECT_TRUE(ops_equal(re("a+"), *made));
    EXPECT_EQ(value_hash128(re("a+")), value_hash128(*made));
    EXPECT_FALSE(ops_equal(re("a*"), *made));
    // A string with the same text is a different value from the regex, and its hash must differ
    // too.
    EXPECT_FALSE(ops_equal(Value("a+"), *made));
    EXPECT_NE(value_hash128(Value("a+")), value_hash128(*made));

    // An invalid pattern fails at the pattern's argument with the compiler's message.
    auto bad = call(regex_constructor, ArgList().pos("(a"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error()[0].span, arg_span(0));
    EXPECT_EQ(bad.error()[0].message.view(), "missing ): (a");
    // The lower bound 2 exceeds the upper bound 1; in the next case the class range runs
    // backwards.
    EXPECT_EQ(outcome(call(regex_constructor, ArgList().pos("a{2,1}"))), "error: invalid repetition size: {2,1}");
    EXPECT_EQ(outcome(call(regex_constructor, ArgList().pos("[z-a]"))), "error: invalid character class range: z-a");
    EXPECT_EQ(outcome(call(regex_constructor, ArgList().pos(1))), "error: expected string, found integer");
    // Back-references and look-around would need backtracking: refused, not run.
    EXPECT_FALSE(Regex::compile("(a)\\1"));
    EXPECT_FALSE(Regex::compile("a(?=b)"));
}

TEST(Regex, PathologicalPatternsStayLinear)
{
    // Exponential for a backtracking matcher; a single pass here.
    std::string text(5000, 'a');
    auto nested = Regex::compile("(a+)+$");
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->find_at(text, 0));
    // The added b keeps `$` from holding after the run of a's. A backtracking matcher would now
    // try every way of dividing 5000 letters among the nested repeats before giving up.
    EXPECT_FALSE(nested->find_at(text + "b", 0));
    auto none = Regex::compile("(a|aa)+b");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->find_at(text, 0));
    // The same demand made through a string method: the text has no c, so the search has to fail,
    // and fail quickly.
    EXPECT_EQ(outcome(call(method(str_scope(), "contains"), ArgList().pos(Str(text)).pos(re("(a*)*c")))), "ok: false");
    // A pattern whose automaton would be huge is refused when it is compiled.
    auto huge = Regex::compile("((((a{100}){100}){100}){100})");
    // Four nested counts of 100 stand for 100 million copies of the letter.
    ASSERT_FALSE(huge);
    EXPECT_FALSE(huge.error().empty());
}

TEST(StrPattern, SearchTable)
{
    // An empty pattern is found in every string, the empty one included. `starts-with` and
    // `ends-with` need a match that touches that edge, so "ab12" does not start with digits
    // although it contains some. `position` counts bytes: the accented letter before b takes two,
    // which puts b at 2. A search that finds nothing gives `none`, not an error, whereas a pattern
    // of the wrong type or a missing one is an error.
    check_str({
        {"contains", ArgList().pos("abc").pos(""), "ok: true"},
        {"contains", ArgList().pos("").pos(""), "ok: true"},
        {"contains", ArgList().pos("abc").pos("bc"), "ok: true"},
        {"contains", ArgList().pos("abc").pos("cb"), "ok: false"},
        {"contains", ArgList().pos("abc").pos(re("[0-9]")), "ok: false"},
        {"starts-with", ArgList().pos("12ab").pos(re("\\d+")), "ok: true"},
        {"starts-with", ArgList().pos("ab12").pos(re("\\d+")), "ok: false"},
        {"starts-with", ArgList().pos("ab").pos("a"), "ok: true"},
        {"ends-with", ArgList().pos("ab12").pos(re("\\d+")), "ok: true"},
        {"ends-with", ArgList().pos("12ab").pos(re("\\d+")), "ok: false"},
        {"ends-with", ArgList().pos("ab").pos("b"), "ok: true"},
        // The leftmost match "ab" does not reach the end; the overlapping "b" does.
        {"ends-with", ArgList().pos("ab").pos(re("ab|b$")), "ok: true"},
        {"ends-with", ArgList().pos("aab").pos(re("a.")), "ok: true"},
        {"ends-with", ArgList().pos("\u00e9x").pos(re("\u00e9?x")), "ok: true"},
        {"find", ArgList().pos("a1b22").pos(re("\\d+")), "ok: \"1\""},
        {"find", ArgList().pos("abc").pos("bc"), "ok: \"bc\""},
        {"find", ArgList().pos("abc").pos("x"), "ok: none"},
        {"position", ArgList().pos("\u00e9b").pos("b"), "ok: 2"},
        {"position", ArgList().pos("abc").pos(re("z")), "ok: none"},
        // Code points, not bytes: one dot matches one two-byte letter.
        {"find", ArgList().pos("\u00e9").pos(re("^.$")), "ok: \"\u00e9\""},
        {"find", ArgList().pos("\u00c9COLE").pos(re("(?i)\u00e9cole")), "ok: \"\u00c9COLE\""},
        {"contains", ArgList().pos("abc").pos(1), "error: expected string or regex, found integer"},
        {"contains", ArgList().pos("abc"), "error: missing argument: pattern"},
    });
}

TEST(StrPattern, MatchAndCaptures)
{
    // `end` is exclusive: "12" in "x12y" runs from 1 to 3. `captures` leaves out the whole match
    // and keeps a place for each group, with `none` for a group that took no part, as (a) does
    // when (b) matched. Plain patterns have no captures. `matches` finds "aa" once in "aaa",
    // because the search goes on at 2, where a single letter is left.
    check_str({
        {"match", ArgList().pos("b").pos(re("(a)|(b)")),
         "ok: (start: 0, end: 1, text: \"b\", captures: (none, \"b\"))"},
        {"match", ArgList().pos("x12y").pos(re("(\\d)(\\d)")),
         "ok: (start: 1, end: 3, text: \"12\", captures: (\"1\", \"2\"))"},
        {"match", ArgList().pos("abc").pos("bc"), "ok: (start: 1, end: 3, text: \"bc\", captures: ())"},
        {"match", ArgList().pos("abc").pos(re("z")), "ok: none"},
        {"matches", ArgList().pos("Day by Day.").pos("Day"),
         "ok: (\n  (start: 0, end: 3, text: \"Day\", captures: ()),\n  (start: 7, end: 10, text: \"Day\", captures: ()),\n)"},
        {"matches", ArgList().pos("aaa").pos("aa"), "ok: ((start: 0, end: 2, text: \"aa\", captures: ()),)"},
        {"matches", ArgList().pos("abc").pos(re("z")), "ok: ()"},
    });

    // Non-overlapping, left to right; an empty match right after a match is skipped.
    auto starts = [](std::string_view text, const char* pattern) {
        std::string out;
        // Each match is written as its start and end offsets, followed by a space.
        for (const auto& m : Regex::compile(pattern)->find_all(text))
            out += std::to_string(m.start) + "-" + std::to_string(m.end) + " ";
        return out;
    };
    EXPECT_EQ(starts("Day by Day.", "Day"), "0-3 7-10 ");
    // The pattern matches emptily at 0, before the b, and then takes 1 to 4. The empty match at 4
    // touches the end of that one and is skipped.
    EXPECT_EQ(starts("baaa", "a*"), "0-0 1-4 ");
    // An empty pattern matches in every gap, both ends included: three matches for two letters.
    EXPECT_EQ(starts("ab", ""), "0-0 1-1 2-2 ");
    EXPECT_EQ(starts("\u00e9\u00e9", ""), "0-0 2-2 4-4 ");  // empty matches step over whole code points
    EXPECT_EQ(starts("aa", "^a"), "0-1 ");                   // the start anchor holds only at the start
    // The second match depends on the space before it, so a search that goes on from a later
    // offset must still see the text in front of that offset.
    EXPECT_EQ(starts("a ab", "\\ba"), "0-1 2-3 ");
}

TEST(StrPattern, Replace)
{
    // `count` limits the replacements from the left, and 0 changes nothing. An empty pattern
    // inserts at every gap, which makes "-a-b-" of "ab". For "baaa" with a* the empty match before
    // b and the run from 1 to 4 are each replaced while b stays, giving "-b-".
    check_str({
        {"replace", ArgList().pos("aaa").pos("a").pos("x").named("count", 1), "ok: \"xaa\""},
        {"replace", ArgList().pos("aaa").pos("a").pos("x").named("count", 0), "ok: \"aaa\""},
        {"replace", ArgList().pos("aaa").pos("a").pos("x"), "ok: \"xxx\""},
        {"replace", ArgList().pos("aaa").pos("a").pos("x").named("count", -1), "error: number must be at least zero"},
        {"replace", ArgList().pos("ab").pos("").pos("-"), "ok: \"-a-b-\""},
        {"replace", ArgList().pos("a1b22").pos(re("\\d+")).pos("#"), "ok: \"a#b#\""},
        // Replacement strings are literal: no group references.
        {"replace", ArgList().pos("ab").pos(re("(a)")).pos("$1\\1"), "ok: \"$1\\\\1b\""},
        {"replace", ArgList().pos("baaa").pos(re("a*")).pos("-"), "ok: \"-b-\""},
        {"replace", ArgList().pos("ab").pos("a").pos(1), "error: expected string or function, found integer"},
    });
}

// A native function standing in for a script's replacement function: it returns the
// first capture of the match, upper-cased by hand, or a fixed non-string for "bad".
diag::SourceResult<Value> shout(EngineContext&, Arguments& args)
{
    // The match has the keys that `match` returns. `TESSARY_TRY` leaves the function with the
    // error if the argument is not a dictionary.
    Dictionary m = TESSARY_TRY(args.expect<Dictionary>("m"));
    const Value* captures = m.get("captures");
    std::string text = m.get("text")->as_str().str();
    if (text == "bad")
        return Value(1);
    // The first capture may be missing, as for a plain pattern, or `none`, for a group that took
    // no part. Either way the whole matched text is kept.
    if (captures->as_array().size() > 0 && captures->as_array().items()[0].is(ValueKind::Str))
        text = captures->as_array().items()[0].as_str().str();
    // `std::toupper` is defined only for values of `unsigned char` and EOF, so a negative `char`
    // must be cast first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The appended offset shows which match the function was given: the b of "a-b" becomes "B@2".
    return Value(Str(text + "@" + std::to_string(m.get("start")->as_int())));
}
// Describes the single parameter `m` that `shout` takes from its arguments.
constexpr ParamSpec shout_params[] = {{"m", "", nullptr, nullptr, true, false, false, true, false}};
const FuncTable shout_fn{"shout", "Shout", "", {}, shout_params, nullptr, &shout};

// Fails on every call, to show that an error raised in a replacement function reaches the caller
// with its message intact.
diag::SourceResult<Value> fail(EngineContext&, Arguments& args)
{
    return std::unexpected(diag::error_at(args.span(), Str("inner failure")));
}
const FuncTable fail_fn{"fail", "Fail", "", {}, {}, nullptr, &fail};

TEST(StrPattern, ReplaceWithFunction)
{
    // The function gets a span of its own, numbered well past the few arguments of these calls, so
    // an error found there can be traced to the function alone.
    syntax::Span fn_span = arg_span(9);
    Func f = Func(shout_fn).spanned(fn_span);
    // The text between matches is copied unchanged, as the hyphen in "A@0-B@2" shows. For "bad"
    // the function returns an integer, which is refused because a replacement must be a string.
    check_str({
        {"replace", ArgList().pos("a-b").pos(re("([a-z])")).pos(f), "ok: \"A@0-B@2\""},
        {"replace", ArgList().pos("a-b").pos("b").pos(f), "ok: \"a-B@2\""},
        {"replace", ArgList().pos("xbady").pos("bad").pos(f), "error: expected string, found integer"},
        {"replace", ArgList().pos("ab").pos("a").pos(Func(fail_fn)), "error: inner failure"},
    });
    auto bad = call(method(str_scope(), "replace"), ArgList().pos("bad").pos("bad").pos(f));
    ASSERT_FALSE(bad);
    // The wrong return type is reported at the function, not at the string or the pattern.
    EXPECT_EQ(bad.error()[0].span, fn_span);
}

using layout::HAlignment;
using layout::VAlignment;
// These three overloads turn a horizontal, a vertical or a combined alignment into the script
// value passed as `at`.
Value str_pattern_align(HAlignment h) { return alignment_value(layout::Alignment::horizontal(h)); }
Value str_pattern_align(VAlignment v) { return alignment_value(layout::Alignment::vertical(v)); }
Value str_pattern_align(HAlignment h, VAlignment v) { return alignment_value(layout::Alignment::both(h, v)); }

TEST(StrPattern, Trim)
{
    // Without a pattern, or with `none`, white space is trimmed. Matches are removed from both
    // ends for as long as they touch them: "ababxab" loses two at the start and one at the end,
    // leaving "x". With `repeat` false each end loses one at most, leaving "abx"; when the single
    // "ab" is the whole string, both ends share it and the result is empty. `at` limits the work
    // to one end. An empty pattern changes nothing.
    check_str({
        {"trim", ArgList().pos("  x \t\n"), "ok: \"x\""},
        {"trim", ArgList().pos("\u3000x\u00a0"), "ok: \"x\""},  // Unicode white space
        {"trim", ArgList().pos("  x  ").named("at", str_pattern_align(HAlignment::Start)), "ok: \"x  \""},
        {"trim", ArgList().pos("  x  ").named("at", str_pattern_align(HAlignment::End)), "ok: \"  x\""},
        // Only the text-relative horizontal ends name a side of a string.
        {"trim", ArgList().pos(" x ").named("at", str_pattern_align(HAlignment::Center)), "error: expected either `start` or `end`"},
        {"trim", ArgList().pos(" x ").named("at", str_pattern_align(HAlignment::Left)), "error: expected either `start` or `end`"},
        {"trim", ArgList().pos(" x ").named("at", str_pattern_align(VAlignment::Top)), "error: expected either `start` or `end`"},
        {"trim", ArgList().pos(" x ").named("at", str_pattern_align(HAlignment::Start, VAlignment::Top)),
         "error: expected either `start` or `end`"},
        {"trim", ArgList().pos("  x  ").named("at", 1), "error: expected alignment, found integer"},
        {"trim", ArgList().pos("ababxab").pos("ab"), "ok: \"x\""},
        {"trim", ArgList().pos("ababxab").pos("ab").named("repeat", false), "ok: \"abx\""},
        {"trim", ArgList().pos("ab").pos("ab").named("repeat", false), "ok: \"\""},
        {"trim", ArgList().pos("abab").pos("ab").named("at", str_pattern_align(HAlignment::End)), "ok: \"\""},
        {"trim", ArgList().pos("xx").pos(""), "ok: \"xx\""},
        {"trim", ArgList().pos("  x ").pos(Value()), "ok: \"x\""},
        {"trim", ArgList().pos("12ab34").pos(re("\\d")), "ok: \"ab\""},
        {"trim", ArgList().pos("12ab34").pos(re("\\d")).named("repeat", false), "ok: \"2ab3\""},
        {"trim", ArgList().pos("12ab34").pos(re("\\d")).named("at", str_pattern_align(HAlignment::Start)), "ok: \"ab34\""},
        {"trim", ArgList().pos("12ab34").pos(re("\\d")).named("at", str_pattern_align(HAlignment::End)), "ok: \"12ab\""},
        {"trim", ArgList().pos("a1b").pos(re("\\d")), "ok: \"a1b\""},  // a match inside stays
        {"trim", ArgList().pos("111").pos(re("\\d")), "ok: \"\""},
        {"trim", ArgList().pos("ab").pos(re("z")), "ok: \"ab\""},
    });
}

TEST(StrPattern, Split)
{
    // Without a pattern the string is split at runs of white space and empty parts are dropped, so
    // a blank string gives no parts. With a pattern, n matches give n + 1 parts and empty ones are
    // kept: "a11b" has two single-digit matches and so three parts, the middle one empty. An empty
    // pattern also matches at both ends, which is why "ab" gives four parts with an empty one at
    // either side. No match gives the whole string as the only part.
    check_str({
        {"split", ArgList().pos("  a  b c "), "ok: (\"a\", \"b\", \"c\")"},
        {"split", ArgList().pos("a\u2003b"), "ok: (\"a\", \"b\")"},
        {"split", ArgList().pos("   "), "ok: ()"},
        {"split", ArgList().pos("a,,b").pos(","), "ok: (\"a\", \"\", \"b\")"},
        {"split", ArgList().pos(",a,").pos(","), "ok: (\"\", \"a\", \"\")"},
        {"split", ArgList().pos("ab").pos(""), "ok: (\"\", \"a\", \"b\", \"\")"},
        {"split", ArgList().pos("\u00e9\u00e8").pos(""), "ok: (\"\", \"\u00e9\", \"\u00e8\", \"\")"},
        {"split", ArgList().pos("a1b22c").pos(re("\\d+")), "ok: (\"a\", \"b\", \"c\")"},
        {"split", ArgList().pos("a11b").pos(re("\\d")), "ok: (\"a\", \"\", \"b\")"},
        {"split", ArgList().pos("abc").pos(re("z")), "ok: (\"abc\",)"},
        {"split", ArgList().pos("").pos(","), "ok: (\"\",)"},
    });
}

} // namespace
