/*
 * Checks the lexer by turning its tokens into one line of text and comparing that with the
 * expected line. tokens() pulls from a SourceLexer until the end token and describe() prints each
 * node, with children for nested ones. The same characters can give different tokens in markup,
 * math and code, so cases are grouped by mode. Further tests look at error messages and hints, at
 * the probes for math arguments, which work on the lexer's cursor, and at a few free functions.
 */
#include "tessary/syntax/lexer.hpp"

#include <gtest/gtest.h>

using namespace tessary::syntax;

namespace {

// Appends to one shared string while it recurses, so the output follows source order. A leaf
// prints as Kind:'text' and an inner node as Kind(children).
void describe(const SyntaxNode& node, std::string& out)
{
    out += syntax_kind_debug(node.kind());
    if (node.is_inner()) {
        out += '(';
        for (std::size_t i = 0; i < node.children().size(); ++i) {
            // The space goes before each child but the first, which leaves none at the ends.
            if (i > 0)
                out += ' ';
            describe(node.children()[i], out);
        }
        out += ')';
        // An inner node is complete here; its text is already shown by its children.
        return;
    }
    out += ":'";
    out += node.text();
    out += '\'';
}

// All tokens of a text as "Kind:'text'" separated by spaces; raw and field-access tokens
// show their children.
std::string tokens(std::string_view text, LexMode mode)
{
    SourceLexer lexer(text, mode);
    std::string out;
    // The end token stops the loop and is not printed, so an empty text gives an empty string.
    while (true) {
        auto token = lexer.next();
        if (token.kind == SyntaxKind::End)
            break;
        if (!out.empty())
            out += ' ';
        describe(token.node, out);
    }
    return out;
}

// One faulty text with what its first token must report. The field covered is the part of the text
// that the error takes up, and the hints are compared in order.
struct ErrorCase {
    std::string text;
    LexMode mode;
    std::string covered;
    std::string message;
    std::vector<std::string> hints;
};

} // namespace

// Rules for white space, comments and raw text, mostly shared between modes. Where a mode makes a
// difference, the same text is listed twice.
TEST(Lexer, CommonRules)
{
    struct Case { std::string text; LexMode mode; std::string expected; };
    const Case cases[] = {
        {"a\n\nb", LexMode::Markup, "Text:'a' Parbreak:'\n\n' Text:'b'"},
        {"a\n\nb", LexMode::Code, "Ident:'a' Space:'\n\n' Ident:'b'"},
        {"a\r\n\r\nb", LexMode::Markup, "Text:'a' Parbreak:'\r\n\r\n' Text:'b'"},
        {"a\r\nb", LexMode::Markup, "Text:'a' Space:'\r\n' Text:'b'"},
        {"/* a /* b */ c */", LexMode::Markup, "BlockComment:'/* a /* b */ c */'"},
        {"/* open", LexMode::Code, "BlockComment:'/* open'"},
        {"/*/ x */", LexMode::Code, "BlockComment:'/*/ x */'"},
        {"// c\nx", LexMode::Code, "LineComment:'// c' Space:'\n' Ident:'x'"},
        {"#!x", LexMode::Markup, "Shebang:'#!x'"},
        {"a #!x", LexMode::Markup, "Text:'a' Space:' ' Hash:'#' Text:'!x'"},
        {"``", LexMode::Markup, "Raw(RawDelim:'`' RawDelim:'`')"},
        {"``` lang ```", LexMode::Markup, "Raw(RawDelim:'```' RawTrimmed:' ' Text:'lang ' RawDelim:'```')"},
        {"``` `x` ```", LexMode::Markup,
         "Raw(RawDelim:'```' RawTrimmed:' ' Text:'`x`' RawTrimmed:' ' RawDelim:'```')"},
        {"```lang\nf()\n```", LexMode::Markup,
         "Raw(RawDelim:'```' RawLang:'lang' RawTrimmed:'\n' Text:'f()' RawTrimmed:'\n' RawDelim:'```')"},
        {"```lang\n  f()\n  ```", LexMode::Markup,
         "Raw(RawDelim:'```' RawLang:'lang' RawTrimmed:'\n  ' Text:'f()' RawTrimmed:'\n  ' RawDelim:'```')"},
        {"`a\nb`", LexMode::Code, "Raw(RawDelim:'`' Text:'a' RawTrimmed:'\n' Text:'b' RawDelim:'`')"},
        {"`\n`", LexMode::Markup, "Raw(RawDelim:'`' Text:'' RawTrimmed:'\n' Text:'' RawDelim:'`')"},
        // The first run of three closes; the surplus backtick starts a new, unclosed raw.
        {"```a````", LexMode::Markup, "Raw(RawDelim:'```' RawLang:'a' RawDelim:'```') Error:'`'"},
        // One space is a token of its own only before a character that is no white space;
        // before more white space the run is one token, whatever follows it.
        {"x \t\ny", LexMode::Code, "Ident:'x' Space:' \t\n' Ident:'y'"},
        {"x \ry", LexMode::Code, "Ident:'x' Space:' \r' Ident:'y'"},
        {"x \u00a0y", LexMode::Code, "Ident:'x' Space:' \u00a0' Ident:'y'"},
        {"x \u2028y", LexMode::Markup, "Text:'x' Space:' \u2028' Text:'y'"},
        {"$ ", LexMode::Math, "Dollar:'$' Space:' '"},
        {"* \\u{41}", LexMode::Markup, "Star:'*' Space:' ' Escape:'\\u{41}'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.text, c.mode), c.expected) << c.text;
}

// Markup tokens depend strongly on their neighbours, so many cases come in pairs that differ by
// one character.
TEST(Lexer, MarkupTokens)
{
    struct Case { std::string text; std::string expected; };
    // Markers need a space after them: "1. x" and "== Title" start with a marker, "1.x" and "==x"
    // are text. An underscore between Latin letters is text, but between Chinese characters it
    // still opens emphasis. A hyphen is a list marker before a space and a shorthand before a
    // digit. References and links leave a final full stop to the text after them.
    const Case cases[] = {
        {"\\u{1F600}", "Escape:'\\u{1F600}'"},
        {"\\ x", "Linebreak:'\\' Space:' ' Text:'x'"},
        {"\\", "Linebreak:'\\'"},
        {"\\#", "Escape:'\\#'"},
        {"1. x", "EnumMarker:'1.' Space:' ' Text:'x'"},
        // Overflowing digits are text; the run then takes the space before a letter.
        {"99999999999999999999. x", "Text:'99999999999999999999. x'"},
        {"1.x", "Text:'1.x'"},
        {"--", "Shorthand:'--'"},
        {"---", "Shorthand:'---'"},
        {"-?", "Shorthand:'-?'"},
        {"-1", "Shorthand:'-' Text:'1'"},
        {"- x", "ListMarker:'-' Space:' ' Text:'x'"},
        {"...", "Shorthand:'...'"},
        {"~", "Shorthand:'~'"},
        {"a_b", "Text:'a' Text:'_b'"},
        {"2*3", "Text:'2' Text:'*3'"},
        {"_a_", "Underscore:'_' Text:'a' Underscore:'_'"},
        {"\u4e2d_\u6587_", "Text:'\u4e2d' Underscore:'_' Text:'\u6587' Underscore:'_'"},
        {"@ref.", "RefMarker:'@ref' Text:'.'"},
        {"see@fig", "Text:'see' RefMarker:'@fig'"},
        {"a@", "Text:'a@'"},
        {"<sec:a.b>", "Label:'<sec:a.b>'"},
        {"== Title", "HeadingMarker:'==' Space:' ' Text:'Title'"},
        {"==x", "Text:'==x'"},
        {"+ a", "EnumMarker:'+' Space:' ' Text:'a'"},
        {"/ a", "TermMarker:'/' Space:' ' Text:'a'"},
        {"a/b c", "Text:'a/b c'"},
        {"a //c", "Text:'a' Space:' ' LineComment:'//c'"},
        {"\"q\" 'q'", "SmartQuote:'\"' Text:'q' SmartQuote:'\"' Space:' ' SmartQuote:''' Text:'q' SmartQuote:'''"},
        {"$x$", "Dollar:'$' Text:'x' Dollar:'$'"},
        {"[a]: ", "LeftBracket:'[' Text:'a' RightBracket:']' Colon:':' Space:' '"},
        {"hello http://x.org/a(b)c.", "Text:'hello ' Link:'http://x.org/a(b)c' Text:'.'"},
        // Words go on over spaces before letters and digits and over an 'h' that starts no link.
        {"the htt ht 4 h\u00e9 \u00e9h", "Text:'the htt ht 4 h\u00e9 \u00e9h'"},
        {"with https://a.b", "Text:'with ' Link:'https://a.b'"},
        {"a *", "Text:'a' Space:' ' Star:'*'"},
        {"https://x/(]", "Link:'https://x/(' RightBracket:']'"},
        {"a\u00a0b", "Text:'a' Text:'\u00a0b'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.text, LexMode::Markup), c.expected) << c.text;
}

// Math mode splits letters and operators by rules of its own, and a blank line is plain space
// here.
TEST(Lexer, MathTokens)
{
    struct Case { std::string text; std::string expected; };
    // Names of several letters join over dots into nested field accesses, while "a.b" stays three
    // tokens because a is a single letter. The longest operator wins, so "<==>" is one token. A
    // dot joins a number only if a digit follows. An e with a combining accent is two code points
    // and becomes an identifier, unlike the single x. An emoji with its skin tone stays one token.
    const Case cases[] = {
        {"ab.cd.e", "FieldAccess(FieldAccess(MathIdent:'ab' Dot:'.' Ident:'cd') Dot:'.' Ident:'e')"},
        {"a.b", "MathText:'a' Dot:'.' MathText:'b'"},
        {"x_1", "MathText:'x' Underscore:'_' MathText:'1'"},
        {"12.5", "MathText:'12.5'"},
        {"12.", "MathText:'12' Dot:'.'"},
        {"<==> <=> <= <", "MathShorthand:'<==>' Space:' ' MathShorthand:'<=>' Space:' ' MathShorthand:'<=' Space:' ' MathText:'<'"},
        {"->> - * ~", "MathShorthand:'->>' Space:' ' MathShorthand:'-' Space:' ' MathShorthand:'*' Space:' ' MathShorthand:'~'"},
        {"e\u0301", "MathIdent:'e\u0301'"},
        {"\U0001F44D\U0001F3FD", "Text:'\U0001F44D\U0001F3FD'"},
        {"()", "MathText:'(' RightParen:')'"},
        {"`", "MathText:'`'"},
        {"\"a\\\"b\"", "Str:'\"a\\\"b\"'"},
        {"\u221ax & '", "Root:'\u221a' MathText:'x' Space:' ' MathAlignPoint:'&' Space:' ' Prime:'''"},
        {"a\n\nb", "MathText:'a' Space:'\n\n' MathText:'b'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.text, LexMode::Math), c.expected) << c.text;
}

// Numbers, keywords and operators in code, where a dot can belong to a number, a field access or a
// spread.
TEST(Lexer, CodeTokens)
{
    struct Case { std::string text; std::string expected; };
    // The text after the dot decides: "1." is a float, "1..3" keeps both integers whole, and
    // "1.abs" is an access on an integer. An integer above the 64-bit maximum becomes a float.
    // After a single dot a keyword is an ordinary identifier, after two dots it is a keyword
    // again. The minus sign U+2212 works like the hyphen, also in front of an equals sign.
    const Case cases[] = {
        {"1.5 .5 1e3 1E-3 1.", "Float:'1.5' Space:' ' Float:'.5' Space:' ' Float:'1e3' Space:' ' Float:'1E-3' Space:' ' Float:'1.'"},
        {"1..3", "Int:'1' Dots:'..' Int:'3'"},
        {"1.abs", "Int:'1' Dot:'.' Ident:'abs'"},
        {"9223372036854775807", "Int:'9223372036854775807'"},
        {"9223372036854775808", "Float:'9223372036854775808'"},
        {"2em 10% 1.5fr 90deg", "Numeric:'2em' Space:' ' Numeric:'10%' Space:' ' Numeric:'1.5fr' Space:' ' Numeric:'90deg'"},
        {"x.let x..let", "Ident:'x' Dot:'.' Ident:'let' Space:' ' Ident:'x' Dots:'..' Let:'let'"},
        {"@in (none", "Error:'@' Ident:'in' Space:' ' LeftParen:'(' None:'none'"},
        {"_ _a a-b", "Underscore:'_' Space:' ' Ident:'_a' Space:' ' Ident:'a-b'"},
        {"=> == = != < <= > >= += -= *= /=",
         "Arrow:'=>' Space:' ' EqEq:'==' Space:' ' Eq:'=' Space:' ' ExclEq:'!=' Space:' ' Lt:'<' Space:' ' LtEq:'<=' Space:' ' "
         "Gt:'>' Space:' ' GtEq:'>=' Space:' ' PlusEq:'+=' Space:' ' HyphEq:'-=' Space:' ' StarEq:'*=' Space:' ' SlashEq:'/='"},
        {"\u2212x \u2212=", "Minus:'\u2212' Ident:'x' Space:' ' HyphEq:'\u2212='"},
        {"true false auto", "Bool:'true' Space:' ' Bool:'false' Space:' ' Auto:'auto'"},
        {"\"a\\\"b\" \"a\\\\\"", "Str:'\"a\\\"b\"' Space:' ' Str:'\"a\\\\\"'"},
        {"<lbl> $ , ; :", "Label:'<lbl>' Space:' ' Dollar:'$' Space:' ' Comma:',' Space:' ' Semicolon:';' Space:' ' Colon:':'"},
        {"`r`", "Raw(RawDelim:'`' Text:'r' RawDelim:'`')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.text, LexMode::Code), c.expected) << c.text;
}

// An error token keeps the text it covers, so nothing is lost from the source, and carries a
// message with optional hints.
TEST(Lexer, ErrorTokensCarryMessagesAndHints)
{
    // In "2ex" the e is taken as the start of an exponent, so the number "2e" is reported and x is
    // left for the hint. A based number with a real unit gets a decimal suggestion: 0b101pt gives
    // 5pt and 0xff% gives 255%. With an unknown unit, as in 0b1zz, the hint names the suffix
    // instead. Base prefixes are lower case, so in "0X1F" everything after the 0 counts as a
    // suffix.
    const ErrorCase cases[] = {
        {"*/", LexMode::Markup, "*/", "unexpected end of block comment",
         {"consider escaping the `*` with a backslash or opening the block comment with `/*`"}},
        {"``` x", LexMode::Markup, "``` x", "unclosed raw text", {}},
        {"\\u{12", LexMode::Markup, "\\u{12", "unclosed Unicode escape sequence", {}},
        {"\\u{D800}", LexMode::Math, "\\u{D800}", "invalid Unicode codepoint: D800", {}},
        {"\\u{}", LexMode::Markup, "\\u{}", "invalid Unicode codepoint: ", {}},
        {"\\u{110000}", LexMode::Markup, "\\u{110000}", "invalid Unicode codepoint: 110000", {}},
        {"<name", LexMode::Markup, "<name", "unclosed label", {}},
        {"http://x/(a", LexMode::Markup, "http://x/(a",
         "automatic links cannot contain unbalanced brackets, use the `link` function instead", {}},
        {"\"abc", LexMode::Code, "\"abc", "unclosed string", {}},
        {"#", LexMode::Code, "#", "the character `#` is not valid in code", {}},
        {"?", LexMode::Code, "?", "the character `?` is not valid in code", {}},
        {"1e", LexMode::Code, "1e", "invalid floating point number: 1e", {}},
        {"2pc", LexMode::Code, "2pc", "invalid number suffix: pc", {}},
        {"2ex", LexMode::Code, "2ex", "invalid floating point number: 2e", {"invalid number suffix: x"}},
        {"0b102", LexMode::Code, "0b102", "invalid binary number: 0b102", {}},
        {"0x", LexMode::Code, "0x", "invalid hexadecimal number: 0x", {}},
        {"0o9", LexMode::Code, "0o9", "invalid octal number: 0o9", {}},
        {"0b101pt", LexMode::Code, "0b101pt", "binary numbers cannot have a suffix", {"try using a decimal number: 5pt"}},
        {"0xffpt", LexMode::Code, "0xffpt", "invalid hexadecimal number: 0xffpt", {}},
        {"0xff%", LexMode::Code, "0xff%", "hexadecimal numbers cannot have a suffix", {"try using a decimal number: 255%"}},
        {"0b1zz", LexMode::Code, "0b1zz", "binary numbers cannot have a suffix", {"invalid number suffix: zz"}},
        {"0X1F", LexMode::Code, "0X1F", "invalid number suffix: X1F", {}},
    };
    for (const auto& c : cases) {
        SourceLexer lexer(c.text, c.mode);
        // Only the first token is looked at; what the lexer does after the error is not checked
        // here.
        auto token = lexer.next();
        SCOPED_TRACE(c.text);
        ASSERT_EQ(token.kind, SyntaxKind::Error);
        // Asserted because node_error() is dereferenced below.
        ASSERT_TRUE(token.node.is_error());
        EXPECT_EQ(token.node.text(), c.covered);
        EXPECT_EQ(token.node.node_error()->message.view(), c.message);
        std::vector<std::string> hints;
        for (const auto& h : token.node.node_error()->hints)
            hints.push_back(h.str());
        EXPECT_EQ(hints, c.hints);
    }
}

// These probes try to read an argument from a given offset. They must leave the cursor alone when
// the text does not fit, so that the caller can lex it in the ordinary way.
TEST(Lexer, MathArgumentProbes)
{
    struct Case { std::string text; bool named; std::string result; };
    // The colon must stand by itself. In "a:=b" and "a::=b" it belongs to a longer operator, so
    // neither a is an argument name.
    const Case named[] = {
        {"delim: x", true, "delim"}, {"a-b_c: x", true, "a-b_c"}, {"a:=b", false, ""}, {"a::=b", false, ""},
        {"a b", false, ""},
    };
    for (const auto& c : named) {
        SourceLexer lexer(c.text, LexMode::Math);
        (void)lexer.next();
        // The first token has already moved the cursor, so this is not 0. A probe that fails must
        // bring it back here and not to the offset it was given.
        auto before = lexer.cursor();
        auto node = lexer.math_named_arg(0);
        EXPECT_EQ(node.has_value(), c.named) << c.text;
        if (node) {
            EXPECT_EQ(node->kind(), SyntaxKind::Ident);
            EXPECT_EQ(node->text(), c.result);
            // On success the cursor stands right after the name, with the colon still to be lexed.
            EXPECT_EQ(lexer.cursor(), c.result.size());
        } else {
            EXPECT_EQ(lexer.cursor(), before);
        }
    }
    // A lone underscore before a colon does give a node, but an error node, so having a value does
    // not mean that a usable name was found.
    SourceLexer underscore("_: x", LexMode::Math);
    auto error = underscore.math_named_arg(0);
    ASSERT_TRUE(error && error->is_error());
    EXPECT_EQ(error->node_error()->message, "expected identifier, found underscore");

    // Two dots are a spread only if something follows them directly. A space, a third dot or the
    // end of the text rules it out, and the cursor then stays at 0.
    for (auto [text, ok] : std::initializer_list<std::pair<std::string_view, bool>>{
             {"..x", true}, {".. x", false}, {"...", false}, {"..", false}}) {
        SourceLexer lexer(text, LexMode::Math);
        auto node = lexer.math_spread_arg(0);
        EXPECT_EQ(node.has_value(), ok) << text;
        if (node)
            EXPECT_EQ(node->kind(), SyntaxKind::Dots);
        else
            EXPECT_EQ(lexer.cursor(), 0u);
    }
}

// Helpers that can be checked without lexing, followed by the column lookup.
TEST(Lexer, FreeFunctions)
{
    // Gives the length of the link and whether its brackets are balanced. "x/a(b)c." loses its
    // final dot and gives 7. A closing bracket of the wrong kind ends the link before it, giving 3
    // with the flag still true, while a bracket left open to the end gives false.
    EXPECT_EQ(link_prefix_balanced("x/a(b)c."), (std::pair<std::size_t, bool>{7, true}));
    EXPECT_EQ(link_prefix_balanced("x/(]"), (std::pair<std::size_t, bool>{3, true}));
    EXPECT_EQ(link_prefix_balanced("x/(a"), (std::pair<std::size_t, bool>{4, false}));
    EXPECT_EQ(link_prefix_balanced("a.b!?,"), (std::pair<std::size_t, bool>{3, true}));

    using Lines = std::vector<std::string_view>;
    // \r\n is one break, and a lone \r and U+2028 break lines too. There is always one line more
    // than there are breaks, so an empty text gives one empty line and a final break adds an empty
    // last line.
    EXPECT_EQ(lexer_split_lines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(lexer_split_lines(""), (Lines{""}));
    EXPECT_EQ(lexer_split_lines("a\n"), (Lines{"a", ""}));
    EXPECT_EQ(lexer_split_lines("a\u2028b\rc"), (Lines{"a", "b", "c"}));

    // Dots and colons may stand inside a label name; spaces may not, and the name must not be
    // empty.
    EXPECT_TRUE(is_valid_label_name("sec:intro.1"));
    EXPECT_FALSE(is_valid_label_name(""));
    EXPECT_FALSE(is_valid_label_name("a b"));

    // The second line starts at byte 3 and its third character takes bytes 5 and 6. Offset 7
    // therefore has three characters before it, offset 6 falls back to 5 and gives 2, and offset
    // 100 is cut to the end of the text and gives 4.
    SourceLexer lexer("ab\ncd\u00e9f", LexMode::Markup);
    // The line break still belongs to the line it ends; the column starts again at 0 only after
    // it.
    EXPECT_EQ(lexer.column(2), 2u);
    EXPECT_EQ(lexer.column(3), 0u);
    EXPECT_EQ(lexer.column(7), 3u) << "columns count characters, not bytes";
    EXPECT_EQ(lexer.column(6), 2u) << "an offset inside a character moves back";
    EXPECT_EQ(lexer.column(100), 4u);
    EXPECT_EQ(lexer.column(1), 1u);
}
