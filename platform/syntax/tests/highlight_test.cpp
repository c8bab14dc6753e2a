// The context stack over lines: scopes of matches, captures and stack actions, state
// carried between lines, and runaway definitions contained.
#include "platform/syntax/highlight.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::syntax {
namespace {

// Each piece as "text=scope scope", the base scope left out; "!" for a line given up.
std::vector<std::string> highlight_lines(std::string_view yaml, const std::vector<std::string>& lines)
{
    auto set = compile_syntax(yaml);
    EXPECT_TRUE(set.has_value()) << set.error().message;
    // The check above records the failure but lets the function go on, and gtest's ASSERT macros
    // cannot be used in a function that returns a value. The early return keeps `*set` from being
    // read without a value.
    if (!set)
        return {};
    // The highlighter is made once, outside the loop, so the context stack left by one line is
    // where the next one starts. The set has to stay alive beside it, as it does here until the
    // function returns.
    LineHighlighter highlighter(*set, 0);
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        auto pieces = highlighter.highlight(line);
        // A line given up leaves "!" alone, without the closing "|", and the loop goes on with the
        // same highlighter. The cases can therefore check that the line after it is highlighted
        // again.
        if (!pieces) {
            out.emplace_back("!");
            continue;
        }
        for (const ScopedPiece& piece : *pieces) {
            // `start` and `end` are byte offsets into this line, the end excluded, so the length
            // is their difference.
            std::string text = line.substr(piece.start, piece.end - piece.start) + "=";
            // Index 0 holds the base scope, which is skipped; a piece with nothing else comes out
            // as its text and a bare "=", such as "a =". The others are joined by single spaces
            // from outermost to innermost.
            for (std::size_t i = 1; i < piece.scopes.size(); ++i)
                text += (i > 1 ? " " : "") + std::string(piece.scopes[i]);
            out.push_back(std::move(text));
        }
        // Marks the end of the line, so that a piece that ends with its line cannot be confused
        // with one that continues on the next.
        out.emplace_back("|");
    }
    return out;
}

using Pieces = std::vector<std::string>;

struct HighlightCase {
    // Used as the test's name by the generator below: unique, and only letters, digits and
    // underscores.
    const char* name;
    const char* yaml;
    std::vector<std::string> lines;
    // The pieces of all the lines in one flat list, in the form that `highlight_lines` writes.
    Pieces expected;
};

class Highlight : public testing::TestWithParam<HighlightCase> {};

TEST_P(Highlight, GivesScopedPieces)
{
    const HighlightCase& c = GetParam();
    // The whole list is compared, so the borders of the pieces count as much as their scopes:
    // neighbouring text under equal scopes must arrive as one piece, as "a-z=o.t i.t" does
    // although three characters and two contexts make it up.
    EXPECT_EQ(highlight_lines(c.yaml, c.lines), c.expected);
}

// Some results worth tracing: in PushMetaScopesAndPop the brackets get `meta.group.t`, while
// `content.t` covers only the "y" between them. In SetReplacesTheContext the "b" that triggers
// `set` already has `two.t`, and one pop at "c" returns to `main` because `first` was replaced. In
// PopSeveral `[outer, inner]` leaves `inner` on top, and `pop: 2` removes both. In
// SelfPushGivesUpTheLineOnly an empty match pushes without moving, so the line is dropped but "k"
// after it works. BacktrackingWithoutEndGivesUpTheMatch loses only the costly rule: "k" on the
// same line is still found.
const HighlightCase highlight_cases[] = {
    {"MatchScopeAndVariables",
     "scope: source.t\nvariables:\n  word: 'if|else'\ncontexts:\n  main:\n    - match: '\\b({{word}})\\b'\n"
     "      scope: keyword.t\n",
     {"a if b"},
     {"a =", "if=keyword.t", " b=", "|"}},
    {"NestedCaptures",
     "scope: source.t\ncontexts:\n  main:\n    - match: '(d(e))f'\n      scope: m.t\n      captures:\n"
     "        1: c1.t\n        2: c2.t\n",
     {"def"},
     {"d=m.t c1.t", "e=m.t c1.t c2.t", "f=m.t", "|"}},
    {"PushMetaScopesAndPop",
     "scope: source.t\ncontexts:\n  main:\n    - match: '\\('\n      scope: open.t\n      push: inner\n"
     "  inner:\n    - meta_scope: meta.group.t\n    - meta_content_scope: content.t\n    - match: '\\)'\n"
     "      scope: close.t\n      pop: true\n",
     {"x(y)z"},
     {"x=", "(=meta.group.t open.t", "y=meta.group.t content.t", ")=meta.group.t close.t", "z=", "|"}},
    {"StateCarriesOverLines",
     "scope: source.t\ncontexts:\n  main:\n    - match: '/\\*'\n      push: comment\n  comment:\n"
     "    - meta_scope: comment.block.t\n    - match: '\\*/'\n      pop: true\n",
     {"a /* b", "c", "d */ e"},
     {"a =", "/* b=comment.block.t", "|", "c=comment.block.t", "|", "d */=comment.block.t", " e=", "|"}},
    {"SetReplacesTheContext",
     "scope: source.t\ncontexts:\n  main:\n    - match: a\n      push: first\n  first:\n    - meta_scope: one.t\n"
     "    - match: b\n      set: second\n  second:\n    - meta_scope: two.t\n    - match: c\n      pop: true\n",
     {"abxc d"},
     {"a=one.t", "bxc=two.t", " d=", "|"}},
    {"PopSeveral",
     "scope: source.t\ncontexts:\n  main:\n    - match: a\n      push: [outer, inner]\n  outer:\n"
     "    - meta_scope: o.t\n  inner:\n    - meta_scope: i.t\n    - match: z\n      pop: 2\n",
     {"a-z-"},
     {"a-z=o.t i.t", "-=", "|"}},
    {"IncludeAndPrototype",
     "scope: source.t\ncontexts:\n  prototype:\n    - match: '#.*'\n      scope: comment.t\n  main:\n"
     "    - include: words\n    - match: '\"'\n      push: str\n  words:\n    - match: w\n      scope: word.t\n"
     "  str:\n    - meta_include_prototype: false\n    - meta_scope: string.t\n    - match: '\"'\n      pop: true\n",
     {"w \"#\" #w"},
     {"w=word.t", " =", "\"#\"=string.t", " =", "#w=comment.t", "|"}},
    {"AnonymousContext",
     "scope: source.t\ncontexts:\n  main:\n    - match: '<'\n      push:\n        - meta_scope: tag.t\n"
     "        - match: '>'\n          pop: true\n",
     {"a<b>c"},
     {"a=", "<b>=tag.t", "c=", "|"}},
    {"ClearScopes",
     "scope: source.t\ncontexts:\n  main:\n    - match: a\n      push: outer\n  outer:\n    - meta_scope: o.t\n"
     "    - match: b\n      push: inner\n  inner:\n    - clear_scopes: 1\n    - meta_scope: i.t\n    - match: c\n"
     "      pop: true\n",
     {"abxcy"},
     {"a=o.t", "bxc=i.t", "y=o.t", "|"}},
    {"WithPrototype",
     "scope: source.t\ncontexts:\n  main:\n    - match: '\\['\n      push: list\n      with_prototype:\n"
     "        - match: '!'\n          scope: bang.t\n  list:\n    - match: '\\('\n      push: group\n"
     "    - match: '\\]'\n      pop: true\n  group:\n    - match: '\\)'\n      pop: true\n",
     {"[(!)]!"},
     {"[(=", "!=bang.t", ")]!=", "|"}},
    {"EmbedUntilEscape",
     "scope: source.t\ncontexts:\n  main:\n    - match: '<<'\n      embed: inner\n      embed_scope: embedded.t\n"
     "      escape: '>>'\n      escape_captures:\n        0: end.t\n  inner:\n    - match: x\n      scope: x.t\n"
     "    - match: '\"'\n      push: str\n  str:\n    - meta_scope: string.t\n",
     {"<<x\"a>>b"},
     {"<<=", "x=embedded.t x.t", "\"a=embedded.t string.t", ">>=end.t", "b=", "|"}},
    {"BackReferenceToThePushMatch",
     "scope: source.t\ncontexts:\n  main:\n    - match: '<<(\\w+)'\n      push: heredoc\n  heredoc:\n"
     "    - meta_scope: string.t\n    - match: '^\\1$'\n      pop: true\n",
     {"<<END", "END x", "END", "after"},
     {"<<END=string.t", "|", "END x=string.t", "|", "END=string.t", "|", "after=", "|"}},
    {"EmptyMatchMovesOn",
     "scope: source.t\ncontexts:\n  main:\n    - match: '(?=b)|x*'\n    - match: b\n      scope: b.t\n",
     {"aab"},
     {"aa=", "b=b.t", "|"}},
    {"SelfPushGivesUpTheLineOnly",
     "scope: source.t\ncontexts:\n  main:\n    - match: '(?=!)'\n      push: main\n    - match: k\n      scope: k.t\n",
     {"a!b", "k"},
     {"!", "k=k.t", "|"}},
    {"PushAndPopWithoutConsumingGiveUp",
     "scope: source.t\ncontexts:\n  main:\n    - match: '(?=a)'\n      push: other\n  other:\n    - match: '(?=a)'\n"
     "      pop: true\n",
     {"a", "b"},
     {"!", "b=", "|"}},
    {"BacktrackingWithoutEndGivesUpTheMatch",
     "scope: source.t\ncontexts:\n  main:\n    - match: '(a|a)+(a|a)+(a|a)+[bc]'\n      scope: bad.t\n"
     "    - match: k\n      scope: k.t\n",
     {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaak"},
     {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa=", "k=k.t", "|"}},
    {"PopAtTheEndOfTheLine",
     "scope: source.t\ncontexts:\n  main:\n    - match: '//'\n      push: comment\n  comment:\n"
     "    - meta_scope: comment.t\n    - match: '$'\n      pop: true\n",
     {"a // b", "c"},
     {"a =", "// b=comment.t", "|", "c=", "|"}},
};

// The generator returns the case's own name, so a failure reads as the behaviour that broke and
// stays stable when rows are moved.
INSTANTIATE_TEST_SUITE_P(Cases, Highlight, testing::ValuesIn(highlight_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The base scope of the syntax is under every piece.
TEST(LineHighlighter, BaseScopeIsOutermost)
{
    auto set = compile_syntax("scope: source.base\ncontexts:\n  main:\n    - match: a\n      scope: a.t\n");
    ASSERT_TRUE(set.has_value());
    LineHighlighter highlighter(*set, 0);
    // "b" matches no rule and "a" matches one, which gives one piece with the base scope alone and
    // one with a scope on top of it.
    auto pieces = highlighter.highlight("ba");
    ASSERT_TRUE(pieces.has_value());
    // Must hold before the two pieces are indexed below.
    ASSERT_EQ(pieces->size(), 2U);
    EXPECT_EQ((*pieces)[0].scopes, (std::vector<std::string_view>{"source.base"}));
    // The order matters: the base scope comes first and the match's scope after it. `scope_at`
    // style lookups that take the last element as the innermost depend on this.
    EXPECT_EQ((*pieces)[1].scopes, (std::vector<std::string_view>{"source.base", "a.t"}));
}

// Scope operations arrive in offset order, and those of a given-up line are none.
TEST(ParseState, OperationsAreOrderedByOffset)
{
    // The second group is optional, so the rule matches twice in "aab": first "a" alone, where
    // group 2 takes no part, then "ab", where both captures are set.
    auto set = compile_syntax("scope: s\ncontexts:\n  main:\n    - match: '(a)(b)?'\n      scope: m\n      captures:\n"
                              "        1: x\n        2: y\n");
    ASSERT_TRUE(set.has_value());
    // Drives the parser directly, below the highlighter, because the pieces no longer show the
    // separate scope operations.
    ParseState state(*set, 0);
    auto ops = state.parse_line("aab");
    ASSERT_TRUE(ops.has_value());
    // Equal offsets are allowed, since several scopes can open or close at one place: at offset 0
    // both `m` and `x` begin. Starting at 1 compares each operation with the one before it and is
    // harmless for an empty list.
    for (std::size_t i = 1; i < ops->size(); ++i)
        EXPECT_LE((*ops)[i - 1].offset, (*ops)[i].offset);
}

} // namespace
} // namespace platform::syntax
