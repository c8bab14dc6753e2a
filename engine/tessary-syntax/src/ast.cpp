/*
 * Reads meaning out of an untyped syntax tree: the typed views scan the direct children of the
 * node they point to and wrap what they find in another view. Children are picked by kind, by
 * whether they cast to an expression or pattern, or by their place relative to a token such as a
 * colon. A required child that is missing is replaced by a shared empty placeholder, while an
 * optional one gives nullopt, so accessors also work on trees that hold syntax errors. Leaf views
 * decode their text into numbers, characters and strings, with a fallback value when it does not
 * parse.
 */
#include "tessary/syntax/ast.hpp"

#include "tessary/syntax/lexer.hpp"
#include "tessary/syntax/package.hpp"
#include "tessary/utils/utf8_encode.hpp"
#include "unicode.hpp"

#include <array>
#include <charconv>
#include <utility>

namespace tessary::syntax::ast {
namespace {

using K = SyntaxKind;

// --- child searches ---

template <typename P>
const SyntaxNode* first_child(const SyntaxNode& node, P pred) noexcept
{
    // The result points into the node's own children, so it is valid only as long as the tree is.
    for (const auto& child : node.children())
        if (pred(child))
            return &child;
    return nullptr;
}

template <typename P>
const SyntaxNode* last_child(const SyntaxNode& node, P pred) noexcept
{
    // Walks from the back, so the child nearest the end wins; accessors use this for bodies and
    // right-hand sides.
    auto children = node.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (pred(*it))
            return &*it;
    return nullptr;
}

auto of_kind(SyntaxKind kind)
{
    // Error nodes never match, whatever kind is asked for. The kind is captured by value, so the
    // predicate can outlive this call.
    return [kind](const SyntaxNode& child) { return !child.is_error() && child.kind() == kind; };
}

// Tokens such as commas, colons, operators and Space do not cast, so the expression searches step
// over them without naming them.
bool casts(const SyntaxNode& child) noexcept { return expr_from_node(child).has_value(); }
bool casts_pattern(const SyntaxNode& child) noexcept { return pattern_from_node(child).has_value(); }

const SyntaxNode& child_or_placeholder(const SyntaxNode* child, SyntaxKind kind)
{
    // Both outcomes are references that outlive the call: the child belongs to the tree, and the
    // placeholder to a static table.
    return child ? *child : placeholder_of(kind);
}

const SyntaxNode& first_of_kind(const SyntaxNode& node, SyntaxKind kind)
{
    return child_or_placeholder(first_child(node, of_kind(kind)), kind);
}

const SyntaxNode& last_of_kind(const SyntaxNode& node, SyntaxKind kind)
{
    return child_or_placeholder(last_child(node, of_kind(kind)), kind);
}

std::optional<Expr> first_expr_opt(const SyntaxNode& node) noexcept
{
    // Unlike first_expr, this keeps "no expression" apart from a written `none`.
    if (const auto* child = first_child(node, casts))
        return Expr(*child);
    return std::nullopt;
}

std::optional<Expr> last_expr_opt(const SyntaxNode& node) noexcept
{
    if (const auto* child = last_child(node, casts))
        return Expr(*child);
    return std::nullopt;
}

// The default is made only when no child casts: these run for every operand evaluated.
Expr first_expr(const SyntaxNode& node)
{
    if (const auto* child = first_child(node, casts))
        return Expr(*child);
    return Expr::default_expr();
}
Expr last_expr(const SyntaxNode& node)
{
    if (const auto* child = last_child(node, casts))
        return Expr(*child);
    return Expr::default_expr();
}

// The n-th child that casts (n counts from 1).
std::optional<Expr> nth_expr(const SyntaxNode& node, std::size_t n) noexcept
{
    // The countdown runs only for children that cast, because && skips --n for the rest. In `if c
    // {a} else {b}` the condition is 1, the first block 2 and the else block 3.
    for (const auto& child : node.children())
        if (casts(child) && --n == 0)
            return Expr(child);
    return std::nullopt;
}

// The first expression after the first child of the kind.
std::optional<Expr> expr_after(const SyntaxNode& node, SyntaxKind kind) noexcept
{
    // The marker itself is never tested as an expression: the round that finds it continues with
    // the next child. For `x_a^b` the search after Hat gives b and the one after Underscore gives
    // a. Without the marker the result is none.
    bool seen = false;
    for (const auto& child : node.children()) {
        if (!seen) {
            seen = of_kind(kind)(child);
            continue;
        }
        if (casts(child))
            return Expr(child);
    }
    return std::nullopt;
}

Pattern first_pattern(const SyntaxNode& node)
{
    // casts_pattern has already accepted the child, so the second conversion holds a value and can
    // be dereferenced.
    if (const auto* child = first_child(node, casts_pattern))
        return *pattern_from_node(*child);
    return Pattern::default_pattern();
}

Pattern last_pattern(const SyntaxNode& node)
{
    // Taking the last one matters for a named pair, where the key before the colon is an Ident and
    // would itself count as a pattern.
    if (const auto* child = last_child(node, casts_pattern))
        return *pattern_from_node(*child);
    return Pattern::default_pattern();
}

// --- number texts ---

bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }

int hex_digit(char c) noexcept
{
    // Accepts both letter cases and returns -1 for anything else; parse_int then refuses digits
    // that are too large for its base.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A signed 64-bit number in the base; none for no digits, another character or overflow.
std::optional<std::int64_t> parse_int(std::string_view digits, int base) noexcept
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        int d = hex_digit(c);
        if (d < 0 || d >= base)
            return std::nullopt;
        // Tested before multiplying, so value never passes INT64_MAX. In base 10 with value
        // 922337203685477580, the digit 7 still fits and gives INT64_MAX, while 8 lowers the limit
        // to 922337203685477579 and the text is refused.
        if (value > (static_cast<std::uint64_t>(INT64_MAX) - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    return static_cast<std::int64_t>(value);
}

// The run of hexadecimal digits at the start of text as a scalar value; none when the run
// is empty, overflows 32 bits or is no Unicode scalar value. len receives the run's length.
std::optional<char32_t> hex_scalar(std::string_view text, std::size_t& len) noexcept
{
    len = 0;
    std::uint64_t value = 0;
    bool overflow = false;
    // The loop goes on after an overflow so that len covers the whole run of digits;
    // decode_str_literal uses it to find the end of the escape.
    while (len < text.size() && hex_digit(text[len]) >= 0) {
        value = value * 16 + static_cast<std::uint64_t>(hex_digit(text[len]));
        // Once set, the flag stays set. A 1 followed by sixteen zeros wraps the 64-bit value back
        // to 0, which would otherwise pass as U+0000.
        overflow = overflow || value > UINT32_MAX;
        ++len;
    }
    // Surrogates, U+D800 to U+DFFF, and values from 0x110000 up are not Unicode scalar values, so
    // they have no UTF-8 form.
    if (len == 0 || overflow || value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return static_cast<char32_t>(value);
}

using utils::append_utf8;

// strtod reads a prefix and depends on the locale; the whole text must be a number here.
std::optional<double> parse_float(std::string_view text) noexcept
{
    if (text.empty())
        return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping before the end means trailing characters, and those make the text no number. A
    // value out of range for a double, such as 1e400, sets ec and gives none too.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// One shorthand as it is written and the single code point it stands for.
struct ShorthandRow {
    std::string_view text;
    char32_t c;
};

// Rows are compared with the whole text, so `-` cannot match the start of `---` and the order of
// the rows does not matter.
constexpr std::array<ShorthandRow, 6> markup_shorthands = {{
    {"...", 0x2026}, {"~", 0x00A0}, {"-", 0x2212}, {"--", 0x2013}, {"---", 0x2014}, {"-?", 0x00AD},
}};

// Kept apart from the markup table because the same text can mean another character: `~` is a
// no-break space, U+00A0, in markup and the tilde operator, U+223C, in math.
constexpr std::array<ShorthandRow, 38> ast_math_shorthands = {{
    {"...", 0x2026}, {"-", 0x2212},   {"*", 0x2217},   {"~", 0x223C},    {"!=", 0x2260},  {":=", 0x2254},
    {"::=", 0x2A74}, {"=:", 0x2255},  {"<<", 0x226A},  {"<<<", 0x22D8},  {">>", 0x226B},  {">>>", 0x22D9},
    {"<=", 0x2264},  {">=", 0x2265},  {"->", 0x2192},  {"-->", 0x27F6},  {"|->", 0x21A6}, {">->", 0x21A3},
    {"->>", 0x21A0}, {"<-", 0x2190},  {"<--", 0x27F5}, {"<-<", 0x21A2},  {"<<-", 0x219E}, {"<->", 0x2194},
    {"<-->", 0x27F7}, {"~>", 0x21DD}, {"~~>", 0x27FF}, {"<~", 0x21DC},   {"<~~", 0x2B33}, {"=>", 0x21D2},
    {"|=>", 0x2907}, {"==>", 0x27F9}, {"<==", 0x27F8}, {"<=>", 0x21D4},  {"<==>", 0x27FA}, {"[|", 0x27E6},
    {"|]", 0x27E7},  {"||", 0x2016},
}};

// Returns 0 for a text that is in no row, so 0 must not be used as the character of a row.
template <std::size_t N>
char32_t lookup_shorthand(const std::array<ShorthandRow, N>& table, std::string_view text) noexcept
{
    for (const auto& row : table)
        if (row.text == text)
            return row.c;
    return 0;
}

// The last component of a path without its extension; empty when there is none.
std::string_view file_stem(std::string_view path) noexcept
{
    while (path.ends_with('/'))
        path.remove_suffix(1);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    auto name = path.substr(path.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    // Only the last extension goes: `lib/a.tar.gz` gives `a.tar`. A name whose only dot is its
    // first character, such as `.hidden`, is kept whole.
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return name;
    return name.substr(0, dot);
}

void pattern_bindings(const Pattern& pattern, std::vector<Ident>& out);

} // namespace

// --- placeholders and casts ---

const SyntaxNode& placeholder_of(SyntaxKind kind)
{
    // Built once, on first use; placeholders are empty leaves and never change.
    static const std::array<SyntaxNode, syntax_kind_count> placeholders = [] {
        // Slot i holds the placeholder of the kind with numeric value i. This covers every kind
        // because the enumerators run from 0 to syntax_kind_count - 1 without gaps.
        std::array<SyntaxNode, syntax_kind_count> all;
        for (int i = 0; i < syntax_kind_count; ++i)
            all[static_cast<std::size_t>(i)] = SyntaxNode::placeholder(static_cast<SyntaxKind>(i));
        return all;
    }();
    // The reference stays good for the rest of the program, so a view may keep pointing at it
    // after its accessor returns.
    return placeholders[static_cast<std::size_t>(kind)];
}

// A missing operand therefore reads as the literal `none` instead of making the accessor fail.
Expr Expr::default_expr() { return Expr(placeholder_of(K::None)); }

// This list decides what first_expr, last_expr and nth_expr count, so adding or removing a kind
// shifts which child the accessors pick. Named, Keyed, Spread, Underscore and Destructuring are
// left out and handled by the item and pattern casts. Space is out too, but Parbreak is in,
// although kind_is_trivia counts it as trivia.
bool is_expr_kind(SyntaxKind kind) noexcept
{
    switch (kind) {
    case K::Text: case K::Linebreak: case K::Parbreak: case K::Escape: case K::Shorthand: case K::SmartQuote:
    case K::Strong: case K::Emph: case K::Raw: case K::Link: case K::Label: case K::Ref: case K::Heading:
    case K::ListItem: case K::EnumItem: case K::TermItem: case K::Equation:
    case K::Math: case K::MathText: case K::MathIdent: case K::MathShorthand: case K::MathAlignPoint:
    case K::MathDelimited: case K::MathAttach: case K::MathPrimes: case K::MathFrac: case K::MathRoot:
    case K::Ident: case K::None: case K::Auto: case K::Bool: case K::Int: case K::Float: case K::Numeric:
    case K::Str:
    case K::CodeBlock: case K::ContentBlock: case K::Parenthesized: case K::Array: case K::Dict: case K::Unary:
    case K::Binary: case K::FieldAccess: case K::FuncCall: case K::Closure: case K::LetBinding:
    case K::DestructAssignment: case K::SetRule: case K::ShowRule: case K::Contextual: case K::Conditional:
    case K::WhileLoop: case K::ForLoop: case K::ModuleImport: case K::ModuleInclude: case K::LoopBreak:
    case K::LoopContinue: case K::FuncReturn:
        return true;
    default:
        return false;
    }
}

// The gate for expression casts: a node that is an error or of another kind gives none, and an
// accepted node is wrapped, not converted.
std::optional<Expr> expr_from_node(const SyntaxNode& node) noexcept
{
    if (node.is_error() || !is_expr_kind(node.kind()))
        return std::nullopt;
    return Expr(node);
}

std::optional<Expr> markup_expr_from_node(const SyntaxNode& node) noexcept
{
    // Markup and math keep their spaces as items of the sequence; code uses expr_from_node
    // directly, which drops them.
    if (!node.is_error() && node.kind() == K::Space)
        return Expr(node);
    return expr_from_node(node);
}

std::optional<Pattern> Pattern::from_untyped(const SyntaxNode& node) noexcept
{
    if (node.is_error())
        return std::nullopt;
    // Parenthesized has to be caught here, before the expression test below, because it is an
    // expression kind as well and would otherwise come out as Normal.
    switch (node.kind()) {
    case K::Underscore: return Pattern(Form::Placeholder, node);
    case K::Parenthesized: return Pattern(Form::Parenthesized, node);
    case K::Destructuring: return Pattern(Form::Destructuring, node);
    default: break;
    }
    // Any other expression is accepted, not just names: `a.b` gives Normal too, and
    // pattern_bindings later finds no name in it.
    if (expr_from_node(node))
        return Pattern(Form::Normal, node);
    return std::nullopt;
}

// Built on the same `none` placeholder as Expr::default_expr; it is no Ident, so it binds nothing.
Pattern Pattern::default_pattern() { return Pattern(Form::Normal, placeholder_of(K::None)); }

std::optional<Param> Param::from_untyped(const SyntaxNode& node) noexcept
{
    if (node.is_error())
        return std::nullopt;
    // The default pattern only fills the third argument for the Named and Spread forms; just the
    // Pos form carries a pattern of its own.
    if (node.kind() == K::Named)
        return Param(Form::Named, node, Pattern::default_pattern());
    if (node.kind() == K::Spread)
        return Param(Form::Spread, node, Pattern::default_pattern());
    if (auto pattern = pattern_from_node(node))
        return Param(Form::Pos, node, *pattern);
    return std::nullopt;
}

// Separators, parentheses and spaces match none of the three forms and give nullopt, which is how
// they are told apart from arguments.
std::optional<Arg> Arg::from_untyped(const SyntaxNode& node) noexcept
{
    if (node.is_error())
        return std::nullopt;
    if (node.kind() == K::Named)
        return Arg(Form::Named, node);
    if (node.kind() == K::Spread)
        return Arg(Form::Spread, node);
    if (expr_from_node(node))
        return Arg(Form::Pos, node);
    return std::nullopt;
}

std::optional<ArrayItem> ArrayItem::from_untyped(const SyntaxNode& node) noexcept
{
    if (node.is_error())
        return std::nullopt;
    // Named pairs are refused here, while Arg accepts them, because an array has no keys.
    if (node.kind() == K::Spread)
        return ArrayItem(Form::Spread, node);
    if (expr_from_node(node))
        return ArrayItem(Form::Pos, node);
    return std::nullopt;
}

std::optional<DictItem> DictItem::from_untyped(const SyntaxNode& node) noexcept
{
    if (node.is_error())
        return std::nullopt;
    // A plain expression is no dictionary item: an entry is a pair with a name, a pair with an
    // expression as key, or a spread.
    switch (node.kind()) {
    case K::Named: return DictItem(Form::Named, node);
    case K::Keyed: return DictItem(Form::Keyed, node);
    case K::Spread: return DictItem(Form::Spread, node);
    default: return std::nullopt;
    }
}

std::optional<ImportItem> ImportItem::from_untyped(const SyntaxNode& node) noexcept
{
    if (node.is_error())
        return std::nullopt;
    // The two forms wrap different nodes: Simple is the path itself, while Renamed is a node that
    // contains the path. ImportItem::path depends on this difference.
    if (node.kind() == K::ImportItemPath)
        return ImportItem(Form::Simple, node);
    if (node.kind() == K::RenamedImportItem)
        return ImportItem(Form::Renamed, node);
    return std::nullopt;
}

// --- literals ---

std::string decode_str_literal(std::string_view text)
{
    // Drops the first and last byte, the quotes, without checking what they are. A shorter text is
    // left as it is, since there is no pair to drop.
    if (text.size() >= 2)
        text = text.substr(1, text.size() - 2);
    // Most of the work below is needed only for escapes, so a text without a backslash is copied
    // at once.
    if (text.find('\\') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A backslash that is the very last character has nothing to escape and is copied like any
        // other character.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        char next = text[i + 1];
        switch (next) {
        case '"': out += '"'; i += 2; continue;
        case '\\': out += '\\'; i += 2; continue;
        case 'n': out += '\n'; i += 2; continue;
        case 'r': out += '\r'; i += 2; continue;
        case 't': out += '\t'; i += 2; continue;
        default: break;
        }
        if (next == 'u' && i + 2 < text.size() && text[i + 2] == '{') {
            std::size_t len = 0;
            auto c = hex_scalar(text.substr(i + 3), len);
            std::size_t end = i + 3 + len;
            if (end < text.size() && text[end] == '}')
                ++end;
            if (c)
                append_utf8(out, *c);
            else
                out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        // Any other escape stays as written, backslash included.
        out += '\\';
        // Steps over the backslash only; the next round copies the character after it.
        ++i;
    }
    return out;
}

std::int64_t Int::get() const noexcept
{
    auto t = text();
    int base = 10;
    // A text shorter than two characters cannot hold a prefix. `0x1F` loses its first two
    // characters and is read in base 16 as 31.
    if (t.size() >= 2) {
        auto prefix = t.substr(0, 2);
        if (prefix == "0x")
            base = 16;
        else if (prefix == "0o")
            base = 8;
        else if (prefix == "0b")
            base = 2;
        if (base != 10)
            t.remove_prefix(2);
    }
    // A number that does not fit a signed 64-bit integer, or a prefix with no digits after it,
    // gives 0.
    return parse_int(t, base).value_or(0);
}

// Text that parse_float refuses gives 0.0, so a caller cannot tell it from a written zero.
double Float::get() const noexcept { return parse_float(text()).value_or(0.0); }

NumericValue Numeric::get() const noexcept
{
    auto t = text();
    std::size_t split = t.size();
    // Searching from the end keeps an exponent in the number: in `2e3pt` the scan takes `t` and
    // `p` and stops at the 3, which leaves `2e3` as the number and `pt` as the unit.
    while (split > 0 && ((t[split - 1] >= 'a' && t[split - 1] <= 'z') || t[split - 1] == '%'))
        --split;
    auto unit_text = t.substr(split);
    // `%` has no row in the table, so it is this starting value that represents it; a suffix
    // matching no row keeps Percent as well.
    Unit unit = Unit::Percent;
    constexpr std::array<std::pair<std::string_view, Unit>, 8> units = {{
        {"pt", Unit::Pt}, {"mm", Unit::Mm}, {"cm", Unit::Cm}, {"in", Unit::In},
        {"rad", Unit::Rad}, {"deg", Unit::Deg}, {"em", Unit::Em}, {"fr", Unit::Fr},
    }};
    for (auto [name, u] : units)
        if (name == unit_text)
            unit = u;
    return {parse_float(t.substr(0, split)).value_or(0.0), unit};
}

char32_t Escape::get() const noexcept
{
    auto t = text();
    if (t.starts_with('\\'))
        t.remove_prefix(1);
    if (t.starts_with("u{")) {
        std::size_t len = 0;
        return hex_scalar(t.substr(2), len).value_or(0);
    }
    if (t.empty())
        return 0;
    // Decodes a whole code point, not a byte, so an escaped character outside ASCII comes back
    // intact.
    return unicode::decode_at(t, 0).c;
}

// Gives 0 when the text is no markup shorthand, as MathShorthand::get does for its own table.
char32_t Shorthand::get() const noexcept { return lookup_shorthand(markup_shorthands, text()); }

char32_t MathShorthand::get() const noexcept { return lookup_shorthand(ast_math_shorthands, text()); }

MathTextValue MathText::get() const noexcept
{
    auto t = text();
    if (t.empty())
        return {};
    auto first = unicode::decode_at(t, 0).c;
    // ASCII digits are tested directly, and other characters up to U+00B1 skip the Unicode lookup;
    // the first numeric character beyond ASCII is U+00B2, superscript two. A number returns its
    // whole text, so `3.14` stays together, while the other form returns one code point.
    if ((first >= '0' && first <= '9') || (first > 0xB1 && unicode::is_numeric(first)))
        return {MathTextValue::Form::Number, t, 0};
    return {MathTextValue::Form::Character, {}, first};
}

// --- markup ---

CastRange<Expr> Markup::exprs() const noexcept { return {m_node->children(), markup_expr_from_node}; }
// A node without a Markup child gives an empty body, not an error.
Markup Strong::body() const { return Markup(first_of_kind(*m_node, K::Markup)); }
Markup Emph::body() const { return Markup(first_of_kind(*m_node, K::Markup)); }

// Only the Text children count as lines; delimiters, the language tag and trimmed parts have other
// kinds.
CastRange<Text> Raw::lines() const noexcept { return {m_node->children(), Text::from_untyped}; }

std::optional<RawLang> Raw::lang() const noexcept
{
    const auto* delim = first_child(*m_node, of_kind(K::RawDelim));
    // A language tag counts only behind a delimiter of at least three characters, even if a
    // RawLang child is present.
    if (!delim || delim->text().size() < 3)
        return std::nullopt;
    if (const auto* lang = first_child(*m_node, of_kind(K::RawLang)))
        return RawLang(*lang);
    return std::nullopt;
}

bool Raw::block() const noexcept
{
    const auto* delim = first_child(*m_node, of_kind(K::RawDelim));
    if (!delim || delim->text().size() < 3)
        return false;
    // With a long enough delimiter, what makes it a block is a line break inside a trimmed part; a
    // raw text that stays on one line is inline.
    return first_child(*m_node, [](const SyntaxNode& child) {
               if (child.is_error() || child.kind() != K::RawTrimmed)
                   return false;
               auto t = child.text();
               for (std::size_t i = 0; i < t.size();) {
                   // Steps by code points because Unicode line breaks can take several bytes, so
                   // testing bytes could miss them.
                   auto d = unicode::decode_at(t, i);
                   if (unicode::is_newline(d.c))
                       return true;
                   i += d.len;
               }
               return false;
           })
        != nullptr;
}

std::string_view Label::get() const noexcept
{
    auto t = text();
    // `<intro>` gives `intro`. The result is a view into the node's text, so it must not outlive
    // the tree.
    while (t.starts_with('<'))
        t.remove_prefix(1);
    while (t.ends_with('>'))
        t.remove_suffix(1);
    return t;
}

std::string_view Ref::target() const noexcept
{
    const auto* marker = first_child(*m_node, of_kind(K::RefMarker));
    if (!marker)
        return {};
    auto t = marker->text();
    // `@fig` gives `fig`; without a marker the target is empty.
    while (t.starts_with('@'))
        t.remove_prefix(1);
    return t;
}

std::optional<ContentBlock> Ref::supplement() const noexcept
{
    if (const auto* block = last_child(*m_node, of_kind(K::ContentBlock)))
        return ContentBlock(*block);
    return std::nullopt;
}

Markup Heading::body() const { return Markup(first_of_kind(*m_node, K::Markup)); }

// The depth is the length of the marker, so `==` gives 2. A missing or empty marker counts as 1,
// which keeps the result at 1 or more.
std::size_t Heading::depth() const noexcept
{
    const auto* marker = first_child(*m_node, of_kind(K::HeadingMarker));
    if (!marker || marker->text().empty())
        return 1;
    return marker->text().size();
}

Markup ListItem::body() const { return Markup(first_of_kind(*m_node, K::Markup)); }

std::optional<std::uint64_t> EnumItem::number() const noexcept
{
    const auto* marker = first_child(*m_node, of_kind(K::EnumMarker));
    if (!marker)
        return std::nullopt;
    auto t = marker->text();
    // `12.` leaves `12` and gives 12, while `+` leaves nothing and gives none, so an item without
    // a number of its own differs from one numbered 0.
    while (t.ends_with('.'))
        t.remove_suffix(1);
    if (t.starts_with('+'))
        t.remove_prefix(1);
    if (t.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : t) {
        if (!is_ascii_digit(c))
            return std::nullopt;
        auto d = static_cast<std::uint64_t>(c - '0');
        // Same check as in parse_int, made before the multiplication, but for the unsigned range.
        // A number past UINT64_MAX gives none instead of wrapping.
        if (value > (UINT64_MAX - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

Markup EnumItem::body() const { return Markup(first_of_kind(*m_node, K::Markup)); }
// The term is the first Markup child and the description the last; if the node holds just one,
// both accessors return it.
Markup TermItem::term() const { return Markup(first_of_kind(*m_node, K::Markup)); }
Markup TermItem::description() const { return Markup(last_of_kind(*m_node, K::Markup)); }
Math Equation::body() const { return Math(first_of_kind(*m_node, K::Math)); }

bool Equation::block() const noexcept
{
    auto children = m_node->children();
    auto is_space = [](const SyntaxNode& n) { return !n.is_error() && n.kind() == K::Space; };
    // In `$ x $` the children next to the two dollar signs are spaces, so it is a block; `$x$` is
    // inline. Checking for two children first keeps children[1] and size() - 2 in range.
    return children.size() >= 2 && is_space(children[1]) && is_space(children[children.size() - 2]);
}

// --- math ---

CastRange<Expr> Math::exprs() const noexcept { return {m_node->children(), markup_expr_from_node}; }

// Counts the Prime tokens directly below this node, one for each written prime.
std::size_t MathPrimes::count() const noexcept
{
    std::size_t n = 0;
    for (const auto& child : m_node->children())
        n += of_kind(K::Prime)(child) ? 1 : 0;
    return n;
}

Expr MathAttach::base() const { return first_expr(*m_node); }
std::optional<Expr> MathAttach::top() const noexcept { return expr_after(*m_node, K::Hat); }
std::optional<Expr> MathAttach::bottom() const noexcept { return expr_after(*m_node, K::Underscore); }

std::optional<MathPrimes> MathAttach::primes() const noexcept
{
    auto children = m_node->children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The first child that casts is the base, and only the child right after it can be the
        // primes; a space or an attachment marker in that place means none.
        if (!casts(children[i]))
            continue;
        if (i + 1 < children.size())
            return MathPrimes::from_untyped(children[i + 1]);
        return std::nullopt;
    }
    return std::nullopt;
}

// Math is an expression kind too, so open and close find the delimiters only because they stand
// before and after the body.
Expr MathDelimited::open() const { return first_expr(*m_node); }
Math MathDelimited::body() const { return Math(first_of_kind(*m_node, K::Math)); }
Expr MathDelimited::close() const { return last_expr(*m_node); }
// The slash between the two does not cast, so first and last give the numerator and the
// denominator.
Expr MathFrac::num() const { return first_expr(*m_node); }
Expr MathFrac::denom() const { return last_expr(*m_node); }

std::optional<std::uint8_t> MathRoot::index() const noexcept
{
    auto children = m_node->children();
    if (children.empty())
        return std::nullopt;
    auto t = children.front().text();
    // The root sign itself carries the index: the cube root sign gives 3 and the fourth root sign
    // 4. For any other first child, such as the plain square root sign, the index is none.
    if (t == "\u221B")
        return 3;
    if (t == "\u221C")
        return 4;
    return std::nullopt;
}

Expr MathRoot::radicand() const { return first_expr(*m_node); }

bool is_parenthesized(const SyntaxNode& node) noexcept
{
    auto children = node.children();
    // The size test comes first because front() and back() need a child. Both parentheses must be
    // the outermost children, so nothing may stand outside them.
    return children.size() >= 2 && of_kind(K::LeftParen)(children.front()) && of_kind(K::RightParen)(children.back());
}

// --- code ---

CastRange<Expr> Code::exprs() const noexcept { return {m_node->children(), expr_from_node}; }
Code CodeBlock::body() const { return Code(first_of_kind(*m_node, K::Code)); }
Markup ContentBlock::body() const { return Markup(first_of_kind(*m_node, K::Markup)); }
// The same node can be read two ways: `(a)` is a grouped expression here and a grouped pattern in
// pattern() below.
Expr Parenthesized::expr() const { return first_expr(*m_node); }
Pattern Parenthesized::pattern() const { return first_pattern(*m_node); }
// In `a: b` both sides can be identifiers, so the name is searched from the front and the value
// from the back.
Ident Named::name() const { return Ident(first_of_kind(*m_node, K::Ident)); }
Expr Named::expr() const { return last_expr(*m_node); }
Pattern Named::pattern() const { return last_pattern(*m_node); }
Expr Keyed::key() const { return first_expr(*m_node); }
Expr Keyed::expr() const { return last_expr(*m_node); }
// None for a bare `..` with nothing after it.
std::optional<Expr> Spread::expr() const noexcept { return first_expr_opt(*m_node); }

std::optional<Ident> Spread::sink_ident() const noexcept
{
    // Only an identifier directly below the spread can receive the rest; `..f(x)` has a call there
    // and gives none.
    if (const auto* ident = first_child(*m_node, of_kind(K::Ident)))
        return Ident(*ident);
    return std::nullopt;
}

CastRange<ArrayItem> Array::items() const noexcept { return {m_node->children(), array_item_from_node}; }
CastRange<DictItem> Dict::items() const noexcept { return {m_node->children(), DictItem::from_untyped}; }

UnOp Unary::op() const noexcept
{
    // Only direct children are looked at, so the operator of a nested operand stays hidden inside
    // its own node.
    for (const auto& child : m_node->children()) {
        switch (child.kind()) {
        case K::Plus: return UnOp::Pos;
        case K::Minus: return UnOp::Neg;
        case K::Not: return UnOp::Not;
        default: break;
        }
    }
    return UnOp::Pos;
}

Expr Unary::expr() const { return last_expr(*m_node); }

BinOp Binary::op() const noexcept
{
    // `not in` arrives as two tokens. Not only sets this flag, and the In that follows turns it
    // into NotIn; with In alone the flag is still false.
    bool not_seen = false;
    for (const auto& child : m_node->children()) {
        switch (child.kind()) {
        case K::Not: not_seen = true; break;
        case K::Plus: return BinOp::Add;
        case K::Minus: return BinOp::Sub;
        case K::Star: return BinOp::Mul;
        case K::Slash: return BinOp::Div;
        case K::And: return BinOp::And;
        case K::Or: return BinOp::Or;
        case K::EqEq: return BinOp::Eq;
        case K::ExclEq: return BinOp::Neq;
        case K::Lt: return BinOp::Lt;
        case K::LtEq: return BinOp::Leq;
        case K::Gt: return BinOp::Gt;
        case K::GtEq: return BinOp::Geq;
        case K::Eq: return BinOp::Assign;
        case K::In: return not_seen ? BinOp::NotIn : BinOp::In;
        case K::PlusEq: return BinOp::AddAssign;
        case K::HyphEq: return BinOp::SubAssign;
        case K::StarEq: return BinOp::MulAssign;
        case K::SlashEq: return BinOp::DivAssign;
        default: break;
        }
    }
    // Reached only when no child is an operator, as on a placeholder node.
    return BinOp::Add;
}

Expr Binary::lhs() const { return first_expr(*m_node); }
Expr Binary::rhs() const { return last_expr(*m_node); }
Expr FieldAccess::target() const { return first_expr(*m_node); }
// The last Ident is needed because the target can be one too: in `a.b` the first would be `a`.
Ident FieldAccess::field() const { return Ident(last_of_kind(*m_node, K::Ident)); }
Expr FuncCall::callee() const { return first_expr(*m_node); }
Args FuncCall::args() const { return Args(last_of_kind(*m_node, K::Args)); }
CastRange<Arg> Args::items() const noexcept { return {m_node->children(), arg_from_node}; }

bool Args::trailing_comma() const noexcept
{
    auto children = m_node->children();
    if (children.size() < 2)
        return false;
    // Starts at the second to last child, which leaves out the closing paren. With the children
    // `(`, `a`, `,`, space, `)` it skips the space at index 3 and finds the comma at index 2. Any
    // other token found first means there is no trailing comma.
    for (std::size_t i = children.size() - 1; i-- > 0;) {
        const auto& child = children[i];
        if (child.is_error())
            return false;
        if (kind_is_trivia(child.kind()))
            continue;
        return child.kind() == K::Comma;
    }
    return false;
}

// --- patterns ---

namespace {

// Appends names to one shared list in text order, descending through groups and nested
// destructurings. For `(a, b: (c, _), ..rest)` it adds a, c and rest: the key b only selects a
// value, and the underscore binds nothing. Names that occur twice are added twice.
void pattern_bindings(const Pattern& pattern, std::vector<Ident>& out)
{
    switch (pattern.form()) {
    case Pattern::Form::Normal:
        // An expression that is not a plain identifier, such as a field access, is a target
        // without a new name.
        if (auto ident = pattern.normal().to<Ident>())
            out.push_back(*ident);
        return;
    case Pattern::Form::Placeholder: return;
    case Pattern::Form::Parenthesized: pattern_bindings(pattern.parenthesized().pattern(), out); return;
    case Pattern::Form::Destructuring: break;
    }
    for (auto item : pattern.destructuring().items()) {
        switch (item.form()) {
        case Param::Form::Named: pattern_bindings(item.named().pattern(), out); break;
        case Param::Form::Spread:
            if (auto sink = item.spread().sink_ident())
                out.push_back(*sink);
            break;
        case Param::Form::Pos: pattern_bindings(item.pos(), out); break;
        }
    }
}

} // namespace

std::vector<Ident> Pattern::bindings() const
{
    std::vector<Ident> out;
    pattern_bindings(*this, out);
    return out;
}

// Shares its item cast with Params, so destructuring patterns and closure parameters accept the
// same forms.
CastRange<Param> Destructuring::items() const noexcept { return {m_node->children(), param_from_node}; }
CastRange<Param> Params::children() const noexcept { return {m_node->children(), param_from_node}; }

std::optional<Ident> Closure::name() const noexcept
{
    auto children = m_node->children();
    if (children.empty())
        return std::nullopt;
    // Only the very first child can be the name. Searching further could take a body that is a
    // single identifier for it.
    return Ident::from_untyped(children.front());
}

Params Closure::params() const { return Params(first_of_kind(*m_node, K::Params)); }
Expr Closure::body() const { return last_expr(*m_node); }

std::vector<Ident> LetBindingKind::bindings() const
{
    if (form == Form::Closure)
        return name ? std::vector<Ident>{*name} : std::vector<Ident>{};
    // kind() fills either name or pattern depending on the form, so the other one is empty and is
    // not read.
    return pattern ? pattern->bindings() : std::vector<Ident>{};
}

LetBindingKind LetBinding::kind() const
{
    // Accepts the same nodes as Pattern::from_untyped, which is why the dereference at the end of
    // this method holds a value. Underscore and Destructuring are listed because they are not
    // expressions.
    const auto* child = first_child(*m_node, [](const SyntaxNode& n) {
        if (n.is_error())
            return false;
        auto k = n.kind();
        return k == K::Underscore || k == K::Parenthesized || k == K::Destructuring || casts(n);
    });
    if (!child)
        return {LetBindingKind::Form::Normal, Pattern::default_pattern(), std::nullopt};
    // Tested before the pattern, because a closure is an expression and would pass as a Normal
    // pattern. `let f(x) = x` comes out as the Closure form with the name f.
    if (auto closure = Closure::from_untyped(*child)) {
        auto name = closure->name().value_or(Ident::placeholder());
        return {LetBindingKind::Form::Closure, std::nullopt, name};
    }
    return {LetBindingKind::Form::Normal, *pattern_from_node(*child), std::nullopt};
}

std::optional<Expr> LetBinding::init() const
{
    auto binding = kind();
    // Here the closure node is itself the value, so it is the first expression.
    if (binding.form == LetBindingKind::Form::Closure)
        return first_expr_opt(*m_node);
    // The pattern has a value here, since kind() leaves it empty only for the Closure form. `_`
    // and destructurings are not expressions, so in `let (a, b) = c` the first expression is
    // already c. In `let x = 1` the second one is wanted, and `let x` gives none.
    switch (binding.pattern->form()) {
    case Pattern::Form::Placeholder:
    case Pattern::Form::Destructuring: return first_expr_opt(*m_node);
    case Pattern::Form::Normal:
    case Pattern::Form::Parenthesized: break;
    }
    // The first expression is the pattern itself.
    return nth_expr(*m_node, 2);
}

// A destructuring is no expression, so the value is found from the back and the pattern from the
// front.
Pattern DestructAssignment::pattern() const { return first_pattern(*m_node); }
Expr DestructAssignment::value() const { return last_expr(*m_node); }
Expr SetRule::target() const { return first_expr(*m_node); }
Args SetRule::args() const { return Args(last_of_kind(*m_node, K::Args)); }
// Looks behind the `if` token, because the target also counts as an expression and comes earlier.
std::optional<Expr> SetRule::condition() const noexcept { return expr_after(*m_node, K::If); }

std::optional<Expr> ShowRule::selector() const noexcept
{
    auto children = m_node->children();
    std::size_t i = children.size();
    // Goes back to the last colon and then to the nearest expression before it. In `show heading:
    // set text(red)` that is `heading`; in `show: f` nothing before the colon casts, so there is
    // no selector.
    while (i > 0 && !of_kind(K::Colon)(children[i - 1]))
        --i;
    // i is one past the last colon (or 0 when there is none).
    for (; i > 0; --i)
        if (casts(children[i - 1]))
            return Expr(children[i - 1]);
    return std::nullopt;
}

Expr ShowRule::transform() const { return last_expr(*m_node); }
Expr Contextual::body() const { return first_expr(*m_node); }
Expr Conditional::condition() const { return first_expr(*m_node); }
// Counts expressions instead of taking the last one, which would be the else block when there is
// one.
Expr Conditional::if_body() const { return nth_expr(*m_node, 2).value_or(Expr::default_expr()); }
std::optional<Expr> Conditional::else_body() const noexcept { return nth_expr(*m_node, 3); }
Expr WhileLoop::condition() const { return first_expr(*m_node); }
Expr WhileLoop::body() const { return last_expr(*m_node); }
Pattern ForLoop::pattern() const { return first_pattern(*m_node); }
// Searched after `in` because the pattern may count as an expression, as `x` does, or not, as a
// destructuring does; a fixed position would fit only one of them.
Expr ForLoop::iterable() const { return expr_after(*m_node, K::In).value_or(Expr::default_expr()); }
Expr ForLoop::body() const { return last_expr(*m_node); }

// --- imports ---

CastRange<Ident> ImportItemPath::path() const noexcept { return {m_node->children(), Ident::from_untyped}; }
// In `a.b` the last identifier is the item itself, and the ones before it lead to it.
Ident ImportItemPath::name() const { return Ident(last_of_kind(*m_node, K::Ident)); }
ImportItemPath RenamedImportItem::path() const { return ImportItemPath(first_of_kind(*m_node, K::ImportItemPath)); }
// The identifiers of the path lie one level deeper, inside ImportItemPath, so the search meets
// only those written directly in this node.
Ident RenamedImportItem::new_name() const { return Ident(last_of_kind(*m_node, K::Ident)); }

ImportItemPath ImportItem::path() const
{
    // The Simple form is the path node, so it is wrapped as it stands; the Renamed form must look
    // for the path inside.
    return m_form == Form::Renamed ? RenamedImportItem(*m_node).path() : ImportItemPath(*m_node);
}

Ident ImportItem::original_name() const { return path().name(); }

Ident ImportItem::bound_name() const
{
    // `a.b as c` binds c and `a.b` binds b, while original_name gives b for both.
    return m_form == Form::Renamed ? RenamedImportItem(*m_node).new_name() : ImportItemPath(*m_node).name();
}

CastRange<ImportItem> ImportItems::items() const noexcept { return {m_node->children(), ImportItem::from_untyped}; }

Expr ModuleImport::source() const { return first_expr(*m_node); }

std::optional<Imports> ModuleImport::imports() const noexcept
{
    // The first wildcard or item list decides. None means the import names no items, which differs
    // from an empty list.
    for (const auto& child : m_node->children()) {
        if (of_kind(K::Star)(child))
            return Imports{Imports::Form::Wildcard, std::nullopt};
        if (auto items = ImportItems::from_untyped(child))
            return Imports{Imports::Form::Items, *items};
    }
    return std::nullopt;
}

std::optional<Ident> ModuleImport::new_name() const noexcept
{
    // Identifiers before `as` are passed over because the source may be one itself: in `import m
    // as n` the answer is n, not m.
    bool after_as = false;
    for (const auto& child : m_node->children()) {
        if (!after_as) {
            after_as = of_kind(K::As)(child);
            continue;
        }
        if (auto ident = Ident::from_untyped(child))
            return ident;
    }
    return std::nullopt;
}

std::expected<std::string, BareImportError> ModuleImport::bare_name() const
{
    // Works out the name from the source alone: an identifier gives its text, a field access its
    // last field, and a string its package name or file stem. Other expressions are known only
    // when evaluated and give Dynamic.
    auto source = first_expr_opt(*m_node);
    if (!source)
        return std::unexpected(BareImportError::Dynamic);
    if (auto ident = source->to<Ident>())
        return std::string(ident->text());
    if (auto access = source->to<FieldAccess>())
        return std::string(access->field().text());
    auto str = source->to<Str>();
    if (!str)
        return std::unexpected(BareImportError::Dynamic);
    auto value = str->get();
    std::string name;
    // The string is already decoded here, so an escaped `@` counts as well. A package reference
    // supplies its name part, and one that does not parse gives PackageInvalid.
    if (value.starts_with('@')) {
        auto reference = package_reference_parse(value);
        if (!reference)
            return std::unexpected(BareImportError::PackageInvalid);
        name = reference->name;
    } else {
        // `utils/draw.tsr` gives `draw`.
        name = std::string(file_stem(value));
    }
    // Reached only for strings, since the other sources returned above. A package name that is no
    // identifier gives PathInvalid too.
    if (!is_valid_ident(name))
        return std::unexpected(BareImportError::PathInvalid);
    return name;
}

Expr ModuleInclude::source() const { return last_expr(*m_node); }
// A bare `return` has no expression child, so none separates it from `return none`.
std::optional<Expr> FuncReturn::body() const noexcept { return last_expr_opt(*m_node); }

} // namespace tessary::syntax::ast
