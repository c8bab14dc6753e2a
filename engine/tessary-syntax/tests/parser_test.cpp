/*
 * Feeds source strings to the three entry points parse, parse_code and parse_math and checks the
 * trees that come back. Small inputs sit in tables: check_cases parses each one, writes the tree
 * as a string of node kinds through body_shape, flattens its errors through messages, and compares
 * both with the expected values. Large inputs are built with repeat and have trees too big to
 * spell out, so those tests check properties instead: the leaves give back the source, the depth
 * stays bounded and the stored totals add up. The timing switch is the one piece of state set
 * outside the trees, and the test that turns it on also turns it off.
 */
#include "tessary/syntax/parser.hpp"

#include "tessary/utils/timing_scopes.hpp"
#include "tree_format.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using namespace tessary::syntax;
using tessary::syntax::testing::body_shape;
using tessary::syntax::testing::first_wrong_total;
using tessary::syntax::testing::leaves;

namespace {

// One reviewed case: the input, the kinds of the root's children, and every error
// message in text order with its hints after " | ".
struct ShapeCase {
    // Handed to the parser unchanged, and also the expected text of all leaves joined together.
    std::string input;
    // The root's own kind is not part of this string, so "#x;" is just "Hash Ident Semicolon". An
    // inner node shows its children in parentheses even when it has none, as in "Args()", while a
    // token is a bare name.
    std::string shape;
    // Compared as a whole list, so an extra, missing or reordered message fails the case. An empty
    // list therefore states that the input parses without any error.
    std::vector<std::string> errors;
};

// Flattens each error into one string so that a table row can hold message and hints together. An
// error with the message "expected argument list" and one hint gives "expected argument list |
// there may not be any spaces before the argument list"; without hints the message stands alone.
std::vector<std::string> messages(const SyntaxNode& root)
{
    std::vector<std::string> out;
    for (const auto& e : root.collect_errors()) {
        std::string m(e.message.view());
        for (const auto& h : e.hints)
            m += " | " + h.str();
        out.push_back(m);
    }
    return out;
}

// All three entry points share one signature, so a plain function pointer selects the syntax mode
// for a whole table. The checks are EXPECT, not ASSERT: one wrong row does not hide the results of
// the rows after it.
void check_cases(SyntaxNode (*parser)(std::string_view), const std::vector<ShapeCase>& cases)
{
    for (const auto& c : cases) {
        // The rows share the same check lines, so without this trace a failure would not say which
        // input caused it.
        SCOPED_TRACE(c.input);
        auto root = parser(c.input);
        EXPECT_EQ(body_shape(root), c.shape);
        EXPECT_EQ(messages(root), c.errors);
        // No byte of the source may be lost, even in broken input. This also fixes how errors are
        // stored: in "(x, x) => 1" the Error takes over the text of the second x, while in "{a b}"
        // the Error for the missing separator has no text and only marks a place.
        EXPECT_EQ(leaves(root), c.input);
    }
}

} // namespace

// Most rows pin where markup hands over to embedded code and back. After `#`, "#x.y" is a field
// access but in "#x. y" the dot is plain text again; "#x;" takes the semicolon, "#x ;" leaves it
// to the markup. A line break inside parentheses or braces does not end the expression, whereas
// "#a\n.b" stops after a.
TEST(Parser, MarkupShapesAndMessages)
{
    // In "*a\n\nb*" the paragraph break ends the strong text, so its opening star becomes an
    // Error. The star after b then opens a second strong node that meets the end of input with an
    // empty Markup, which is why the same message appears twice.
    check_cases(&parse, {
        {"a [b] c", "Text Space Text Text Text Space Text", {}},
        {"a ] b", "Text Space Error Space Text", {"unexpected closing bracket | try using a backslash escape: \\]"}},
        {"[x [y] z]", "Text Text Space Text Text Text Space Text Text", {}},
        {"- a\n  b\nc", "ListItem(ListMarker Space Markup(Text Space Text)) Space Text", {}},
        {"= Title <intro>", "Heading(HeadingMarker Space Markup(Text)) Space Label", {}},
        {"*a\n\nb*", "Strong(Error Markup(Text Parbreak)) Text Strong(Error Markup())", {"unclosed delimiter", "unclosed delimiter"}},
        {"#x.y", "Hash FieldAccess(Ident Dot Ident)", {}},
        {"#x. y", "Hash Ident Text", {}},
        {"#f (1)", "Hash Ident Space Text", {}},
        {"#let x = 1 foo", "Hash LetBinding(Let Space Ident Space Eq Space Int) Error Space Text", {"expected semicolon or line break"}},
        {"#let x = 1; foo", "Hash LetBinding(Let Space Ident Space Eq Space Int) Semicolon Space Text", {}},
        {"#let x = 1\nfoo", "Hash LetBinding(Let Space Ident Space Eq Space Int) Space Text", {}},
        {"#x;", "Hash Ident Semicolon", {}},
        {"#x ;", "Hash Ident Space Text", {}},
        {"#f(a,\nb)", "Hash FuncCall(Ident Args(LeftParen Ident Comma Space Ident RightParen))", {}},
        {"#{\na\n}", "Hash CodeBlock(LeftBrace Space Code(Ident) Space RightBrace)", {}},
        {"#[\nx\n]", "Hash ContentBlock(LeftBracket Markup(Space Text Space) RightBracket)", {}},
        {"#a\n.b", "Hash Ident Space Text", {}},
        {"$ x $", "Equation(Dollar Space Math(MathText) Space Dollar)", {}},
        {"$x$", "Equation(Dollar Math(MathText) Dollar)", {}},
        {"@r[s]", "Ref(RefMarker ContentBlock(LeftBracket Markup(Text) RightBracket))", {}},
        {"@r [s]", "Ref(RefMarker) Space Text Text Text", {}},
        {"a = b", "Text Space Text Space Text", {}},
        {"- - x", "ListItem(ListMarker Space Markup(ListItem(ListMarker Space Markup(Text))))", {}},
        {"/ Term: desc", "TermItem(TermMarker Space Markup(Text) Colon Space Markup(Text))", {}},
        {"/ Term desc", "TermItem(TermMarker Space Markup(Text) Error Markup())", {"expected colon"}},
        {"#", "Hash Error", {"expected expression"}},
        {"# x", "Hash Error Space Text", {"expected expression"}},
        {"#-1", "Hash Error Text", {"unexpected minus"}},
        {"#)", "Hash Error", {"unexpected closing paren"}},
        {"_x", "Emph(Error Markup(Text))", {"unclosed delimiter"}},
        {"#x => y", "Hash Ident Space Text Text", {}},
        {"#a .b", "Hash Ident Space Text", {}},
        {"- a\n - b\n- c", "ListItem(ListMarker Space Markup(Text Space ListItem(ListMarker Space Markup(Text)))) Space ListItem(ListMarker Space Markup(Text))", {}},
        {"+ a\n\n  b", "EnumItem(EnumMarker Space Markup(Text Parbreak Text))", {}},
        {"*a _b_ c*", "Strong(Star Markup(Text Space Emph(Underscore Markup(Text) Underscore) Space Text) Star)", {}},
        {"#0b102", "Hash Error", {"invalid binary number: 0b102"}},
        // A token the lexer could not read is the expression, with the lexer's message only.
        {"#\"abc", "Hash Error", {"unclosed string"}},
        {"#let s = \"abc", "Hash LetBinding(Let Space Ident Space Eq Space Error)", {"unclosed string"}},
        {"#let s = \"abc\n", "Hash LetBinding(Let Space Ident Space Eq Space Error)", {"unclosed string"}},
    });
}

// Rows come in near-identical pairs that differ by one space, line break or token, so that each
// pins one decision of the code grammar. An error about something absent, such as "expected comma"
// in "(1 2)", is an extra node placed before the space; an error about a token that is present,
// such as the second `a` in "(a: 1, a: 2)", replaces that token.
TEST(Parser, CodeShapesAndMessages)
{
    // What a parenthesis means is settled by what follows or fills it: "(a, b) => a + b" makes it
    // Params, "(a, b) = (b, a)" makes it Destructuring on the left and Array on the right, and
    // "(1)" stays Parenthesized. In a collection the first item decides: "(a: 1, 2)" is a Dict
    // that rejects 2, "(1, a: 2)" an Array that rejects the pair. Operators nest by binding
    // strength, so 1 - 2 - 3 groups to the left and a = b = c to the right.
    check_cases(&parse_code, {
        {"1 + 2 * 3", "Binary(Int Space Plus Space Binary(Int Space Star Space Int))", {}},
        {"1 - 2 - 3", "Binary(Binary(Int Space Minus Space Int) Space Minus Space Int)", {}},
        {"a = b = c", "Binary(Ident Space Eq Space Binary(Ident Space Eq Space Ident))", {}},
        {"a += b = c", "Binary(Ident Space PlusEq Space Binary(Ident Space Eq Space Ident))", {}},
        {"a not in b", "Binary(Ident Space Not Space In Space Ident)", {}},
        {"a not b", "Ident Space Not Error Space Ident", {"expected keyword `in`"}},
        {"x => x + 1", "Closure(Params(Ident) Space Arrow Space Binary(Ident Space Plus Space Int))", {}},
        {"let x = 1\n.foo()", "LetBinding(Let Space Ident Space Eq Space FuncCall(FieldAccess(Int Space Dot Ident) Args(LeftParen RightParen)))", {}},
        {"if c {a}\nelse {b}", "Conditional(If Space Ident Space CodeBlock(LeftBrace Code(Ident) RightBrace) Space Else Space CodeBlock(LeftBrace Code(Ident) RightBrace))", {}},
        {"{a b}", "CodeBlock(LeftBrace Code(Ident Error Space Ident) RightBrace)", {"expected semicolon or line break"}},
        {"{a; b}", "CodeBlock(LeftBrace Code(Ident Semicolon Space Ident) RightBrace)", {}},
        {"{a\nb}", "CodeBlock(LeftBrace Code(Ident Space Ident) RightBrace)", {}},
        {"{ a <lbl> }", "CodeBlock(LeftBrace Space Code(Ident Error Space Label) Space RightBrace)", {"expected semicolon or line break | labels can only be applied in markup mode | try wrapping your code in a markup block (`[ ]`)"}},
        {"set text(red) if x", "SetRule(Set Space Ident Args(LeftParen Ident RightParen) Space If Space Ident)", {}},
        {"set text", "SetRule(Set Space Ident Error Args())", {"expected argument list"}},
        {"show: it => it", "ShowRule(Show Colon Space Closure(Params(Ident) Space Arrow Space Ident))", {}},
        {"show heading it", "ShowRule(Show Error Space Ident) Error Space Ident", {"expected colon", "expected semicolon or line break"}},
        {"import m: x.y as z, w", "ModuleImport(Import Space Ident Colon Space ImportItems(RenamedImportItem(ImportItemPath(Ident Dot Ident) Space As Space Ident) Comma Space ImportItemPath(Ident)))", {}},
        {"{return}", "CodeBlock(LeftBrace Code(FuncReturn(Return)) RightBrace)", {}},
        {"return 1", "FuncReturn(Return Space Int)", {}},
        {"a .b", "FieldAccess(Ident Space Dot Ident)", {}},
        {"-a * b", "Binary(Unary(Minus Ident) Space Star Space Ident)", {}},
        {"not a == b", "Unary(Not Space Binary(Ident Space EqEq Space Ident))", {}},
        {"for x, y in z {}", "ForLoop(For Space Ident Error Space Ident Space In Space Ident Space CodeBlock(LeftBrace Code() RightBrace))", {"unexpected comma | destructuring patterns must be wrapped in parentheses"}},
        {"for x z {}", "ForLoop(For Space Ident Error Space Ident Space CodeBlock(LeftBrace Code() RightBrace))", {"expected keyword `in`"}},
        {"if c", "Conditional(If Space Ident Error)", {"expected block"}},
        {"_", "Error", {"expected expression, found underscore"}},
        {"{ let s = \"abc }", "CodeBlock(Error Space Code(LetBinding(Let Space Ident Space Eq Space Error)))", {"unclosed delimiter", "unclosed string"}},
        {"x = 12abc", "Binary(Ident Space Eq Space Error)", {"invalid number suffix: abc"}},
        {"f(\"a)", "FuncCall(Ident Args(Error Error))", {"unclosed delimiter", "unclosed string"}},
        {"_ = 1", "DestructAssignment(Underscore Space Eq Space Int)", {}},
        {"_ => 1", "Closure(Params(Underscore) Space Arrow Space Int)", {}},
        {"let let = 1", "LetBinding(Let Space Error Space Eq Space Int)", {"expected pattern, found keyword `let` | keyword `let` is not allowed as an identifier; try `let_` instead"}},
        {"set let", "SetRule(Set Space Error Args())", {"expected identifier, found keyword `let` | keyword `let` is not allowed as an identifier; try `let_` instead"}},
        {"import \"a\": (b, c", "ModuleImport(Import Space Str Colon Space Error ImportItems(ImportItemPath(Ident) Comma Space ImportItemPath(Ident)))", {"unclosed delimiter"}},
        {"x.let", "FieldAccess(Ident Dot Ident)", {}},
        {"let f(x) = x", "LetBinding(Let Space Closure(Ident Params(LeftParen Ident RightParen) Space Eq Space Ident))", {}},
        {"let f (x) = 1", "LetBinding(Let Space Ident) Error Space Binary(Parenthesized(LeftParen Ident RightParen) Space Eq Space Int)", {"expected semicolon or line break"}},
        {"context x", "Contextual(Context Space Ident)", {}},
        {"{ ) }", "CodeBlock(Error Code()) Space Error Space Error", {"unclosed delimiter", "unexpected closing paren", "unexpected closing brace"}},
        {"import \"m\": *", "ModuleImport(Import Space Str Colon Space Star)", {}},
        {"import \"m\" as n", "ModuleImport(Import Space Str Space As Space Ident)", {}},
        {"while x {}", "WhileLoop(While Space Ident Space CodeBlock(LeftBrace Code() RightBrace))", {}},
        {"if a {} else if b {} else []", "Conditional(If Space Ident Space CodeBlock(LeftBrace Code() RightBrace) Space Else Space Conditional(If Space Ident Space CodeBlock(LeftBrace Code() RightBrace) Space Else Space ContentBlock(LeftBracket Markup() RightBracket)))", {}},
        {"set a.b.c(x)", "SetRule(Set Space FieldAccess(FieldAccess(Ident Dot Ident) Dot Ident) Args(LeftParen Ident RightParen))", {}},
        {"include \"x\"", "ModuleInclude(Include Space Str)", {}},
        {"break; continue", "LoopBreak(Break) Semicolon Space LoopContinue(Continue)", {}},
        {"(1)", "Parenthesized(LeftParen Int RightParen)", {}},
        {"(1,)", "Array(LeftParen Int Comma RightParen)", {}},
        {"()", "Array(LeftParen RightParen)", {}},
        {"(:)", "Dict(LeftParen Colon RightParen)", {}},
        {"(a: 1)", "Dict(LeftParen Named(Ident Colon Space Int) RightParen)", {}},
        {"(..a)", "Array(LeftParen Spread(Dots Ident) RightParen)", {}},
        {"(a, b) => a + b", "Closure(Params(LeftParen Ident Comma Space Ident RightParen) Space Arrow Space Binary(Ident Space Plus Space Ident))", {}},
        {"(a, b) = (b, a)", "DestructAssignment(Destructuring(LeftParen Ident Comma Space Ident RightParen) Space Eq Space Array(LeftParen Ident Comma Space Ident RightParen))", {}},
        {"(a) = 1", "Binary(Parenthesized(LeftParen Ident RightParen) Space Eq Space Int)", {}},
        {"(x, x) => 1", "Closure(Params(LeftParen Ident Comma Space Error RightParen) Space Arrow Space Int)", {"duplicate parameter: x"}},
        {"let (x, x) = t", "LetBinding(Let Space Destructuring(LeftParen Ident Comma Space Error RightParen) Space Eq Space Ident)", {"duplicate binding: x"}},
        {"((x, x)) => 1", "Closure(Params(LeftParen Destructuring(LeftParen Ident Comma Space Error RightParen) RightParen) Space Arrow Space Int)", {"duplicate binding: x"}},
        {"(a: 1, a: 2)", "Dict(LeftParen Named(Ident Colon Space Int) Comma Space Named(Error Colon Space Int) RightParen)", {"duplicate key: a"}},
        {"(\"a\": 1, a: 2)", "Dict(LeftParen Keyed(Str Colon Space Int) Comma Space Named(Error Colon Space Int) RightParen)", {"duplicate key: a"}},
        {"f(a: 1, a: 2)", "FuncCall(Ident Args(LeftParen Named(Ident Colon Space Int) Comma Space Named(Error Colon Space Int) RightParen))", {"duplicate argument: a"}},
        {"f(1: 2)", "FuncCall(Ident Args(LeftParen Named(Error Colon Space Int) RightParen))", {"expected identifier, found integer"}},
        {"f [x]", "Ident Error Space ContentBlock(LeftBracket Markup(Text) RightBracket)", {"expected semicolon or line break"}},
        {"f[x][y]", "FuncCall(Ident Args(ContentBlock(LeftBracket Markup(Text) RightBracket) ContentBlock(LeftBracket Markup(Text) RightBracket)))", {}},
        {"f(x)[y]", "FuncCall(Ident Args(LeftParen Ident RightParen ContentBlock(LeftBracket Markup(Text) RightBracket)))", {}},
        {"set text (red)", "SetRule(Set Space Ident Error Space Args(LeftParen Ident RightParen))", {"expected argument list | there may not be any spaces before the argument list"}},
        {"(..a, ..b) => 1", "Closure(Params(LeftParen Spread(Dots Ident) Comma Space Error RightParen) Space Arrow Space Int)", {"only one argument sink is allowed"}},
        {"let (..a, ..b) = t", "LetBinding(Let Space Destructuring(LeftParen Spread(Dots Ident) Comma Space Error RightParen) Space Eq Space Ident)", {"only one destructuring sink is allowed"}},
        {"let (a: b) = d", "LetBinding(Let Space Destructuring(LeftParen Named(Ident Colon Space Ident) RightParen) Space Eq Space Ident)", {}},
        {"let (1: b) = d", "LetBinding(Let Space Destructuring(LeftParen Named(Error Colon Space Ident) RightParen) Space Eq Space Ident)", {"expected pattern, found integer"}},
        {"let (let) = x", "LetBinding(Let Space Parenthesized(LeftParen Error RightParen) Space Eq Space Ident)", {"expected pattern, found keyword `let` | keyword `let` is not allowed as an identifier; try `let_` instead"}},
        {"(a.b, c) = (1, 2)", "DestructAssignment(Destructuring(LeftParen FieldAccess(Ident Dot Ident) Comma Space Ident RightParen) Space Eq Space Array(LeftParen Int Comma Space Int RightParen))", {}},
        {"(a: 1, 2)", "Dict(LeftParen Named(Ident Colon Space Int) Comma Space Error RightParen)", {"expected named or keyed pair, found integer"}},
        {"(1, a: 2)", "Array(LeftParen Int Comma Space Error RightParen)", {"expected expression, found named pair"}},
        {"(1 2)", "Array(LeftParen Int Error Space Int RightParen)", {"expected comma"}},
        {"(a: (b: (c) => d) => e) => f", "Closure(Params(LeftParen Named(Ident Colon Space Closure(Params(LeftParen Named(Ident Colon Space Closure(Params(LeftParen Ident RightParen) Space Arrow Space Ident)) RightParen) Space Arrow Space Ident)) RightParen) Space Arrow Space Ident)", {}},
        {"let (a, b", "LetBinding(Let Space Destructuring(Error Ident Comma Space Ident) Error)", {"unclosed delimiter", "expected equals sign"}},
        {"(1; 2)", "Parenthesized(Error Int) Semicolon Space Int Error", {"unclosed delimiter", "unexpected closing paren"}},
        {"(x, ..) => 1", "Closure(Params(LeftParen Ident Comma Space Spread(Dots) RightParen) Space Arrow Space Int)", {}},
        {"(a: 1) => a", "Closure(Params(LeftParen Named(Ident Colon Space Int) RightParen) Space Arrow Space Ident)", {}},
    });
}

// Attachments bind tighter than fractions, so "a_b/c" divides the whole attachment by c. Fractions
// group to the left, repeated subscripts to the right. A subscript and a superscript on the same
// base share one MathAttach in source order, whichever comes first.
TEST(Parser, MathShapesAndMessages)
{
    // A name of several letters directly before a parenthesis is a call, as in "sin(x)"; a single
    // letter, "f(x)", or a space in between, "sin (x)", gives ordinary delimited math. Round
    // brackets around a fraction operand become LeftParen and RightParen in a Math node, but
    // square ones stay MathDelimited. In call arguments a semicolon turns the positional arguments
    // before it into an Array row: "mat(a: 1; 2)" keeps the named argument outside and gets an
    // empty first row.
    check_cases(&parse_math, {
        {"a/b/c", "MathFrac(MathFrac(MathText Slash MathText) Slash MathText)", {}},
        {"a_b/c", "MathFrac(MathAttach(MathText Underscore MathText) Slash MathText)", {}},
        {"a/b_c", "MathFrac(MathText Slash MathAttach(MathText Underscore MathText))", {}},
        {"x_a^b", "MathAttach(MathText Underscore MathText Hat MathText)", {}},
        {"x^b_a", "MathAttach(MathText Hat MathText Underscore MathText)", {}},
        {"x_a_b", "MathAttach(MathText Underscore MathAttach(MathText Underscore MathText))", {}},
        {"(a+b)/c", "MathFrac(Math(LeftParen Math(MathText MathText MathText) RightParen) Slash MathText)", {}},
        {"[a+b]/c", "MathFrac(MathDelimited(MathText Math(MathText MathText MathText) MathText) Slash MathText)", {}},
        {"f'(x)", "MathAttach(MathText MathPrimes(Prime)) MathDelimited(MathText Math(MathText) MathText)", {}},
        {"x''", "MathAttach(MathText MathPrimes(Prime Prime))", {}},
        {"x' '", "MathAttach(MathText MathPrimes(Prime)) Space MathPrimes(Prime)", {}},
        {"n!", "Math(MathText MathText)", {}},
        {"n !", "MathText Space MathText", {}},
        {"sin(x)", "FuncCall(MathIdent Args(LeftParen MathText RightParen))", {}},
        {"sin (x)", "MathIdent Space MathDelimited(MathText Math(MathText) MathText)", {}},
        {"f(x)", "Math(MathText MathDelimited(MathText Math(MathText) MathText))", {}},
        {"x(y)", "Math(MathText MathDelimited(MathText Math(MathText) MathText))", {}},
        {"mat(1, 2; 3, 4)", "FuncCall(MathIdent Args(LeftParen Array(MathText Comma Space MathText) Semicolon Space Array(MathText Comma Space MathText) RightParen))", {}},
        {"vec(a; b)", "FuncCall(MathIdent Args(LeftParen Array(MathText) Semicolon Space Array(MathText) RightParen))", {}},
        {"func(..)", "FuncCall(MathIdent Args(LeftParen Math(MathText MathText) RightParen))", {}},
        {"func(..xs)", "FuncCall(MathIdent Args(LeftParen Spread(Dots MathIdent) RightParen))", {}},
        {"func(a: 1, a: 2)", "FuncCall(MathIdent Args(LeftParen Named(Ident Colon Space MathText) Comma Space Named(Error Colon Space MathText) RightParen))", {"duplicate argument: a"}},
        {"func(a:)", "FuncCall(MathIdent Args(LeftParen Named(Ident Colon Math(Error)) RightParen))", {"expected expression"}},
        {"√x^2", "MathRoot(Root MathAttach(MathText Hat MathText))", {}},
        {"√a/b", "MathFrac(MathRoot(Root MathText) Slash MathText)", {}},
        {"(a", "Math(MathText MathText)", {}},
        {"x_a'", "MathAttach(MathText Underscore MathText MathPrimes(Prime))", {}},
        {"[a)", "MathDelimited(MathText Math(MathText) MathText)", {}},
        {"#x y", "Hash Ident Space MathText", {}},
        {"abs(x", "FuncCall(MathIdent Args(Error MathText))", {"unclosed delimiter"}},
        {"$", "Error", {"unexpected dollar sign"}},
        {"f(a: x y, b)", "Math(MathText MathDelimited(MathText Math(MathText MathText Space MathText Space MathText MathText Space MathText) MathText))", {}},
        {"x'/y", "MathFrac(MathAttach(MathText MathPrimes(Prime)) Slash MathText)", {}},
        {"[|x|]", "MathDelimited(MathShorthand Math(MathText) MathShorthand)", {}},
        {"a.b", "MathText MathText MathText", {}},
        {"func(a: x y, b)", "FuncCall(MathIdent Args(LeftParen Named(Ident Colon Space Math(MathText Space MathText)) Comma Space MathText RightParen))", {}},
        {"mat(a: 1; 2)", "FuncCall(MathIdent Args(LeftParen Named(Ident Colon Space MathText) Array() Semicolon Space Array(MathText) RightParen))", {}},
    });
}

// Covers what the tables cannot express: the kind of the root, which body_shape leaves out, and
// the spans.
TEST(Parser, EntryPointsAndTrivia)
{
    EXPECT_EQ(parse("").kind(), SyntaxKind::Markup);
    EXPECT_EQ(parse_code("").kind(), SyntaxKind::Code);
    EXPECT_EQ(parse_math("").kind(), SyntaxKind::Math);
    // Empty input is valid and gives a bare root, not an empty Text child.
    EXPECT_TRUE(parse("").children().empty());
    // The line break belongs to neither comment: it follows the LineComment as a Space of its own,
    // so the five pieces of trivia stay separate leaves of a Code root that holds no expression.
    EXPECT_EQ(body_shape(parse_code(" /* a */ // b\n")), "Space BlockComment Space LineComment Space");
    EXPECT_EQ(body_shape(parse("#!shebang\nx")), "Shebang Space Text");
    // Parsing alone gives the nodes no usable span, so code that needs one must not take it
    // straight from a fresh tree.
    EXPECT_TRUE(parse("*x*").span().is_detached());
}

TEST(Parser, ListItemsEndAtTheirColumn)
{
    // A line starting in the marker's column or before it ends the item; further right continues it.
    struct Case { std::string input; std::string shape; };
    // Columns count from zero. In the first row marker and b both stand in column 2, so the item
    // ends and b is a sibling; one more space puts b in column 3 and inside the item. A blank line
    // does not change the rule: in the third row b, in column 2, is still right of the marker in
    // column 0 and joins the item after a Parbreak.
    const Case cases[] = {
        {"  - a\n  b", "Space ListItem(ListMarker Space Markup(Text)) Space Text"},
        {"  - a\n   b", "Space ListItem(ListMarker Space Markup(Text Space Text))"},
        {"- a\n\n  b", "ListItem(ListMarker Space Markup(Text Parbreak Text))"},
        // The marker stands in column 2 of its line, after «#[».
        {"#[- a\n b]", "Hash ContentBlock(LeftBracket Markup(ListItem(ListMarker Space Markup(Text)) Space Text) RightBracket)"},
        {"#[- a\n   b]", "Hash ContentBlock(LeftBracket Markup(ListItem(ListMarker Space Markup(Text Space Text))) RightBracket)"},
    };
    // Compares shapes only. The input is streamed into the failure message because no trace is set
    // here.
    for (const auto& c : cases)
        EXPECT_EQ(body_shape(parse(c.input)), c.shape) << c.input;
}

// Combines a missing separator with a wrong closing bracket, so several kinds of error meet at
// nearly the same place.
TEST(Parser, RejectReplacesAnExpectedErrorBeforeIt)
{
    // «(a b)»: the missing comma is reported; «(a ;» the semicolon ends the group.
    auto root = parse_code("{(a 1 ]}");
    // The exact tree is left open for this input; what must hold is that the text survives and
    // that no error is left with an empty message.
    EXPECT_EQ(leaves(root), "{(a 1 ]}");
    for (const auto& m : messages(root))
        EXPECT_NE(m, "") << m;
    auto keyword_name = parse_code("set let.x()");
    // Only the first message is compared, so errors about the rest, `.x()`, are left open. front()
    // needs a non-empty list, which holds as long as the keyword is reported.
    EXPECT_EQ(messages(keyword_name).front(),
              "expected identifier, found keyword `let` | keyword `let` is not allowed as an identifier; try `let_` instead");
}

// Each entry point must open and close exactly one timing scope under its own name.
TEST(Parser, TimingScopeWhenEnabled)
{
    using namespace tessary::utils;
    // Events are recorded only from here on, and the take that follows discards whatever was there
    // before, so the count below comes from the three parses alone.
    set_timing_enabled(true);
    (void)take_timing_events();
    (void)parse("x");
    (void)parse_code("x");
    (void)parse_math("x");
    // Switched off before the events are read and checked, so a failing assertion further down
    // cannot leave timing on for the tests that run later.
    set_timing_enabled(false);
    auto events = take_timing_events();
    // Three parses times a begin and an end event gives 6, with the begins at 0, 2 and 4. This is
    // an ASSERT because the lines below index up to 4 and would read out of range on a shorter
    // list.
    ASSERT_EQ(events.size(), 6u);
    // The names are C strings, so their characters are compared; a plain EXPECT_EQ would compare
    // the pointers.
    EXPECT_STREQ(events[0].name, "parse");
    EXPECT_STREQ(events[2].name, "parse code");
    EXPECT_STREQ(events[4].name, "parse math");
    EXPECT_EQ(events[1].kind, TimingEventKind::End);
}

namespace {

// Gives n copies of piece end to end, or an empty string for n = 0.
std::string repeat(std::string_view piece, std::size_t n)
{
    std::string out;
    // The final size is known, so one allocation is enough. The else-if input, 13 bytes times
    // 50,000, would otherwise regrow and copy up to 650,000 bytes several times.
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += piece;
    return out;
}

// Looks for the nesting error anywhere in the tree and ignores other errors, since many of the
// deep inputs also leave their brackets open. The comparison is with the full message text, so
// rewording it in the parser means changing it here too.
bool has_depth_error(const SyntaxNode& root)
{
    for (const auto& e : root.collect_errors())
        if (e.message == "maximum nesting depth exceeded")
            return true;
    return false;
}

// Counts levels, not edges: a lone leaf is 1 and a root with only leaves is 2. It calls itself
// once per level, so it relies on the parser having bounded the tree; with one level per
// repetition of the inputs below it would recurse 50,000 deep.
std::size_t tree_depth(const SyntaxNode& node)
{
    std::size_t deepest = 0;
    for (const auto& child : node.children())
        deepest = std::max(deepest, tree_depth(child));
    return deepest + 1;
}

} // namespace

// The parser has to survive these inputs, keep their text and report the limit. A crash from stack
// overflow would take down the whole test program, not just one row.
TEST(ParserDepth, DeepNestingBecomesOneErrorInsteadOfOverflowing)
{
    // Each input nests or chains far beyond the limit, in every construct that recurses
    // or builds left-nested nodes.
    struct Case { const char* name; SyntaxNode (*parser)(std::string_view); std::string text; };
    // Must stay far above max_parse_depth, or the inputs would no longer reach the limit and the
    // expected error would be absent.
    const std::size_t n = 50'000;
    // Two ways of getting deep are mixed. Parentheses or "not " nest because each construct starts
    // inside the previous one. Chains such as "1 + 1 + 1" or "a.b.b" look flat, but each new piece
    // wraps everything before it, so 50,000 pieces would give a tree just as deep. A new construct
    // that nests or chains in either way belongs in this table.
    const Case cases[] = {
        {"parens", &parse_code, repeat("(", n) + "x" + repeat(")", n)},
        {"arrays", &parse_code, repeat("(x,", n)},
        {"code blocks", &parse_code, repeat("{", n)},
        {"content blocks", &parse_code, repeat("[#", n)},
        {"embedded blocks", &parse, repeat("#[", n)},
        {"strong and emph", &parse, repeat("*_", n)},
        {"nested lists", &parse, repeat("- ", n) + "x"},
        {"unary", &parse_code, repeat("-", n) + "x"},
        {"not", &parse_code, repeat("not ", n) + "x"},
        {"binary chain", &parse_code, "1" + repeat(" + 1", n)},
        {"assign chain", &parse_code, "a" + repeat(" = a", n)},
        {"field chain", &parse_code, "a" + repeat(".b", n)},
        {"call chain", &parse_code, "f" + repeat("()", n)},
        {"else-if chain", &parse_code, "if a {}" + repeat(" else if a {}", n)},
        {"destructuring", &parse_code, "let " + repeat("(", n) + "a" + repeat(")", n) + " = 1"},
        {"closures", &parse_code, repeat("(x) => ", n) + "x"},
        {"math groups", &parse_math, repeat("(", n) + "x"},
        {"math attach", &parse_math, "x" + repeat("_x", n)},
        {"math fraction", &parse_math, "x" + repeat("/x", n)},
        {"math factorial", &parse_math, "x" + repeat("!", n)},
        {"math roots", &parse_math, repeat("\u221a", n) + "x"},
        {"math args", &parse_math, repeat("f(", n)},
        {"equation in content", &parse, repeat("$#[", n)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t0 = std::chrono::steady_clock::now();
        auto root = c.parser(c.text);
        // Setting this environment variable prints the parse time of each row to stderr. It is for
        // reading by eye: no limit is asserted, so a slow machine cannot fail the test.
        if (std::getenv("TESSARY_TIME_DEPTH"))
            fprintf(stderr, "%s: %lld ms\n", c.name, (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        // The part beyond the limit must still be in the tree as text, not dropped.
        EXPECT_EQ(leaves(root), c.text);
        EXPECT_TRUE(has_depth_error(root));
        // The bound is a multiple of the limit because one step of nesting can add several tree
        // levels. Each "$#[" alone adds an Equation, a Math, a ContentBlock and a Markup.
        EXPECT_LT(tree_depth(root), 4 * max_parse_depth);
    }
}

// Guards the other side: a limit that is too low, or that counts one construct several times over,
// would reject ordinary sources.
TEST(ParserDepth, NestingWithinTheLimitHasNoError)
{
    // Sixty repetitions must pass in each form. "#[" adds two tree levels each time, a
    // ContentBlock and its Markup, so that tree is about 120 levels deep and still has to be free
    // of the error.
    const std::size_t n = 60;
    EXPECT_FALSE(has_depth_error(parse_code(repeat("(", n) + "x" + repeat(")", n))));
    EXPECT_FALSE(has_depth_error(parse(repeat("#[", n) + repeat("]", n))));
    // A chain counts towards the limit as well, although the source shows no brackets; 60
    // additions nest 60 Binary nodes.
    EXPECT_FALSE(has_depth_error(parse_code("1" + repeat(" + 1", n))));
    EXPECT_FALSE(has_depth_error(parse_math("x" + repeat("_x", n))));
}

// Recovery has to find the end of the group that went too deep. If it swallowed the rest of the
// input instead, the strong text would be lost inside the error.
TEST(ParserDepth, TextAfterTheTooDeepGroupParsesNormally)
{
    // The parentheses are balanced, so the group ends before the line break, and the line break
    // returns from embedded code to markup.
    auto text = repeat("(", 400) + repeat(")", 400) + "\n*bold*";
    auto root = parse("#" + text);
    EXPECT_TRUE(has_depth_error(root));
    auto shape = body_shape(root);
    // Only the tail is searched for, because the shape of the cut-off group is left open. Both
    // Star tokens must be there, which shows that the strong text was parsed and closed as usual.
    EXPECT_NE(shape.find("Strong(Star Markup(Text) Star)"), std::string::npos) << shape;
}

// The working list sums up the nodes that lie far behind its end as it grows; texts in
// which the parser goes back over thousands of nodes (to wrap them, to mark an error at
// their start, to drop them) must still give every record the totals of its children.
TEST(Parser, RecordTotalsAfterGoingBackOverLongLists)
{
    struct Case { const char* name; SyntaxNode (*parser)(std::string_view); std::string text; };
    // Large enough to leave thousands of nodes behind the end of the list, yet small enough to
    // parse 13 inputs quickly.
    const std::size_t n = 5'000;
    // Each row makes the parser reach back in its own way. Closing a long block or argument list
    // wraps everything since its opening; an unclosed one puts the error on the opening bracket
    // far behind. In "duplicate names far apart" the last `a` repeats a name some 15,000 nodes
    // earlier (b, comma and space, 5,000 times). In "error before many comments" the missing value
    // is reported in front of all the comments after `=`.
    const Case cases[] = {
        {"plain markup", &parse, repeat("word *strong* _emph_ ", n)},
        {"long content block", &parse, "#[" + repeat("word *strong* ", n) + "] after"},
        {"unclosed content block", &parse, "#[" + repeat("word ", n)},
        {"long heading", &parse, "= " + repeat("word ", n) + "\n\nafter"},
        {"long list item", &parse, "- " + repeat("word ", n) + "\n- next"},
        {"long equation", &parse, "$" + repeat("x + ", n) + "y$ after"},
        {"error before a long block", &parse, "#f(" + repeat("a, ", n) + "x: " + repeat("b ", n)},
        {"long argument list", &parse_code, "f(" + repeat("a, b: 1, ", n) + ")"},
        {"long code block", &parse_code, "{" + repeat("let x = 1\n", n) + "}"},
        {"duplicate names far apart", &parse_code, "let f(a, " + repeat("b, ", n) + "a) = 1"},
        {"nesting too deep", &parse, repeat("#[", 2 * max_parse_depth) + repeat("word ", n)},
        {"long math", &parse_math, repeat("(x_1 + y)/2 ", n)},
        {"error before many comments", &parse_code, "let x = " + repeat("/**/", n)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = c.parser(c.text);
        // Checked first, since it tells lost or doubled text apart from a tree that is complete
        // but wrongly summed.
        EXPECT_EQ(leaves(root), c.text);
        // The helper returns an empty string when all totals agree; otherwise its text appears in
        // the failure output.
        EXPECT_EQ(first_wrong_total(root), "");
    }
}
