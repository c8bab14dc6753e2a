/*
 * Cuts source text into tokens, one per call, under rules that depend on the current mode.
 * lex_into() eats the first character, deals with whitespace, comments and raw text itself and
 * passes the rest to the rule set of the mode, so a rule starts behind its first character and
 * gets the token's start where it needs it. The cursor is the main shared state; raw() also moves
 * it backwards, to cut an already scanned text into pieces. The newline flag and pending error
 * belong to one token and are cleared before the next, while the column cache lives across calls.
 * Free functions at the end split lines, measure links and check names.
 */
#include "tessary/syntax/lexer.hpp"

#include "char_classes.hpp"

#include <fmt/core.h>

#include <array>
#include <charconv>

// Design notes. The lexer is a cursor over borrowed text. Each rule eats characters
// and returns a kind; lexer_next() then builds the token's node over the eaten text,
// or an error node when a rule stored a pending error. Raw text and math identifiers
// with field access build their own inner nodes.

namespace tessary::syntax {

using namespace chars;
using unicode::decode_at;
using unicode::is_newline;
using unicode::is_white_space;

// --- cursor primitives ---

SourceLexer::Decoded SourceLexer::decode_here() const noexcept
{
    const auto d = decode_at(m_text, m_cursor);
    return {d.c, d.len};
}

// Zero stands for the end of the text, but a NUL in the text gives the same value, so callers that
// must tell them apart also ask done().
char32_t SourceLexer::peek_at(std::size_t offset) const noexcept
{
    return offset >= m_text.size() ? 0 : decode_at(m_text, offset).c;
}

char32_t SourceLexer::peek_second() const noexcept
{
    if (done())
        return 0;
    return peek_at(m_cursor + decode_at(m_text, m_cursor).len);
}

// Byte by byte: the texts are a few bytes long, and a library call costs more.
bool SourceLexer::at(std::string_view s) const noexcept
{
    // The cursor never exceeds the size, so the subtraction cannot wrap, and the loop below stays
    // within the text.
    if (m_text.size() - m_cursor < s.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (m_text[m_cursor + i] != s[i])
            return false;
    return true;
}

bool SourceLexer::eat_if(std::string_view s) noexcept
{
    if (!at(s))
        return false;
    m_cursor += s.size();
    return true;
}

// The start of a comment counts as space, so a marker written directly before one, as in `-//
// note`, is still a list marker.
bool SourceLexer::space_or_end() const noexcept
{
    if (done())
        return true;
    const char32_t c = peek();
    if (c == '/') {
        const char second = m_cursor + 1 < m_text.size() ? m_text[m_cursor + 1] : '\0';
        return second == '/' || second == '*';
    }
    return is_white_space(c);
}

// Only stores the error; the node is built by lex_into() once the rule has returned, so it covers
// all that the rule ate, including anything eaten after this call.
SyntaxKind SourceLexer::error(SharedText message, std::vector<SharedText> hints)
{
    m_error = NodeError{Span::detached(), std::move(message), std::move(hints)};
    return SyntaxKind::Error;
}

// --- the common part ---

Token SourceLexer::next()
{
    Token token{SyntaxKind::End, SyntaxNode()};
    token.kind = next_into(token.node);
    return token;
}

SyntaxKind SourceLexer::lex_into(SyntaxNode& out)
{
    // Leftovers of the previous token must go first: an old error would turn this token into an
    // error node, and an old node would replace it.
    m_newline = false;
    m_error.reset();
    m_own_node.reset();
    std::size_t start = m_cursor;
    if (done()) {
        out = SyntaxNode::leaf(SyntaxKind::End, SharedText());
        return SyntaxKind::End;
    }
    // One space before an ASCII character that is no white space, in every mode: a
    // quarter of the tokens of markup with equations, lexed here as whitespace() would.
    if (m_text[start] == ' ') {
        // At the end of the text the following byte reads as 0 and passes the test, so a single
        // trailing space takes this path too. Bytes from 0x09 to 0x0D are left to whitespace(),
        // which has to count newlines.
        const auto following = start + 1 < m_text.size() ? static_cast<unsigned char>(m_text[start + 1]) : 0u;
        if (following < 0x80 && following != ' ' && (following < 0x09 || following > 0x0D)) {
            m_cursor = start + 1;
            out = SyntaxNode::leaf(SyntaxKind::Space, slice(start, start + 1));
            return SyntaxKind::Space;
        }
    }

    char32_t c = eat();
    // Markup has a narrower choice of its own here; the other modes accept any white space.
    bool space = m_mode == LexMode::Markup ? is_markup_space(c) : is_white_space(c);
    SyntaxKind kind = SyntaxKind::End;
    if (space) {
        kind = whitespace(start, c);
    } else if (c == '#' && start == 0 && eat_if(U'!')) {
        eat_while([](char32_t x) { return !is_newline(x); });
        kind = SyntaxKind::Shebang;
    } else if (c == '/' && eat_if(U'/')) {
        // Stops before the newline, which becomes part of the next whitespace token and so still
        // counts towards a paragraph break.
        eat_while([](char32_t x) { return !is_newline(x); });
        kind = SyntaxKind::LineComment;
    } else if (c == '/' && eat_if(U'*')) {
        block_comment();
        kind = SyntaxKind::BlockComment;
    } else if (c == '*' && eat_if(U'/')) {
        kind = error("unexpected end of block comment",
                     {"consider escaping the `*` with a backslash or opening the block comment with `/*`"});
    } else if (c == '`' && m_mode != LexMode::Math) {
        // raw() returns a finished node, even for an unclosed text, so its result bypasses the
        // pending error and the leaf built below.
        Token token = raw(start);
        out = std::move(token.node);
        return token.kind;
    } else {
        switch (m_mode) {
        case LexMode::Markup: kind = markup(start, c); break;
        case LexMode::Math: kind = math(start, c); break;
        case LexMode::Code: kind = code(start, c); break;
        }
    }

    // A node built by the rule itself wins over the plain leaf; it is moved out and the slot
    // emptied, so it cannot be returned twice.
    if (m_own_node) {
        out = std::move(*m_own_node);
        m_own_node.reset();
        return kind;
    }
    SharedText text = shared_from(start);
    if (m_error) {
        auto error = std::move(*m_error);
        m_error.reset();
        out = SyntaxNode::error(std::move(error), std::move(text));
        return SyntaxKind::Error;
    }
    out = SyntaxNode::leaf(kind, std::move(text));
    return kind;
}

// The first character is already eaten and passed as c. In markup, "\n \n" holds two newlines and
// gives a Parbreak; in the other modes it is a Space, with the newline flag set.
SyntaxKind SourceLexer::whitespace(std::size_t start, char32_t c)
{
    bool more = m_mode == LexMode::Markup ? (!done() && is_markup_space(peek())) : (!done() && is_white_space(peek()));
    if (c == ' ' && !more)
        return SyntaxKind::Space;
    if (m_mode == LexMode::Markup)
        eat_while(is_markup_space);
    else
        eat_while(is_white_space);

    std::size_t newlines = 0;
    std::string_view eaten = from(start);
    for (std::size_t i = 0; i < eaten.size();) {
        auto d = decode_at(eaten, i);
        if (is_newline(d.c)) {
            // The extra step skips the LF, so "\r\n" adds one and does not become a paragraph
            // break by itself.
            ++newlines;
            // CR LF is one newline.
            if (d.c == '\r' && i + 1 < eaten.size() && eaten[i + 1] == '\n')
                ++i;
        }
        i += d.len;
    }
    m_newline = newlines > 0;
    if (m_mode == LexMode::Markup && newlines >= 2)
        return SyntaxKind::Parbreak;
    return SyntaxKind::Space;
}

void SourceLexer::block_comment()
{
    // Block comments nest; a pair resets the previous character so "/*/" is no pair.
    std::size_t depth = 1;
    char32_t previous = 0;
    while (!done()) {
        char32_t c = eat();
        if (previous == '/' && c == '*') {
            ++depth;
            previous = 0;
            continue;
        }
        if (previous == '*' && c == '/') {
            if (depth == 1)
                return;
            --depth;
            previous = 0;
            continue;
        }
        previous = c;
    }
}

// --- raw text ---

namespace {

// An empty string counts as white, so empty lines are treated like lines of spaces.
bool all_white(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        auto d = decode_at(s, i);
        if (!is_white_space(d.c))
            return false;
        i += d.len;
    }
    return true;
}

// Counts characters, not bytes: a multi-byte space counts as one, and raw() removes the
// indentation by the same unit.
std::size_t leading_white_chars(std::string_view s)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size();) {
        auto d = decode_at(s, i);
        if (!is_white_space(d.c))
            break;
        ++count;
        i += d.len;
    }
    return count;
}

std::string_view trim_end_white(std::string_view s)
{
    while (!s.empty()) {
        auto d = unicode::decode_before(s, s.size());
        if (!is_white_space(d.c))
            break;
        s.remove_suffix(d.len);
    }
    return s;
}

} // namespace

// Works in two passes: first it finds the closing delimiter, then it sets the cursor back and cuts
// the text into delimiters, language tag, text and trimmed parts. Joined together, the children
// give back the source exactly.
Token SourceLexer::raw(std::size_t start)
{
    std::size_t n = 1;
    while (eat_if(U'`'))
        ++n;

    // Most raw texts are inline: two delimiters and a text, or a few lines.
    std::vector<SyntaxNode> children;
    children.reserve(8);
    std::size_t last = start;
    // Each piece begins where the last one ended, so callers only place the cursor and no byte can
    // be skipped or doubled.
    auto push = [&](SyntaxKind kind) {
        children.push_back(SyntaxNode::leaf(kind, slice(last, m_cursor)));
        last = m_cursor;
    };
    auto finished = [&] {
        SyntaxNode node = m_arena != nullptr ? SyntaxNode::inner_in(*m_arena, SyntaxKind::Raw, children)
                                             : SyntaxNode::inner(SyntaxKind::Raw, std::move(children));
        return Token{SyntaxKind::Raw, std::move(node)};
    };

    // Two backticks are an empty raw text, not an opening delimiter of length two; each one
    // becomes a delimiter of its own.
    if (n == 2) {
        m_cursor = start + 1;
        push(SyntaxKind::RawDelim);
        m_cursor = start + 2;
        push(SyntaxKind::RawDelim);
        return finished();
    }

    std::size_t found = 0;
    bool closed = false;
    while (!done()) {
        if (eat() == '`') {
            // Any other character resets the count, so shorter runs inside belong to the text:
            // with three opening backticks, "``" does not close. In a longer run the first n
            // close, and the rest are left for the next token.
            if (++found == n) {
                closed = true;
                break;
            }
        } else {
            found = 0;
        }
    }
    // The search has eaten everything up to the end, so the error node covers the whole remaining
    // text.
    if (!closed) {
        NodeError error{Span::detached(), "unclosed raw text", {}};
        return {SyntaxKind::Error, SyntaxNode::error(std::move(error), shared_from(start))};
    }

    std::size_t end = m_cursor;
    std::size_t inner_end = end - n;
    m_cursor = start + n;
    push(SyntaxKind::RawDelim);

    // Only a single backtick gets here, as two returned above. Nothing is dedented, and each
    // newline is set apart as a trimmed piece between texts, which may be empty.
    if (n < 3) {
        while (m_cursor < inner_end) {
            auto d = decode_at(m_text, m_cursor);
            if (!is_newline(d.c)) {
                m_cursor += d.len;
                continue;
            }
            push(SyntaxKind::Text);
            m_cursor += d.len;
            if (d.c == '\r' && m_cursor < inner_end && m_text[m_cursor] == '\n')
                ++m_cursor;
            push(SyntaxKind::RawTrimmed);
        }
        push(SyntaxKind::Text);
    } else {
        // The tag must follow the delimiter directly: "```rs" has one, "``` rs" has none. The
        // bound keeps it from running into the closing delimiter.
        if (!done() && m_cursor < inner_end && is_id_start(peek())) {
            eat();
            while (m_cursor < inner_end && is_id_continue(peek()))
                eat();
            push(SyntaxKind::RawLang);
        }
        struct Line { std::size_t begin, end; };
        std::vector<Line> lines;
        for (auto slice : lexer_split_lines(m_text.substr(m_cursor, inner_end - m_cursor))) {
            // The lines are views into the lexer's own text, so subtracting the pointers gives
            // their offsets in it.
            auto begin = static_cast<std::size_t>(slice.data() - m_text.data());
            lines.push_back({begin, begin + slice.size()});
        }
        auto line_text = [&](const Line& l) { return m_text.substr(l.begin, l.end - l.begin); };

        std::size_t dedent = SIZE_MAX;
        // Finds the smallest indentation after the first line. Blank lines are ignored except the
        // last, whose white space sets the position of the closing delimiter: indents of 4 and 6
        // with a last line of two spaces give 2.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            auto t = line_text(lines[i]);
            if (i + 1 == lines.size() || !all_white(t))
                dedent = std::min(dedent, leading_white_chars(t));
        }
        if (lines.size() == 1)
            dedent = std::min(dedent, leading_white_chars(line_text(lines[0])));
        if (dedent == SIZE_MAX)
            dedent = 0;

        auto& last_line = lines.back();
        // A blank last line only places the delimiter and is dropped. Otherwise one space after a
        // final backtick is removed, so that "``` `a` ```" can hold "`a`" without its backtick
        // joining the delimiter.
        if (all_white(line_text(last_line))) {
            lines.pop_back();
        } else if (trim_end_white(line_text(last_line)).ends_with('`') && line_text(last_line).ends_with(' ')) {
            last_line.end -= 1;
        }

        if (!lines.empty()) {
            auto first = line_text(lines[0]);
            // A blank first line pushes nothing; its bytes fall into the next trimmed piece,
            // because the start of that piece has not moved.
            if (!all_white(first)) {
                if (first.starts_with(' ')) {
                    m_cursor = lines[0].begin + 1;
                    push(SyntaxKind::RawTrimmed);
                }
                m_cursor = lines[0].end;
                push(SyntaxKind::Text);
            }
        }
        for (std::size_t i = 1; i < lines.size(); ++i) {
            m_cursor = lines[i].begin;
            // The trimmed piece covers the newline and the indentation. The second bound matters
            // for blank lines shorter than the dedent, which would otherwise run into the next
            // line.
            for (std::size_t k = 0; k < dedent && m_cursor < lines[i].end; ++k)
                m_cursor += decode_at(m_text, m_cursor).len;
            push(SyntaxKind::RawTrimmed);
            m_cursor = lines[i].end;
            push(SyntaxKind::Text);
        }
        // Whatever was cut from the end above, a blank line or one space, still goes into the tree
        // as trimmed text, so the closing delimiter starts at its true offset.
        if (m_cursor < inner_end) {
            m_cursor = inner_end;
            push(SyntaxKind::RawTrimmed);
        }
    }
    m_cursor = end;
    push(SyntaxKind::RawDelim);
    return finished();
}

// --- escapes, labels and strings ---

SyntaxKind SourceLexer::escape()
{
    if (eat_if("u{")) {
        std::size_t digits_start = m_cursor;
        eat_while(is_ascii_alnum);
        std::string_view digits = from(digits_start);
        if (!eat_if(U'}'))
            return error("unclosed Unicode escape sequence");
        std::uint32_t value = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // The pointer test rejects trailing non-hex letters, since from_chars stops at them
        // without an error. Surrogates and values from 0x110000 up are not Unicode scalar values.
        bool valid = !digits.empty() && ec == std::errc() && ptr == digits.data() + digits.size() && value < 0x110000
                  && !(value >= 0xD800 && value <= 0xDFFF);
        if (!valid)
            return error(fmt::format("invalid Unicode codepoint: {}", digits));
        return SyntaxKind::Escape;
    }
    // The white space itself is not eaten; it follows as a token of its own.
    if (done() || is_white_space(peek()))
        return SyntaxKind::Linebreak;
    eat();
    return SyntaxKind::Escape;
}

SyntaxKind SourceLexer::label()
{
    std::size_t name_start = m_cursor;
    eat_while(is_label_char);
    if (m_cursor == name_start)
        return error("label cannot be empty");
    if (!eat_if(U'>'))
        return error("unclosed label");
    return SyntaxKind::Label;
}

SyntaxKind SourceLexer::string()
{
    bool escaped = false;
    while (!done()) {
        char32_t c = eat();
        if (c == '"' && !escaped)
            return SyntaxKind::Str;
        // A backslash that is itself escaped escapes nothing: in `"a\\"` the second one clears the
        // flag, so the quote after it closes the string.
        escaped = c == '\\' && !escaped;
    }
    return error("unclosed string");
}

// --- markup ---

SyntaxKind SourceLexer::markup(std::size_t start, char32_t c)
{
    switch (c) {
    case '\\': return escape();
    case 'h':
        // The 'h' is already eaten, so only the rest of the scheme is compared; on success the
        // cursor stands behind the slashes.
        if (eat_if("ttp://") || eat_if("ttps://"))
            return link();
        break;
    case '<':
        // A `<` before anything else is ordinary text, so `a < b` raises no label error.
        if (is_id_continue(peek()) && !done())
            return label();
        break;
    case '@':
        if (!done() && is_id_continue(peek())) {
            eat_while(is_label_char);
            // Trailing '.' and ':' end a sentence rather than a reference.
            while (m_cursor > start + 1 && (m_text[m_cursor - 1] == '.' || m_text[m_cursor - 1] == ':'))
                --m_cursor;
            return SyntaxKind::RefMarker;
        }
        break;
    case '.':
        if (eat_if(".."))
            return SyntaxKind::Shorthand;
        break;
    case '-':
        // The longer form goes first, or "---" would be read as "--" and a stray hyphen.
        if (eat_if("--"))
            return SyntaxKind::Shorthand;
        if (eat_if(U'-') || eat_if(U'?'))
            return SyntaxKind::Shorthand;
        // Only the hyphen is taken; the digit is peeked at and starts the next token.
        if (!done() && unicode::is_numeric(peek()))
            return SyntaxKind::Shorthand;
        if (space_or_end())
            return SyntaxKind::ListMarker;
        break;
    case '*':
        // Between two word characters, as in `a*b`, the star is plain text and not a delimiter.
        if (!in_word(start))
            return SyntaxKind::Star;
        break;
    case '_':
        if (!in_word(start))
            return SyntaxKind::Underscore;
        break;
    case '#': return SyntaxKind::Hash;
    case '[': return SyntaxKind::LeftBracket;
    case ']': return SyntaxKind::RightBracket;
    case '\'':
    case '"': return SyntaxKind::SmartQuote;
    case '$': return SyntaxKind::Dollar;
    case '~': return SyntaxKind::Shorthand;
    case ':': return SyntaxKind::Colon;
    case '=':
        // The whole run is eaten before the check: "== " gives a marker of two signs, while "==a"
        // goes on as text from there.
        eat_while([](char32_t x) { return x == '='; });
        if (space_or_end())
            return SyntaxKind::HeadingMarker;
        break;
    case '+':
        if (space_or_end())
            return SyntaxKind::EnumMarker;
        break;
    case '/':
        if (space_or_end())
            return SyntaxKind::TermMarker;
        break;
    default:
        if (is_ascii_digit(c))
            return numbering(start);
        break;
    }
    return text_run();
}

// Expects the cursor just behind the one-character marker that begins at start. CJK characters do
// not count as word characters, so markers work between them without spaces.
bool SourceLexer::in_word(std::size_t start) const noexcept
{
    if (start == 0 || done())
        return false;
    char32_t before = unicode::decode_before(m_text, start).c;
    char32_t after = peek();
    auto word = [](char32_t x) { return is_alphanumeric(x) && !unicode::is_cjk_script(x); };
    return word(before) && word(after);
}

SyntaxKind SourceLexer::link()
{
    auto [len, balanced] = link_prefix_balanced(m_text.substr(m_cursor));
    // Moves on before the balance check, so the error node covers the link's text and lexing
    // resumes after it.
    m_cursor += len;
    if (!balanced)
        return error("automatic links cannot contain unbalanced brackets, use the `link` function instead");
    return SyntaxKind::Link;
}

// "12. " is a marker, while in "3.14" the dot is eaten, no space follows and the token goes on as
// text. Digits that overflow 64 bits also become text.
SyntaxKind SourceLexer::numbering(std::size_t start)
{
    eat_while(is_ascii_digit);
    std::string_view digits = from(start);
    if (eat_if(U'.') && space_or_end()) {
        std::uint64_t value = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec == std::errc() && ptr == digits.data() + digits.size())
            return SyntaxKind::EnumMarker;
    }
    return text_run();
}

namespace {

// Marks the ASCII characters at which a text run must pause, because another token may start
// there. A markup rule for a new ASCII character needs an entry here, or the character would be
// swallowed in the middle of a run.
constexpr std::array<bool, 128> text_stops = [] {
    std::array<bool, 128> table{};
    for (char c : std::string_view("\t\n\v\f\r \"#$'*-./:<>@[\\]_`h~"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

} // namespace

// The cursor is kept in a local while the run is scanned: stored back through the lexer
// at every byte, it would be read again after each load of a byte (which may alias it),
// and every byte would wait for the one before.
SyntaxKind SourceLexer::text_run()
{
    const char* const bytes = m_text.data();
    const std::size_t size = m_text.size();
    std::size_t pos = m_cursor;
    while (pos < size) {
        // Most of a run is ASCII that does not stop it, or a space between words or an
        // 'h' that starts no link, which the checks below would take as well.
        const auto b = static_cast<unsigned char>(bytes[pos]);
        if (b < 0x80 && !text_stops[b]) {
            ++pos;
            continue;
        }
        const auto following = pos + 1 < size ? static_cast<unsigned char>(bytes[pos + 1]) : 0u;
        // Must agree with the cases of the switch below; it only saves decoding for the two
        // commonest pauses.
        if ((b == ' ' && following < 0x80 && is_ascii_alnum(following)) || (b == 'h' && following != 't')) {
            ++pos;
            continue;
        }
        auto d = decode_at(m_text, pos);
        char32_t s = d.c;
        // Non-ASCII white space stops the run too; it has no case in the switch, so the run ends
        // there.
        bool stop = s < 128 ? text_stops[s] : is_white_space(s);
        if (!stop) {
            pos += d.len;
            continue;
        }
        std::size_t after = pos + d.len;
        bool has_next = after < size;
        char32_t next = has_next ? decode_at(m_text, after).c : 0;
        std::string_view rest = m_text.substr(after);
        bool take = false;
        switch (s) {
        // A space joins two words into one run, so "a b" is a single text, but "a  b" ends at the
        // first space and leaves both to whitespace().
        case ' ': take = has_next && is_alphanumeric(next); break;
        case '/': take = !(has_next && (next == '/' || next == '*')); break;
        case '-': take = !(has_next && (next == '-' || next == '?')); break;
        case '.': take = !(next == '.' && rest.starts_with("..")); break;
        case 'h': take = !(next == 't' && (rest.starts_with("ttp://") || rest.starts_with("ttps://"))); break;
        case '@': take = !(has_next && is_label_char(next)); break;
        default: break;
        }
        // The token is not empty even if the run stops at once, as the caller has already eaten
        // its first character.
        if (!take)
            break;
        pos = after;
    }
    m_cursor = pos;
    return SyntaxKind::Text;
}

// --- columns ---

std::size_t SourceLexer::column(std::size_t offset)
{
    if (offset > m_text.size())
        offset = m_text.size();
    // An offset inside a multi-byte character moves back to its first byte; continuation bytes
    // have the form 10xxxxxx.
    while (offset > 0 && offset < m_text.size() && (static_cast<unsigned char>(m_text[offset]) & 0xC0) == 0x80)
        --offset;
    // Walk back to the last newline, but no further than the cached position: from
    // there the cached column continues, so a long line is not rescanned.
    bool use_cache = m_column_offset <= offset;
    std::size_t floor = use_cache ? m_column_offset : 0;
    std::size_t count = 0;
    std::size_t pos = offset;
    bool found = false;
    while (pos > floor) {
        auto d = unicode::decode_before(m_text, pos);
        if (is_newline(d.c)) {
            found = true;
            break;
        }
        ++count;
        pos -= d.len;
    }
    // A newline on the way makes the count the column itself; otherwise it adds to the cached one.
    // With offset 10 cached as column 4, offset 13 on the same ASCII line gives 4 + 3 = 7. Without
    // the cache, the walk ends at a newline or the start of the text.
    std::size_t result = !found && use_cache ? m_column_value + count : count;
    m_column_offset = offset;
    m_column_value = result;
    return result;
}

// --- free functions ---

std::pair<std::size_t, bool> link_prefix_balanced(std::string_view text) noexcept
{
    constexpr std::string_view taken_punct = "!#$%&'*+,-./:;=?@_~";
    // The stack only needs the kind of opener; a depth beyond any real URL keeps it bounded.
    std::vector<char> stack;
    std::size_t len = 0;
    while (len < text.size()) {
        char c = text[len];
        bool ascii_alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (ascii_alnum || taken_punct.find(c) != std::string_view::npos) {
            ++len;
            continue;
        }
        if (c == '(' || c == '[') {
            stack.push_back(c);
            ++len;
            continue;
        }
        if (c == ')' || c == ']') {
            if (stack.empty())
                break;
            char opener = stack.back();
            stack.pop_back();
            if (opener != (c == ')' ? '(' : '['))
                break;
            ++len;
            continue;
        }
        break;
    }
    // Punctuation at the end belongs to the sentence: "a.b/c?!" is cut to "a.b/c", while a '?' in
    // the middle stays.
    while (len > 0 && std::string_view("!,.:;?'").find(text[len - 1]) != std::string_view::npos)
        --len;
    return {len, stack.empty()};
}

// The results are views into text without their newlines, and there is at least one: "" gives one
// empty line, and "a\r\nb\n" gives "a", "b" and an empty last line. raw() relies on this when it
// reads the last line.
std::vector<std::string_view> lexer_split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto d = decode_at(text, i);
        if (!is_newline(d.c)) {
            i += d.len;
            continue;
        }
        lines.push_back(text.substr(begin, i - begin));
        i += d.len;
        if (d.c == '\r' && i < text.size() && text[i] == '\n')
            ++i;
        begin = i;
    }
    lines.push_back(text.substr(begin));
    return lines;
}

bool is_valid_ident(std::string_view text) noexcept
{
    // Needed before the first character is decoded, and an empty name is not an identifier.
    if (text.empty())
        return false;
    auto first = decode_at(text, 0);
    if (!is_id_start(first.c))
        return false;
    for (std::size_t i = first.len; i < text.size();) {
        auto d = decode_at(text, i);
        if (!is_id_continue(d.c))
            return false;
        i += d.len;
    }
    return true;
}

// Unlike an identifier, a label name has no special rule for its first character, so each one is
// held to the same test.
bool is_valid_label_name(std::string_view text) noexcept
{
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size();) {
        auto d = decode_at(text, i);
        if (!is_label_char(d.c))
            return false;
        i += d.len;
    }
    return true;
}

} // namespace tessary::syntax
