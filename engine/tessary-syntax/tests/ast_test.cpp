/*
 * Checks the typed views over the syntax tree by wrapping nodes in them and comparing what their
 * accessors return. Nodes come from two sources: short texts run through a parser and searched
 * with first_code_expr or view_in, and leaves made by hand with leaf(), which skip the lexer.
 * Roots of parsed texts are kept in named locals, because the views read from the tree and the
 * tree has to outlive them. Where an accessor gives an optional result, the tests often assert it
 * before reading it, so that a failure stops the test there.
 */
#include "tessary/syntax/ast.hpp"

#include "tessary/syntax/parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessary::syntax;
namespace ast = tessary::syntax::ast;

namespace {

// The first expression of a text parsed as code; the tree is kept alive by the caller.
ast::Expr first_code_expr(const SyntaxNode& root)
{
    // The loop body returns at once, so this takes the first expression if there is one and falls
    // through when the list is empty.
    for (auto expr : ast::Code(root).exprs())
        return expr;
    // ADD_FAILURE records the failure without leaving the function, so a value is still needed and
    // the default expression is handed back.
    ADD_FAILURE() << "no expression in " << root.full_text();
    return ast::Expr::default_expr();
}

// The first expression of the kind anywhere in the tree.
const SyntaxNode* find_kind(const SyntaxNode& node, SyntaxKind kind)
{
    // The node itself is tested before its children, so the outermost match wins over a nested
    // one. An error node is never returned, though the search still goes through its children.
    if (!node.is_error() && node.kind() == kind)
        return &node;
    for (const auto& child : node.children())
        if (const auto* found = find_kind(child, kind))
            return found;
    // Null tells the caller one level up to go on with its next child; at the top it means the
    // kind occurs nowhere in the tree.
    return nullptr;
}

// Finds the first node of the view's own kind and wraps it. V must name that kind in a static
// syntax_kind and be constructible from a node.
template <typename V>
V view_in(const SyntaxNode& root)
{
    const auto* node = find_kind(root, V::syntax_kind);
    // EXPECT is needed here, as the ASSERT macros return without a value and so fit only functions
    // that return void.
    EXPECT_NE(node, nullptr) << "no " << syntax_kind_debug(V::syntax_kind) << " in " << root.full_text();
    // The placeholder keeps a failed search from dereferencing null, so the test can go on after
    // the failure is recorded.
    return V(node ? *node : ast::placeholder_of(V::syntax_kind));
}

// Copies the identifiers' texts into owned strings, in order, so that a whole binding list can be
// compared with one expected vector.
std::vector<std::string> names(const std::vector<ast::Ident>& idents)
{
    std::vector<std::string> out;
    for (const auto& ident : idents)
        out.emplace_back(ident.text());
    return out;
}

// Makes a leaf with any kind and text. This lets a test give an accessor text that the lexer would
// not produce under that kind, such as "0x" as an Int, which the lexer reports as an error.
SyntaxNode leaf(SyntaxKind kind, std::string_view text) { return SyntaxNode::leaf(kind, std::string(text)); }

} // namespace

// A cast gives an empty result when the node does not fit. The space is what separates the two
// expression casts: it is an expression in markup but not in code.
TEST(AstCasts, SpacesAndErrors)
{
    auto space = leaf(SyntaxKind::Space, " ");
    EXPECT_FALSE(ast::expr_from_node(space));
    // The assertion guards the dereference on the next line.
    ASSERT_TRUE(ast::markup_expr_from_node(space));
    EXPECT_EQ(ast::markup_expr_from_node(space)->kind(), SyntaxKind::Space);

    // An error node never casts, whatever its text.
    auto error = SyntaxNode::error(NodeError{Span::detached(), "unexpected", {}}, "x");
    EXPECT_FALSE(ast::expr_from_node(error));
    EXPECT_FALSE(ast::markup_expr_from_node(error));
    EXPECT_FALSE(ast::pattern_from_node(error));
    EXPECT_FALSE(ast::param_from_node(error));
    EXPECT_FALSE(ast::arg_from_node(error));
    EXPECT_FALSE(ast::array_item_from_node(error));
    EXPECT_FALSE(ast::DictItem::from_untyped(error));
    EXPECT_FALSE(ast::Ident::from_untyped(error));

    // Some leaves fit one cast only: the comma is no expression, and the underscore is a
    // placeholder pattern but not an argument.
    auto comma = leaf(SyntaxKind::Comma, ",");
    EXPECT_FALSE(ast::expr_from_node(comma));
    auto underscore = leaf(SyntaxKind::Underscore, "_");
    ASSERT_TRUE(ast::pattern_from_node(underscore));
    EXPECT_EQ(ast::pattern_from_node(underscore)->form(), ast::Pattern::Form::Placeholder);
    EXPECT_FALSE(ast::arg_from_node(underscore));
}

// Number accessors have no way to report failure: text that cannot be read as a number gives zero,
// so zero alone does not prove that the text was a valid literal.
TEST(AstLiterals, Numbers)
{
    struct IntCase {
        const char* text;
        std::int64_t value;
    };
    // The prefix picks the base: "0o17" is 1*8+7 = 15 and "0b101" is 4+1 = 5. A prefix without
    // digits, a digit outside the base as in "0b2", and a value one above INT64_MAX give 0 instead
    // of wrapping.
    const IntCase ints[] = {
        {"0", 0}, {"42", 42}, {"0xff", 255}, {"0o17", 15}, {"0b101", 5}, {"0b", 0}, {"0x", 0},
        {"9223372036854775807", INT64_MAX}, {"9223372036854775808", 0}, {"0b2", 0}, {"7", 7},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.text);
        auto node = leaf(SyntaxKind::Int, c.text);
        EXPECT_EQ(ast::Int(node).get(), c.value);
    }
    EXPECT_DOUBLE_EQ(ast::Float(leaf(SyntaxKind::Float, "1.5e3")).get(), 1500.0);
    EXPECT_DOUBLE_EQ(ast::Float(leaf(SyntaxKind::Float, "junk")).get(), 0.0);

    struct NumericCase {
        const char* text;
        ast::NumericValue value;
    };
    // The text is split into a number and a unit. In "1e2pt" the exponent belongs to the number,
    // giving 100 with unit Pt, while in "1.2em" the e belongs to the unit and the number stays
    // 1.2.
    const NumericCase numerics[] = {
        {"12pt", {12, ast::Unit::Pt}},   {"2.5mm", {2.5, ast::Unit::Mm}}, {"1cm", {1, ast::Unit::Cm}},
        {"1in", {1, ast::Unit::In}},     {"3rad", {3, ast::Unit::Rad}},   {"90deg", {90, ast::Unit::Deg}},
        {"1.2em", {1.2, ast::Unit::Em}}, {"2fr", {2, ast::Unit::Fr}},     {"50%", {50, ast::Unit::Percent}},
        {"1e2pt", {100, ast::Unit::Pt}},
    };
    for (const auto& c : numerics) {
        SCOPED_TRACE(c.text);
        auto value = ast::Numeric(leaf(SyntaxKind::Numeric, c.text)).get();
        // Number and unit are compared apart, since the number needs a comparison that allows for
        // rounding and the unit must match exactly.
        EXPECT_DOUBLE_EQ(value.value, c.value.value);
        EXPECT_EQ(value.unit, c.value.unit);
    }
    EXPECT_TRUE(ast::Bool(leaf(SyntaxKind::Bool, "true")).get());
    EXPECT_FALSE(ast::Bool(leaf(SyntaxKind::Bool, "false")).get());
}

// Strings and escapes treat bad input differently. A string keeps an escape it cannot resolve as
// literal text, while a single escape has only one character to return and gives 0.
TEST(AstLiterals, StringsAndEscapes)
{
    struct StrCase {
        const char* literal;
        std::string value;
    };
    // The surrounding quotes are dropped and known escapes replaced. A code point must lie within
    // U+10FFFF and outside the surrogates: 110000 is one too high, so its text is kept, and the
    // missing closing brace is not added.
    const StrCase strs[] = {
        {R"("plain")", "plain"},
        {R"("a\qb")", R"(a\qb)"},  // unknown escapes stay as written
        {R"("\"\\\n\r\t")", "\"\\\n\r\t"},
        {R"("\u{1F600}")", "\U0001F600"},
        {R"("\u{e9}x")", "\u00e9x"},
        {R"("\u{D800}")", R"(\u{D800})"},  // a surrogate stays as written, brace and all
        {R"("\u{110000")", R"(\u{110000)"},
        {R"("\u{}")", R"(\u{})"},
        {R"("\u{41")", "A"},  // the closing brace is optional
        {R"("\uX")", R"(\uX)"},
        {"\"end\\\"", "end\\"},  // a backslash at the very end stays
    };
    for (const auto& c : strs) {
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(ast::Str(leaf(SyntaxKind::Str, c.literal)).get(), c.value);
    }

    struct EscapeCase {
        const char* text;
        char32_t value;
    };
    // Zero comes back for an empty code, a surrogate, a code too large to be a character, and a
    // lone backslash. After a backslash a whole character is decoded, not one byte: the two bytes
    // of U+00E9 give 0xE9. As in strings, the closing brace may be missing.
    const EscapeCase escapes[] = {
        {R"(\u{41})", 'A'}, {R"(\u{})", 0},      {R"(\#)", '#'},       {R"(\u{1F600})", 0x1F600},
        {R"(\u{D800})", 0}, {R"(\u{FFFFFFFFF})", 0}, {"\\\u00e9", 0xE9}, {"\\", 0},
        {R"(\u{41)", 'A'},
    };
    for (const auto& c : escapes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ast::Escape(leaf(SyntaxKind::Escape, c.text)).get(), c.value);
    }
}

// Covers leaves whose value is looked up or classified from their text: shorthands, quotes and
// math text.
TEST(AstLiterals, ShorthandsQuotesAndMathText)
{
    struct Case {
        SyntaxKind kind;
        const char* text;
        char32_t value;
    };
    // Markup and math have separate tables, so the node's kind matters as well as its text. "--"
    // is U+2013 as a markup shorthand and 0 in math, and "->" is 0 in markup. A text that the
    // table does not hold gives 0.
    const Case cases[] = {
        {SyntaxKind::Shorthand, "...", 0x2026}, {SyntaxKind::Shorthand, "~", 0xA0},
        {SyntaxKind::Shorthand, "-", 0x2212},   {SyntaxKind::Shorthand, "--", 0x2013},
        {SyntaxKind::Shorthand, "---", 0x2014}, {SyntaxKind::Shorthand, "-?", 0xAD},
        {SyntaxKind::Shorthand, "->", 0},       {SyntaxKind::MathShorthand, "|->", 0x21A6},
        {SyntaxKind::MathShorthand, "-->", 0x27F6}, {SyntaxKind::MathShorthand, "||", 0x2016},
        {SyntaxKind::MathShorthand, "<==>", 0x27FA}, {SyntaxKind::MathShorthand, "::=", 0x2A74},
        {SyntaxKind::MathShorthand, "--", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto node = leaf(c.kind, c.text);
        // The view has to match the kind of the leaf, because each view looks only in its own
        // table.
        char32_t value = c.kind == SyntaxKind::Shorthand ? ast::Shorthand(node).get() : ast::MathShorthand(node).get();
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(ast::SmartQuote(leaf(SyntaxKind::SmartQuote, "\"")).is_double());
    EXPECT_FALSE(ast::SmartQuote(leaf(SyntaxKind::SmartQuote, "'")).is_double());

    auto number_node = leaf(SyntaxKind::MathText, "12.5");  // the value borrows the node's text
    auto number = ast::MathText(number_node).get();
    EXPECT_EQ(number.form, ast::MathTextValue::Form::Number);
    EXPECT_EQ(number.number, "12.5");
    // The leaf is a temporary that is gone after this statement, so only the form is checked
    // afterwards and not the text that a number borrows.
    auto fraction = ast::MathText(leaf(SyntaxKind::MathText, "\u00bd")).get();  // numeric, above U+00B1
    EXPECT_EQ(fraction.form, ast::MathTextValue::Form::Number);
    auto superscript = ast::MathText(leaf(SyntaxKind::MathText, "\u00b2")).get();  // numeric, above U+00B1
    EXPECT_EQ(superscript.form, ast::MathTextValue::Form::Number);
    // A letter has no numeric value, so it takes the other form and is returned as a decoded code
    // point.
    auto letter = ast::MathText(leaf(SyntaxKind::MathText, "\u03b1")).get();
    EXPECT_EQ(letter.form, ast::MathTextValue::Form::Character);
    EXPECT_EQ(letter.character, 0x3B1u);
}

// Parses markup samples and reads them through the block and inline views. A root is parsed once
// and may be searched several times, since view_in only reads it.
TEST(AstMarkup, HeadingsItemsRawAndEquations)
{
    auto heading = parse("=== Title");
    // The depth is the number of equals signs in the marker, and the body starts after the space
    // that follows it.
    EXPECT_EQ(view_in<ast::Heading>(heading).depth(), 3u);
    EXPECT_EQ(view_in<ast::Heading>(heading).body().to_untyped().full_text(), "Title");

    // Two items with different markers: the first carries an explicit number, while the plus
    // leaves the number open, which is shown as an empty optional and not as 0.
    auto enums = parse("12. twelve\n+ plus");
    std::vector<std::optional<std::uint64_t>> numbers;
    for (const auto& child : enums.children())
        if (auto item = ast::EnumItem::from_untyped(child))
            numbers.push_back(item->number());
    EXPECT_EQ(numbers, (std::vector<std::optional<std::uint64_t>>{12, std::nullopt}));
    struct MarkerCase {
        const char* marker;
        std::optional<std::uint64_t> number;
    };
    // A leading plus and repeated dots are accepted, so "+3." gives 3 and "7.." gives 7. A minus
    // or a letter gives no number. The largest 64-bit value still fits, and one more gives no
    // number instead of wrapping to 0.
    const MarkerCase markers[] = {
        {"7..", 7}, {"+3.", 3}, {"+", std::nullopt}, {"-1.", std::nullopt}, {"1a.", std::nullopt},
        {"18446744073709551615.", UINT64_MAX}, {"18446744073709551616.", std::nullopt},
    };
    for (const auto& c : markers) {
        SCOPED_TRACE(c.marker);
        // The item is built by hand so that number() sees the marker exactly as written, whatever
        // the lexer would make of it. A number that overflows, for one, is lexed as plain text and
        // would never become a marker.
        auto item = SyntaxNode::inner(SyntaxKind::EnumItem, {leaf(SyntaxKind::EnumMarker, c.marker)});
        EXPECT_EQ(ast::EnumItem(item).number(), c.number);
    }

    // The colon divides term from description, and the spaces around them belong to neither.
    auto term = parse("/ Term: description");
    auto item = view_in<ast::TermItem>(term);
    EXPECT_EQ(item.term().to_untyped().full_text(), "Term");
    EXPECT_EQ(item.description().to_untyped().full_text(), "description");

    auto inline_raw = parse("`x`");
    EXPECT_FALSE(view_in<ast::Raw>(inline_raw).lang());
    EXPECT_FALSE(view_in<ast::Raw>(inline_raw).block());
    // Three backticks alone do not make a block. This text has no line break, so it stays inline,
    // unlike the next sample.
    auto one_line = parse("```a```");
    EXPECT_FALSE(view_in<ast::Raw>(one_line).block());
    auto block = parse("```rust\nfn main() {}\n```");
    ASSERT_TRUE(view_in<ast::Raw>(block).lang());
    EXPECT_EQ(view_in<ast::Raw>(block).lang()->text(), "rust");
    EXPECT_TRUE(view_in<ast::Raw>(block).block());

    // The only difference is the space just inside the dollar signs, and that is what makes the
    // equation a block.
    auto display = parse("$ x $");
    auto in_line = parse("$x$");
    EXPECT_TRUE(view_in<ast::Equation>(display).block());
    EXPECT_FALSE(view_in<ast::Equation>(in_line).block());

    // Target and label come back without their markup: no at sign and no angle brackets. The
    // supplement in square brackets is optional.
    auto refs = parse("@intro[see] <label>");
    EXPECT_EQ(view_in<ast::Ref>(refs).target(), "intro");
    EXPECT_TRUE(view_in<ast::Ref>(refs).supplement());
    EXPECT_EQ(view_in<ast::Label>(refs).get(), "label");

    // Missing children give placeholders of the expected kind.
    auto bare = SyntaxNode::inner(SyntaxKind::Heading, {});
    // With no marker to count, the depth falls back to 1 and not to 0, so callers get a usable
    // depth even from an incomplete tree.
    EXPECT_EQ(ast::Heading(bare).depth(), 1u);
    EXPECT_EQ(ast::Heading(bare).body().to_untyped().kind(), SyntaxKind::Markup);
    // A placeholder has no place in the source, which its detached span shows.
    EXPECT_TRUE(ast::Heading(bare).body().span().is_detached());
}

// Checks that the parts of math nodes land in the right accessor. They are compared by full text,
// so a stray space or operator taken into a part would show up.
TEST(AstMath, AttachmentsFractionsAndRoots)
{
    // The underscore part is the bottom attachment and the caret part the top one, both on the
    // same base.
    auto attach = parse_math("x_1^2");
    auto a = view_in<ast::MathAttach>(attach);
    EXPECT_EQ(a.base().to_untyped().full_text(), "x");
    ASSERT_TRUE(a.bottom());
    EXPECT_EQ(a.bottom()->to_untyped().full_text(), "1");
    ASSERT_TRUE(a.top());
    EXPECT_EQ(a.top()->to_untyped().full_text(), "2");

    // Adjacent primes are gathered into one node that counts them, so two marks give a count of 2.
    auto primes = parse_math("f''");
    auto p = view_in<ast::MathAttach>(primes);
    ASSERT_TRUE(p.primes());
    EXPECT_EQ(p.primes()->count(), 2u);

    auto frac = parse_math("a/b");
    EXPECT_EQ(view_in<ast::MathFrac>(frac).num().to_untyped().full_text(), "a");
    EXPECT_EQ(view_in<ast::MathFrac>(frac).denom().to_untyped().full_text(), "b");

    // The root sign itself sets the index: the cube root gives 3, while the plain root has no
    // index instead of an implied 2.
    auto cube = parse_math("\u221Bx");
    EXPECT_EQ(view_in<ast::MathRoot>(cube).index(), 3);
    auto square = parse_math("\u221Ax");
    EXPECT_FALSE(view_in<ast::MathRoot>(square).index());
    EXPECT_EQ(view_in<ast::MathRoot>(square).radicand().to_untyped().full_text(), "x");
}

// Walks through the code views from operators over calls and dictionaries to rules and loops.
// Operands and bodies are compared by their source text, forms and operators by their enum values.
TEST(AstCode, OperatorsCallsAndArguments)
{
    struct Case {
        const char* code;
        ast::BinOp op;
    };
    // "not in" is two words but one operator and must not be read as plain "in". "-=" must
    // likewise be taken as a whole and not as a minus.
    const Case cases[] = {
        {"a not in b", ast::BinOp::NotIn}, {"a in b", ast::BinOp::In}, {"a + b", ast::BinOp::Add},
        {"a <= b", ast::BinOp::Leq},      {"a -= b", ast::BinOp::SubAssign}, {"a and b", ast::BinOp::And},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto root = parse_code(c.code);
        auto binary = first_code_expr(root).to<ast::Binary>();
        ASSERT_TRUE(binary);
        EXPECT_EQ(binary->op(), c.op);
        EXPECT_EQ(binary->lhs().to_untyped().full_text(), "a");
        EXPECT_EQ(binary->rhs().to_untyped().full_text(), "b");
    }
    auto neg = parse_code("-x");
    EXPECT_EQ(first_code_expr(neg).to<ast::Unary>()->op(), ast::UnOp::Neg);

    // A comma after the last argument is remembered by the argument list, although it adds no
    // argument.
    auto trailing = parse_code("f(a, b,)");
    auto plain = parse_code("f(a, b)");
    EXPECT_TRUE(first_code_expr(trailing).to<ast::FuncCall>()->args().trailing_comma());
    EXPECT_FALSE(first_code_expr(plain).to<ast::FuncCall>()->args().trailing_comma());

    auto call = parse_code("f(1, key: 2, ..rest)");
    auto f = first_code_expr(call).to<ast::FuncCall>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->callee().to_untyped().full_text(), "f");
    // Forms are collected in source order, so the comparison covers both the sorting into kinds
    // and the order of the arguments.
    std::vector<ast::Arg::Form> forms;
    for (auto arg : f->args().items())
        forms.push_back(arg.form());
    EXPECT_EQ(forms, (std::vector<ast::Arg::Form>{ast::Arg::Form::Pos, ast::Arg::Form::Named, ast::Arg::Form::Spread}));

    // The kind of key decides the form: an identifier before the colon gives Named, a string gives
    // Keyed.
    auto dict = parse_code("(a: 1, \"b\": 2, ..c)");
    std::vector<ast::DictItem::Form> items;
    for (auto item : first_code_expr(dict).to<ast::Dict>()->items())
        items.push_back(item.form());
    EXPECT_EQ(items, (std::vector<ast::DictItem::Form>{ast::DictItem::Form::Named, ast::DictItem::Form::Keyed,
                                                        ast::DictItem::Form::Spread}));

    // Field access nests to the left, so the outermost node of a.b.c is the access to c, with a.b
    // as its target.
    auto access = parse_code("a.b.c");
    EXPECT_EQ(first_code_expr(access).to<ast::FieldAccess>()->field().text(), "c");

    // The condition is the bare expression without spaces around it, while the two bodies keep
    // their braces.
    auto cond = parse_code("if x { 1 } else { 2 }");
    auto c = first_code_expr(cond).to<ast::Conditional>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->condition().to_untyped().full_text(), "x");
    EXPECT_EQ(c->if_body().to_untyped().full_text(), "{ 1 }");
    ASSERT_TRUE(c->else_body());
    EXPECT_EQ(c->else_body()->to_untyped().full_text(), "{ 2 }");

    // The part before the colon is the selector. When it is left out, as in the second rule below,
    // the accessor is empty and the rule still has a transform.
    auto show = parse_code("show heading: it => it");
    auto s = first_code_expr(show).to<ast::ShowRule>();
    ASSERT_TRUE(s->selector());
    EXPECT_EQ(s->selector()->to_untyped().full_text(), "heading");
    EXPECT_EQ(s->transform().kind(), SyntaxKind::Closure);
    auto show_all = parse_code("show: x");
    EXPECT_FALSE(first_code_expr(show_all).to<ast::ShowRule>()->selector());

    // The loop pattern destructures its items, and bindings() lists the names it introduces from
    // left to right.
    auto loop = parse_code("for (k, v) in d { k }");
    auto l = first_code_expr(loop).to<ast::ForLoop>();
    EXPECT_EQ(l->iterable().to_untyped().full_text(), "d");
    EXPECT_EQ(names(l->pattern().bindings()), (std::vector<std::string>{"k", "v"}));
}

// Compares form, introduced names and initialiser of let bindings, including those that leave one
// of them out.
TEST(AstCode, LetBindings)
{
    struct Case {
        const char* code;
        ast::LetBindingKind::Form form;
        std::vector<std::string> bindings;
        const char* init;  // nullptr: none
    };
    // Only names that come into scope count as bindings. In (a, (b, _), ..c, d: e) the nested b
    // and the spread c count, the underscore binds nothing, and d is just the key, so e is bound:
    // a, b, c, e. For a closure the name is f, and the initialiser is the whole "f(a) = a", not
    // just its body.
    const Case cases[] = {
        {"let x = 1", ast::LetBindingKind::Form::Normal, {"x"}, "1"},
        {"let x", ast::LetBindingKind::Form::Normal, {"x"}, nullptr},
        {"let f(a) = a", ast::LetBindingKind::Form::Closure, {"f"}, "f(a) = a"},
        {"let _ = 2", ast::LetBindingKind::Form::Normal, {}, "2"},
        {"let (a, (b, _), ..c, d: e) = t", ast::LetBindingKind::Form::Normal, {"a", "b", "c", "e"}, "t"},
        {"let (x) = 3", ast::LetBindingKind::Form::Normal, {"x"}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto root = parse_code(c.code);
        auto let = first_code_expr(root).to<ast::LetBinding>();
        ASSERT_TRUE(let);
        auto kind = let->kind();
        EXPECT_EQ(kind.form, c.form);
        EXPECT_EQ(names(kind.bindings()), c.bindings);
        auto init = let->init();
        // A case without an initialiser must give an empty result and not a placeholder
        // expression.
        if (c.init) {
            ASSERT_TRUE(init);
            EXPECT_EQ(init->to_untyped().full_text(), c.init);
        } else {
            EXPECT_FALSE(init);
        }
    }
}

// Covers the name an import gets when none is written, then the forms of the import list.
TEST(AstCode, Imports)
{
    struct Case {
        const char* code;
        std::optional<std::string> name;
        ast::BareImportError error;
    };
    using E = ast::BareImportError;
    // A path loses its directory and extension: "dir/my-lib.tsr" gives my-lib. A package loses its
    // namespace and version: "@ns/pkg:1.0.0" gives pkg. "2d.tsr" fails because 2d is no
    // identifier, and "@ns" because it names no package. Where a name is expected, the error
    // column is only a filler and is not compared.
    const Case cases[] = {
        {"import \"dir/my-lib.tsr\"", "my-lib", E::Dynamic},
        {"import \"@ns/pkg:1.0.0\"", "pkg", E::Dynamic},
        {"import \"2d.tsr\"", std::nullopt, E::PathInvalid},
        {"import \"..\"", std::nullopt, E::PathInvalid},
        {"import \"@ns\"", std::nullopt, E::PackageInvalid},
        {"import lib", "lib", E::Dynamic},
        {"import a.b", "b", E::Dynamic},
        {"import f(x)", std::nullopt, E::Dynamic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto root = parse_code(c.code);
        auto import = first_code_expr(root).to<ast::ModuleImport>();
        ASSERT_TRUE(import);
        // The result holds either the name or the reason why there is none, so just one of them is
        // checked in each branch.
        auto name = import->bare_name();
        if (c.name) {
            ASSERT_TRUE(name);
            EXPECT_EQ(*name, *c.name);
        } else {
            ASSERT_FALSE(name);
            EXPECT_EQ(name.error(), c.error);
        }
    }

    // An item is bound under its last path part unless "as" renames it: y.z is bound as z and w as
    // v. Renaming leaves the path as it was.
    auto items = parse_code("import \"a.tsr\" as m: x, y.z, w as v");
    auto import = first_code_expr(items).to<ast::ModuleImport>();
    ASSERT_TRUE(import);
    ASSERT_TRUE(import->new_name());
    EXPECT_EQ(import->new_name()->text(), "m");
    auto imports = import->imports();
    ASSERT_TRUE(imports);
    // The form must be asserted first, because the item list dereferenced below belongs to the
    // Items form.
    ASSERT_EQ(imports->form, ast::Imports::Form::Items);
    std::vector<std::string> bound;
    std::vector<std::string> paths;
    for (auto item : imports->items->items()) {
        bound.emplace_back(item.bound_name().text());
        // A slash follows each part, so a path of two parts gives "y/z/" and cannot be mistaken
        // for a single part holding a dot.
        std::string path;
        for (auto part : item.path().path())
            path += std::string(part.text()) + "/";
        paths.push_back(path);
    }
    EXPECT_EQ(bound, (std::vector<std::string>{"x", "z", "v"}));
    EXPECT_EQ(paths, (std::vector<std::string>{"x/", "y/z/", "w/"}));

    // A star is an import list of its own form. Without a colon, as in the next text, there is no
    // list at all.
    auto star = parse_code("import \"a.tsr\": *");
    EXPECT_EQ(first_code_expr(star).to<ast::ModuleImport>()->imports()->form, ast::Imports::Form::Wildcard);
    auto none = parse_code("import \"a.tsr\"");
    EXPECT_FALSE(first_code_expr(none).to<ast::ModuleImport>()->imports());
}
