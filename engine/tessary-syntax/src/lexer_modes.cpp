/*
 * Reads one token at a time for math and for code. Both dispatchers get the token's start offset
 * and its first character, which m_cursor has already passed; the helpers move m_cursor on, and
 * the token is the text between start and m_cursor. A plain token is reported by its kind alone,
 * while a math identifier with its fields is built as a tree and left in m_own_node. The two
 * argument probes instead read again from an earlier start: they return a node with the cursor
 * behind it, or put the cursor back and return nothing.
 */
#include "tessary/syntax/lexer.hpp"

#include "char_classes.hpp"

#include <fmt/core.h>

#include <array>
#include <charconv>
#include <cstdlib>

// The token rules of math mode and code mode, and the math argument probes.

namespace tessary::syntax {

using namespace chars;
using unicode::decode_at;

namespace {

// Longest first within each first character, so the first match is the longest one.
constexpr std::array<std::string_view, 38> math_shorthands = {
    "->>", "-->", "->", "-",   "::=", ":=",  "!=",  "...", "[|",  "<==>", "<-->", "<--", "<-<",
    "<->", "<<-", "<<<", "<=>", "<==", "<~~", "<=",  "<<",  "<-",  "<~",   "==>",  "=>",  "=:",
    ">->", ">>>", ">=",  ">>",  "|->", "|=>", "|]",  "||",  "~~>", "~>",   "~",    "*",
};

// The shorthands that start with each ASCII character: a run of the table above, which
// keeps those of one first character together.
struct ShorthandRange {
    std::uint8_t first = 0;
    std::uint8_t count = 0;
};

// The index is stored only while count is still 0, so later entries of the same character just
// lengthen the run: '-' gets first 0 and count 4, '=' gets first 23 and count 3.
constexpr std::array<ShorthandRange, 128> shorthand_first = [] {
    std::array<ShorthandRange, 128> table{};
    for (std::size_t i = 0; i < math_shorthands.size(); ++i) {
        auto& range = table[static_cast<unsigned char>(math_shorthands[i][0])];
        if (range.count == 0)
            range.first = static_cast<std::uint8_t>(i);
        ++range.count;
    }
    return table;
}();

// An entry added away from its group would stretch that group's run over entries of other
// characters, which stops the build here. The longest-first order inside a group is not tested:
// with "->" placed ahead of "->>", the longer one could never match.
static_assert([] {
    for (std::size_t i = 0; i < 128; ++i)
        for (std::size_t k = shorthand_first[i].first; k < shorthand_first[i].first + shorthand_first[i].count; ++k)
            if (static_cast<unsigned char>(math_shorthands[k][0]) != i)
                return false;
    return true;
}(), "the shorthands of one first character stand together");

// starts_with for the few bytes of a shorthand or keyword, without a library call.
[[nodiscard]] constexpr bool starts_with_short(std::string_view text, std::string_view prefix) noexcept
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

struct Keyword {
    std::string_view text;
    SyntaxKind kind;
};

constexpr std::array<Keyword, 22> keywords = {{
    {"none", SyntaxKind::None},       {"auto", SyntaxKind::Auto},     {"true", SyntaxKind::Bool},
    {"false", SyntaxKind::Bool},      {"not", SyntaxKind::Not},       {"and", SyntaxKind::And},
    {"or", SyntaxKind::Or},           {"let", SyntaxKind::Let},       {"set", SyntaxKind::Set},
    {"show", SyntaxKind::Show},       {"context", SyntaxKind::Context}, {"if", SyntaxKind::If},
    {"else", SyntaxKind::Else},       {"for", SyntaxKind::For},       {"in", SyntaxKind::In},
    {"while", SyntaxKind::While},     {"break", SyntaxKind::Break},   {"continue", SyntaxKind::Continue},
    {"return", SyntaxKind::Return},   {"import", SyntaxKind::Import}, {"include", SyntaxKind::Include},
    {"as", SyntaxKind::As},
}};

// The suffix scan in number() takes ASCII letters, digits and '%', so a unit with any other
// character would never match here.
constexpr std::array<std::string_view, 9> units = {"pt", "mm", "cm", "in", "deg", "rad", "em", "fr", "%"};

bool is_unit(std::string_view suffix)
{
    for (auto unit : units)
        if (unit == suffix)
            return true;
    return false;
}

} // namespace

// --- math ---

SyntaxKind SourceLexer::math(std::size_t start, char32_t c)
{
    if (c == '\\')
        return escape();
    if (c == '"')
        return string();

    // Every shorthand starts with one of a few characters; most math tokens start with
    // none of them, and the rest compare only the shorthands of their first character.
    if (c < 0x80 && shorthand_first[c].count > 0) {
        std::string_view rest = m_text.substr(start);
        const ShorthandRange range = shorthand_first[c];
        for (std::size_t i = range.first; i < range.first + range.count; ++i) {
            const std::string_view shorthand = math_shorthands[i];
            if (starts_with_short(rest, shorthand)) {
                // Counted from start, since the cursor already stands behind the first character.
                m_cursor = start + shorthand.size();
                return SyntaxKind::MathShorthand;
            }
        }
    }

    // A '.' gets here only when "..." did not match above. A lone '!' or '=' has no case and runs
    // on to the grapheme step at the end.
    switch (c) {
    case '.': return SyntaxKind::Dot;
    case ',': return SyntaxKind::Comma;
    case ';': return SyntaxKind::Semicolon;
    case ')': return SyntaxKind::RightParen;
    case '#': return SyntaxKind::Hash;
    case '_': return SyntaxKind::Underscore;
    case '$': return SyntaxKind::Dollar;
    case '/': return SyntaxKind::Slash;
    case '^': return SyntaxKind::Hat;
    case '\'': return SyntaxKind::Prime;
    case '&': return SyntaxKind::MathAlignPoint;
    case 0x221A:
    case 0x221B:
    case 0x221C: return SyntaxKind::Root;
    default: break;
    }

    // A single letter does not match here and ends up as MathText below. The finished node is kept
    // because a kind alone could not carry the nested field accesses.
    if (auto node = math_ident_or_field(start, c)) {
        auto kind = node->kind();
        m_own_node = std::move(node);
        return kind;
    }

    if (unicode::is_numeric(c)) {
        eat_while(unicode::is_numeric);
        // The dot joins the number only when a numeric character follows: "3.14" is one token,
        // while "3." leaves the dot for the next one.
        if (peek() == '.' && !done() && unicode::is_numeric(peek_second())) {
            eat();
            eat_while(unicode::is_numeric);
        }
        return SyntaxKind::MathText;
    }
    // Tells a lone character from one that carries more code points: '=' followed by the combining
    // U+0338 moves the cursor past one and gives Text, a plain '=' gives MathText.
    std::size_t one = m_cursor;
    m_cursor = unicode::grapheme_end(m_text, start);
    return m_cursor > one ? SyntaxKind::Text : SyntaxKind::MathText;
}

// The head needs at least two characters, a start and a continuation, whereas a field name may be
// a single one.
std::optional<SyntaxNode> SourceLexer::math_ident_or_field(std::size_t start, char32_t c)
{
    if (!is_math_id_start(c) || done() || !is_math_id_continue(peek()))
        return std::nullopt;
    eat_while(is_math_id_continue);
    SyntaxNode node = SyntaxNode::leaf(SyntaxKind::MathIdent, shared_from(start));
    while (peek() == '.' && !done() && is_math_id_start(peek_second())) {
        std::size_t dot = m_cursor;
        eat();
        std::size_t name = m_cursor;
        eat();
        eat_while(is_math_id_continue);
        // The node so far becomes the first child, so accesses nest to the left: in "ab.c.d" the
        // outer node holds the access "ab.c", a dot and "d".
        node = SyntaxNode::inner(SyntaxKind::FieldAccess,
                                 {std::move(node), SyntaxNode::leaf(SyntaxKind::Dot, slice(dot, dot + 1)),
                                  SyntaxNode::leaf(SyntaxKind::Ident, shared_from(name))});
    }
    return node;
}

// Reads a name again under the identifier rules of code, which differ from the math tokens. On
// success the cursor stays between the name and its colon, and math_args relies on that to measure
// the name; on failure it returns to where it was.
std::optional<SyntaxNode> SourceLexer::math_named_arg(std::size_t start)
{
    std::size_t saved = m_cursor;
    jump(start);
    if (!done() && is_id_start(peek())) {
        eat();
        eat_while(is_id_continue);
        // The colon must follow at once. ":=" and "::=" are math shorthands, so "x:=1" is an
        // expression and no named argument.
        if (at(":") && !at(":=") && !at("::=")) {
            std::string_view name = from(start);
            note_furthest();
            // An underscore still counts as a name, but as an error node, so the caller goes on
            // and parses the value after the colon.
            if (name == "_") {
                NodeError error{Span::detached(), "expected identifier, found underscore", {}};
                return SyntaxNode::error(std::move(error), name);
            }
            return SyntaxNode::leaf(SyntaxKind::Ident, shared_from(start));
        }
    }
    note_furthest();
    jump(saved);
    return std::nullopt;
}

std::optional<SyntaxNode> SourceLexer::math_spread_arg(std::size_t start)
{
    std::size_t saved = m_cursor;
    jump(start);
    // "..x" is a spread; ".. x", dots at the end and a third dot are not.
    const bool spread = eat_if("..") && !space_or_end() && peek() != '.';
    note_furthest();
    if (spread)
        return SyntaxNode::leaf(SyntaxKind::Dots, "..");
    jump(saved);
    return std::nullopt;
}

// --- code ---

SyntaxKind SourceLexer::code(std::size_t start, char32_t c)
{
    // What follows '<' decides: "<b" starts a label, "< b" is a comparison.
    if (c == '<' && !done() && is_id_continue(peek()))
        return label();
    // Has to run before the switch, which would turn the '.' of ".5" into a Dot.
    if (is_ascii_digit(c) || (c == '.' && !done() && is_ascii_digit(peek())))
        return number(start, c);
    switch (c) {
    case '"': return string();
    case '=':
        if (eat_if(U'>'))
            return SyntaxKind::Arrow;
        if (eat_if(U'='))
            return SyntaxKind::EqEq;
        return SyntaxKind::Eq;
    // A '!' without '=' is no operator in code and leaves the switch for the error below.
    case '!':
        if (eat_if(U'='))
            return SyntaxKind::ExclEq;
        break;
    case '<': return eat_if(U'=') ? SyntaxKind::LtEq : SyntaxKind::Lt;
    case '>': return eat_if(U'=') ? SyntaxKind::GtEq : SyntaxKind::Gt;
    case '+': return eat_if(U'=') ? SyntaxKind::PlusEq : SyntaxKind::Plus;
    case '-':
    case 0x2212: return eat_if(U'=') ? SyntaxKind::HyphEq : SyntaxKind::Minus;
    case '*': return eat_if(U'=') ? SyntaxKind::StarEq : SyntaxKind::Star;
    case '/': return eat_if(U'=') ? SyntaxKind::SlashEq : SyntaxKind::Slash;
    case '.': return eat_if(U'.') ? SyntaxKind::Dots : SyntaxKind::Dot;
    case '{': return SyntaxKind::LeftBrace;
    case '}': return SyntaxKind::RightBrace;
    case '[': return SyntaxKind::LeftBracket;
    case ']': return SyntaxKind::RightBracket;
    case '(': return SyntaxKind::LeftParen;
    case ')': return SyntaxKind::RightParen;
    case '$': return SyntaxKind::Dollar;
    case ',': return SyntaxKind::Comma;
    case ';': return SyntaxKind::Semicolon;
    case ':': return SyntaxKind::Colon;
    default:
        if (is_id_start(c))
            return ident(start);
        break;
    }
    return error(fmt::format("the character `{}` is not valid in code", from(start)));
}

SyntaxKind SourceLexer::ident(std::size_t start)
{
    eat_while(is_id_continue);
    std::string_view text = from(start);
    // After a single '.' or an '@' a keyword is a field or a reference name.
    std::string_view before = m_text.substr(0, start);
    // Two dots are a spread, not a field access, so "..none" keeps its keyword while "a.none"
    // yields an Ident.
    bool keywords_count = !(before.ends_with('.') || before.ends_with('@')) || before.ends_with("..");
    // Eight is the length of "continue", the longest keyword; a longer one in the table needs a
    // higher limit.
    if (keywords_count && text.size() <= 8)
        for (const auto& keyword : keywords)
            if (keyword.text.size() == text.size() && keyword.text[0] == text[0] && starts_with_short(text, keyword.text))
                return keyword.kind;
    return text == "_" ? SyntaxKind::Underscore : SyntaxKind::Ident;
}

// Takes the whole literal first, bad digits and suffix included, and judges it afterwards, so a
// malformed number becomes one error token instead of several odd ones.
SyntaxKind SourceLexer::number(std::size_t start, char32_t c)
{
    int base = 10;
    if (c == '0') {
        if (eat_if(U'b'))
            base = 2;
        else if (eat_if(U'o'))
            base = 8;
        else if (eat_if(U'x'))
            base = 16;
    }
    // Digits are taken more widely than the base allows: "0b12" stays together and fails in
    // from_chars. For base 16 letters are digits too, so "0x1pt" is an invalid number and not a 1
    // with a unit.
    if (base == 16)
        eat_while(is_ascii_alnum);
    else
        eat_while(is_ascii_digit);

    bool is_float = false;
    bool missing_exponent = false;
    if (base == 10) {
        // A leading '.' was consumed as c. Otherwise a dot is left alone when it starts ".." or
        // when an identifier follows, so "1..2" and "1.abs" both begin with the integer 1, while
        // "1." is a float.
        if (c == '.') {
            is_float = true;
        } else if (!at("..") && !is_id_start(peek_second()) && eat_if(U'.')) {
            eat_while(is_ascii_digit);
            is_float = true;
        }
        // "2em" is a length, so its 'e' must not open an exponent. "2ex" does open one, without
        // digits, and is reported both for the number "2e" and for the suffix "x".
        if (!at("em") && (eat_if(U'e') || eat_if(U'E'))) {
            if (!eat_if(U'+'))
                eat_if(U'-');
            std::size_t exponent = m_cursor;
            eat_while(is_ascii_digit);
            missing_exponent = m_cursor == exponent;
            is_float = true;
        }
    }

    // Must be taken before the suffix is read, as from() runs up to the cursor.
    std::string_view number = from(start);
    std::size_t suffix_start = m_cursor;
    eat_while([](char32_t x) { return is_ascii_alnum(x) || x == '%'; });
    std::string_view suffix = from(suffix_start);

    std::optional<std::string> suffix_error;
    if (!suffix.empty() && !is_unit(suffix))
        suffix_error = fmt::format("invalid number suffix: {}", suffix);

    std::optional<std::string> number_error;
    if (is_float) {
        if (missing_exponent)
            number_error = fmt::format("invalid floating point number: {}", number);
    } else if (base != 10) {
        std::string_view name = base == 2 ? "binary" : base == 8 ? "octal" : "hexadecimal";
        std::string_view digits = number.substr(2);
        std::int64_t value = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        // from_chars stops quietly at the first bad digit, so only a stop at the very end counts.
        // This also rejects a bare "0x" and values beyond 64 bits.
        bool ok = !digits.empty() && ec == std::errc() && ptr == digits.data() + digits.size();
        if (!ok) {
            number_error = fmt::format("invalid {} number: {}", name, number);
        } else if (!suffix.empty()) {
            // The value is known here, so the hint can offer a decimal form: "0o10pt" suggests
            // "8pt".
            number_error = fmt::format("{} numbers cannot have a suffix", name);
            if (is_unit(suffix))
                suffix_error = fmt::format("try using a decimal number: {}{}", value, suffix);
        }
    } else {
        std::int64_t value = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        // Too large for an integer: the text is still a valid float.
        if (ec != std::errc() || ptr != number.data() + number.size())
            is_float = true;
    }

    // With both faults the number gives the message and the suffix text goes along as the second
    // argument.
    if (number_error && suffix_error)
        return error(*number_error, {*suffix_error});
    if (number_error)
        return error(*number_error);
    if (suffix_error)
        return error(*suffix_error);
    // Only a decimal number with a known unit gets this far with a suffix.
    if (!suffix.empty())
        return SyntaxKind::Numeric;
    return is_float ? SyntaxKind::Float : SyntaxKind::Int;
}

} // namespace tessary::syntax
