// The built-in definitions: each compiles, each is found by its usual tokens, and each
// gives the scopes that the built-in theme colours to its comments, strings, keywords
// and numbers.
#include "platform/syntax/highlight.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform::syntax {
namespace {

// Each token only has to resolve to some syntax here; which language it lands on shows in the
// scope cases below, for the tokens they use.
TEST(BuiltinSyntaxSet, FindsEachLanguage)
{
    const SyntaxSet& set = builtin_syntax_set();
    const char* tokens[] = {"python", "py", "c", "h", "cpp", "c++", "rust", "rs", "js", "javascript", "ts",
                            "typescript", "json", "sh", "bash", "html", "xml", "css", "java", "go", "sql",
                            "yaml", "yml", "toml", "md", "markdown", "diff"};
    for (const char* token : tokens)
        EXPECT_TRUE(set.find_by_token(token).has_value()) << token;
    // Without a token that must fail, a lookup that answered everything with one syntax would pass
    // the loop above.
    EXPECT_FALSE(set.find_by_token("no-such-language").has_value());
}

// The innermost scope over the first piece that holds `needle`, in the last line given.
std::string scope_at(std::string_view token, const std::vector<std::string>& lines, std::string_view needle)
{
    const SyntaxSet& set = builtin_syntax_set();
    const auto syntax = set.find_by_token(token);
    // The words returned for a failure come back in place of a scope, so they appear in the test's
    // message and tell an unknown token, a line given up and an uncovered needle apart.
    if (!syntax)
        return "no syntax";
    LineHighlighter highlighter(set, *syntax);
    std::optional<std::vector<ScopedPiece>> pieces;
    // Each round overwrites `pieces`, so after the loop it describes the last line alone. `lines`
    // must hold at least one line: with none, `pieces` stays empty and both `lines.back()` and
    // `*pieces` below would be undefined.
    for (const std::string& line : lines)
        if (!(pieces = highlighter.highlight(line)))
            return "given up";
    const std::string& line = lines.back();
    // Only the first occurrence counts, and only its first byte is looked up. In `{"k": [1, true,
    // "v"]}` the needle "1" gives offset 7. A needle that is not in the line gives npos, which
    // lies in no piece and ends in "not found".
    const std::size_t at = line.find(needle);
    // Pieces are half-open byte ranges, so an offset equal to one piece's end belongs to the next
    // piece. The last scope of a piece is its innermost one.
    for (const ScopedPiece& piece : *pieces)
        if (piece.start <= at && at < piece.end)
            return piece.scopes.empty() ? "" : std::string(piece.scopes.back());
    return "not found";
}

struct ScopeCase {
    const char* token;
    // Fed in order to one highlighter; the needle is searched in the last line only, and the
    // earlier ones are there to set up its state.
    std::vector<std::string> lines;
    // Choose text whose first occurrence is the one meant: "a" in `<a href="x">t</a>` finds the
    // opening tag, not the closing one.
    const char* needle;
    const char* scope_prefix;  // the innermost scope starts with it
};

class BuiltinScopes : public testing::TestWithParam<ScopeCase> {};

TEST_P(BuiltinScopes, ColouredScope)
{
    const ScopeCase& c = GetParam();
    const std::string scope = scope_at(c.token, c.lines, c.needle);
    // A prefix is compared, not the whole scope, so a definition may end its scopes with finer
    // parts or its language's name without breaking the table.
    EXPECT_TRUE(scope.starts_with(c.scope_prefix)) << c.token << " `" << c.needle << "`: " << scope;
}

const ScopeCase scope_cases[] = {
    {"python", {"x = 1  # note"}, "# note", "comment"},
    {"python", {"def area(r):"}, "def", "storage.type"},
    {"python", {"def area(r):"}, "area", "entity.name.function"},
    {"python", {"s = 'a\\n'"}, "\\n", "constant.character.escape"},
    {"python", {"return 0x1F"}, "return", "keyword"},
    {"python", {"return 0x1F"}, "0x1F", "constant.numeric"},
    {"python", {"s = \"\"\"open", "still\"\"\" + x"}, "still", "string"},
    {"c", {"/* a", "b */ int x;"}, "b */", "comment"},
    {"c", {"#include <stdio.h>"}, "<stdio.h>", "string"},
    {"c", {"return 42;"}, "42", "constant.numeric"},
    {"c", {"char *s = \"hi\";"}, "hi", "string"},
    {"cpp", {"template <typename T> class Box {};"}, "template", "keyword"},
    {"cpp", {"auto s = R\"(x)\";"}, "x)", "string"},
    {"rust", {"fn main() {"}, "main", "entity.name.function"},
    {"rust", {"let r = r#\"a\"#;"}, "a\"#", "string"},
    {"rust", {"// hi"}, "hi", "comment"},
    {"js", {"const f = (a) => `x${a}`;"}, "const", "storage"},
    {"js", {"function go() {}"}, "go", "entity.name.function"},
    {"js", {"let s = 'q'; // c"}, "// c", "comment"},
    {"ts", {"interface A { b: number }"}, "interface", "storage"},
    {"json", {"{\"k\": [1, true, \"v\"]}"}, "k", "string.quoted.double.json"},
    {"json", {"{\"k\": [1, true, \"v\"]}"}, "true", "constant.language"},
    {"json", {"{\"k\": [1, true, \"v\"]}"}, "1", "constant.numeric"},
    {"bash", {"echo \"$HOME\" # done"}, "# done", "comment"},
    {"bash", {"if [ -f x ]; then"}, "then", "keyword"},
    {"bash", {"cat <<EOF", "text", "EOF", "ls"}, "ls", ""},
    {"html", {"<!-- c -->"}, "c", "comment"},
    {"html", {"<a href=\"x\">t</a>"}, "a", "entity.name.tag"},
    {"html", {"<a href=\"x\">t</a>"}, "href", "entity.other.attribute-name"},
    {"html", {"<script>", "var a = 1;"}, "var", "storage"},
    {"xml", {"<?xml version=\"1.0\"?>"}, "1.0", "string"},
    {"css", {"a { color: #fff; } /* x */"}, "/* x */", "comment"},
    {"css", {"a { width: 10px; }"}, "10", "constant.numeric"},
    {"java", {"public class A {"}, "public", "storage.modifier"},
    {"java", {"String s = \"x\";"}, "x", "string"},
    {"go", {"func main() {"}, "func", "storage"},
    {"go", {"func main() {"}, "main", "entity.name.function"},
    {"sql", {"SELECT a FROM t -- c"}, "SELECT", "keyword"},
    {"sql", {"select 'x'"}, "x", "string"},
    {"yaml", {"key: value # c"}, "# c", "comment"},
    {"yaml", {"key: 'v'"}, "key", "entity.name.tag"},
    {"toml", {"[table]"}, "table", "entity.name"},
    {"toml", {"n = 3"}, "3", "constant.numeric"},
    {"md", {"# Title"}, "Title", "entity.name.section"},
    {"md", {"some **bold** text"}, "bold", "markup.bold"},
    {"md", {"```python", "# c"}, "# c", "comment"},
    {"md", {"```python", "x", "```", "*it*"}, "it", "markup.italic"},
    {"diff", {"+added"}, "added", "markup.inserted"},
};

// No name generator is given, so the cases are numbered by their place in the table, and a row put
// in the middle shifts the numbers of those after it. The token and needle in the failure message
// identify a case better.
INSTANTIATE_TEST_SUITE_P(Cases, BuiltinScopes, testing::ValuesIn(scope_cases));

} // namespace
} // namespace platform::syntax
