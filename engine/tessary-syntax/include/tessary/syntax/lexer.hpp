// lexer.hpp - SourceLexer: turns Tessary text into tokens in markup, math or code mode.
//
// The lexer never fails: a problem becomes an error token with a message and hints,
// and lexing goes on after it. Tokens are produced on demand; the parser switches the
// mode when it enters and leaves a context and rewinds with jump().
#pragma once

#include "tessary/syntax/node.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::syntax {

enum class LexMode : std::uint8_t { Markup = 0, Math = 1, Code = 2 };

struct Token {
    SyntaxKind kind;
    SyntaxNode node;
};

// A text that SharedText::with_padded_buffer made, named so that no other text is taken
// for one.
struct PaddedText {
    utils::SharedText text;
};

// The lexer keeps its text as one shared buffer, and every token's text is a slice of
// it: tokens cost no allocation, and stay valid after the lexer is gone.
class SourceLexer {
public:
    SourceLexer(std::string_view text, LexMode mode)
        : m_source(utils::SharedText::with_padded_buffer(text)), m_text(m_source.view()), m_mode(mode)
    {
    }
    // A lexer of a text that SharedText::with_padded_buffer made: its buffer is shared,
    // not copied.
    SourceLexer(PaddedText text, LexMode mode)
        : m_source(std::move(text.text)), m_text(m_source.view()), m_mode(mode)
    {
    }

    [[nodiscard]] LexMode mode() const noexcept { return m_mode; }
    void set_mode(LexMode mode) noexcept { m_mode = mode; }
    [[nodiscard]] std::size_t cursor() const noexcept { return m_cursor; }
    // The furthest the cursor has been: a token's lexing reads at most a few bytes past
    // where it leaves the cursor (read_ahead_bound), so nothing of the text from there on
    // has decided a token so far.
    [[nodiscard]] std::size_t furthest() const noexcept { return m_furthest > m_cursor ? m_furthest : m_cursor; }
    static constexpr std::size_t read_ahead_bound = 64;
    // Positions come from this lexer; anything beyond the text is limited to its end.
    void jump(std::size_t offset) noexcept { m_cursor = offset > m_text.size() ? m_text.size() : offset; }
    // Whether the last token was whitespace containing a newline.
    [[nodiscard]] bool newline() const noexcept { return m_newline; }
    [[nodiscard]] std::string_view text() const noexcept { return m_text; }
    // Inner tokens (raw texts) take their records from the arena, which outlives the
    // lexer; without one they are allocated alone.
    void use_arena(NodeArena* arena) noexcept { m_arena = arena; }

    [[nodiscard]] Token next();
    // The next token's kind; its node replaces `out`. The parser's form of next(), which
    // puts the node where it is kept without building a token first.
    SyntaxKind next_into(SyntaxNode& out)
    {
        const SyntaxKind kind = lex_into(out);
        note_furthest();
        return kind;
    }

    // Characters between the last newline before offset and offset.
    [[nodiscard]] std::size_t column(std::size_t offset);

    // Math call arguments: an identifier followed by a colon, or a ".." spread, at start.
    // On failure the cursor is back where it was and the result is empty.
    [[nodiscard]] std::optional<SyntaxNode> math_named_arg(std::size_t start);
    [[nodiscard]] std::optional<SyntaxNode> math_spread_arg(std::size_t start);

private:
    struct Decoded {
        char32_t c;
        std::size_t len;
    };
    // The character at the cursor, which is not at the end.
    [[nodiscard]] Decoded decode_here() const noexcept;
    SyntaxKind lex_into(SyntaxNode& out);
    void note_furthest() noexcept
    {
        if (m_cursor > m_furthest)
            m_furthest = m_cursor;
    }

    // --- cursor primitives ---
    [[nodiscard]] bool done() const noexcept { return m_cursor >= m_text.size(); }
    // ASCII here, everything else through the decoder.
    [[nodiscard]] char32_t peek() const noexcept
    {
        if (done())
            return 0;
        const auto b = static_cast<unsigned char>(m_text[m_cursor]);
        return b < 0x80 ? b : decode_here().c;
    }
    [[nodiscard]] char32_t peek_at(std::size_t offset) const noexcept;
    [[nodiscard]] char32_t peek_second() const noexcept;
    char32_t eat() noexcept
    {
        if (done())
            return 0;
        const auto b = static_cast<unsigned char>(m_text[m_cursor]);
        if (b < 0x80) {
            ++m_cursor;
            return b;
        }
        const auto [c, len] = decode_here();
        m_cursor += len;
        return c;
    }
    bool eat_if(char32_t c) noexcept
    {
        if (peek() != c || done())
            return false;
        eat();
        return true;
    }
    bool eat_if(std::string_view s) noexcept;
    [[nodiscard]] bool at(std::string_view s) const noexcept;
    template <typename P>
    void eat_while(P pred)
    {
        while (!done() && pred(peek()))
            eat();
    }
    [[nodiscard]] std::string_view from(std::size_t start) const noexcept { return m_text.substr(start, m_cursor - start); }
    // The text from start to the cursor, sharing the source's buffer.
    [[nodiscard]] SharedText shared_from(std::size_t start) const noexcept { return slice(start, m_cursor); }
    [[nodiscard]] SharedText slice(std::size_t start, std::size_t end) const noexcept
    {
        return m_source.padded_slice(start, end - start);
    }
    [[nodiscard]] bool space_or_end() const noexcept;
    SyntaxKind error(SharedText message, std::vector<SharedText> hints = {});

    // --- rules of every mode ---
    SyntaxKind whitespace(std::size_t start, char32_t c);
    void block_comment();
    Token raw(std::size_t start);
    SyntaxKind escape();
    SyntaxKind label();
    SyntaxKind string();

    // --- markup ---
    SyntaxKind markup(std::size_t start, char32_t c);
    SyntaxKind link();
    SyntaxKind numbering(std::size_t start);
    SyntaxKind text_run();
    [[nodiscard]] bool in_word(std::size_t start) const noexcept;

    // --- math and code ---
    SyntaxKind math(std::size_t start, char32_t c);
    std::optional<SyntaxNode> math_ident_or_field(std::size_t start, char32_t c);
    SyntaxKind code(std::size_t start, char32_t c);
    SyntaxKind ident(std::size_t start);
    SyntaxKind number(std::size_t start, char32_t c);

    SharedText m_source;
    NodeArena* m_arena = nullptr;
    std::string_view m_text;  // the source's bytes, which copies of the lexer share
    std::size_t m_cursor = 0;
    std::size_t m_furthest = 0;
    LexMode m_mode;
    bool m_newline = false;
    std::optional<NodeError> m_error;
    std::optional<SyntaxNode> m_own_node;
    // The last column computed, so that columns along one long line cost linear time.
    std::size_t m_column_offset = 0;
    std::size_t m_column_value = 0;
};

// The length of a URL after its scheme, and whether its brackets balanced.
[[nodiscard]] std::pair<std::size_t, bool> link_prefix_balanced(std::string_view text) noexcept;

// The lines of a text without their breaks (CR LF is one break); at least one line.
[[nodiscard]] std::vector<std::string_view> lexer_split_lines(std::string_view text);

// A non-empty text of an identifier-start character ('_' or XID_Start) and then
// identifier-continue characters (XID_Continue, '_' or '-').
[[nodiscard]] bool is_valid_ident(std::string_view text) noexcept;

// A non-empty text of identifier characters, '.' and ':'.
[[nodiscard]] bool is_valid_label_name(std::string_view text) noexcept;

} // namespace tessary::syntax
