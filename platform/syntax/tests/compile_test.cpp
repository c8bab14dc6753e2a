// Definitions that do not compile: the message and the place of each, and what a
// failed definition leaves behind.
#include "platform/syntax/syntax_set.hpp"

#include <gtest/gtest.h>

namespace platform::syntax {
namespace {

struct BadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* yaml;
    const char* message;  // a part of the message
    std::size_t line;     // one-based
};

class BadDefinition : public testing::TestWithParam<BadCase> {};

TEST_P(BadDefinition, FailsWithMessageAndPlace)
{
    const BadCase& c = GetParam();
    auto set = compile_syntax(c.yaml);
    // Stops the test here when the definition compiles after all, since reading `error()` of a
    // result that holds a value is undefined.
    ASSERT_FALSE(set.has_value());
    EXPECT_NE(set.error().message.find(c.message), std::string::npos) << set.error().message;
    // The location is optional in the error, so it has to be present before the next line reads
    // through it.
    ASSERT_TRUE(set.error().location.has_value());
    EXPECT_EQ(set.error().location->line, c.line);
}

const BadCase bad_cases[] = {
    {"InvalidYaml", "scope: a\ncontexts: [\n", "", 3},
    {"NotAMapping", "- a\n- b\n", "must be a mapping", 1},
    {"NoScope", "name: x\ncontexts:\n  main: []\n", "missing key `scope`", 1},
    {"NoMain", "scope: s\ncontexts:\n  other: []\n", "missing context `main`", 3},
    {"UnknownContext", "scope: s\ncontexts:\n  main:\n    - match: a\n      push: nowhere\n", "unknown context `nowhere`",
     5},
    {"UnknownInclude", "scope: s\ncontexts:\n  main:\n    - include: nowhere\n", "unknown context `nowhere`", 4},
    {"BadRegex", "scope: s\ncontexts:\n  main:\n    - match: '(a'\n", "invalid regex `(a`", 4},
    {"UnknownVariable", "scope: s\ncontexts:\n  main:\n    - match: '{{x}}'\n", "unknown variable `x`", 4},
    {"VariableCycle", "scope: s\nvariables:\n  a: '{{b}}'\n  b: '{{a}}'\ncontexts:\n  main:\n    - match: '{{a}}'\n",
     "cycle", 3},
    {"BadPop", "scope: s\ncontexts:\n  main:\n    - match: a\n      pop: often\n", "for `pop`", 5},
    {"Alias", "scope: &s s\ncontexts:\n  main:\n    - match: *s\n", "aliases", 4},
    {"EmbedWithoutEscape", "scope: s\ncontexts:\n  main:\n    - match: a\n      embed: main\n", "`escape`", 5},
    {"ContextNotAList", "scope: s\ncontexts:\n  main: 3\n", "list of rules", 3},
    {"UnknownKey", "scope: s\ncontexts:\n  main:\n    - matches: a\n", "unexpected key `matches`", 4},
};

// Names each test after its case instead of its position, so rows can be moved without renaming
// tests.
INSTANTIATE_TEST_SUITE_P(Cases, BadDefinition, testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompileSyntax, ReadsNameExtensionsAndScope)
{
    // `main: []` is the smallest body that compiles: the context must exist and be a list, but the
    // list may be empty.
    auto set = compile_syntax("name: Demo\nfile_extensions: [dm, demo]\nscope: source.demo\ncontexts:\n  main: []\n");
    ASSERT_TRUE(set.has_value()) << set.error().message;
    // Guards the `info(0)` calls below, which need at least one syntax.
    ASSERT_EQ(set->size(), 1U);
    EXPECT_EQ(set->info(0).name, "Demo");
    EXPECT_EQ(set->info(0).file_extensions, (std::vector<std::string>{"dm", "demo"}));
    EXPECT_EQ(set->info(0).scope, "source.demo");
}

// A definition that fails leaves the builder as it was: the next one links alone.
TEST(SyntaxSetBuilder, FailedDefinitionAddsNothing)
{
    SyntaxSetBuilder builder;
    // This definition is well formed up to its last line and fails only because `gone` names no
    // context, so there is a scope, a `main` and a rule that could have been left behind.
    ASSERT_FALSE(builder.add("scope: a\ncontexts:\n  main:\n    - match: x\n      push: gone\n").has_value());
    ASSERT_TRUE(builder.add("name: B\nscope: b\ncontexts:\n  main: []\n").has_value());
    const SyntaxSet set = builder.build();
    // A trace of the failed definition would make this 2, or put something other than B at index
    // 0.
    ASSERT_EQ(set.size(), 1U);
    EXPECT_EQ(set.info(0).name, "B");
}

struct LookupCase {
    const char* token;
    // The index of the syntax in the order of the `add` calls, or none when the token must not be
    // found.
    std::optional<std::size_t> syntax;
};

// Extensions first (the last syntax holding one wins), then names, ignoring ASCII case.
TEST(SyntaxSet, FindsByExtensionThenName)
{
    // The two definitions overlap on purpose: both hold the extension `shared`, and the second has
    // the extension `first`, which is also the first one's name in another case.
    SyntaxSetBuilder builder;
    ASSERT_TRUE(builder.add("name: First\nfile_extensions: [a, shared]\nscope: s.one\ncontexts:\n  main: []\n"));
    ASSERT_TRUE(builder.add("name: Second\nfile_extensions: [shared, first]\nscope: s.two\ncontexts:\n  main: []\n"));
    const SyntaxSet set = builder.build();
    // "shared" gives 1 because the later syntax wins among extensions. "first" gives 1 as well:
    // the extension of Second is preferred to the name of First. "second" is no extension, so it
    // falls through to the names, and "A" and "SECOND" show that case is ignored in both steps.
    const LookupCase cases[] = {
        {"a", 0}, {"A", 0}, {"shared", 1}, {"first", 1}, {"second", 1}, {"SECOND", 1}, {"third", std::nullopt},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(set.find_by_token(c.token), c.syntax) << c.token;
}

} // namespace
} // namespace platform::syntax
