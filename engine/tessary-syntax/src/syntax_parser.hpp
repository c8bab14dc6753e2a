// syntax_parser.hpp - SyntaxParser: the parser state shared by the grammar files.
//
// Design notes. The parser holds one token of look-ahead and a flat list of nodes.
// Grammar rules push tokens onto the list and replace finished stretches of it by one
// inner node (wrap). Trivia go into the list while the next token is lexed, so the last
// `trivia` nodes of the list always belong before the current token. Positions are
// indices into the list. Backtracking over parenthesised code rewinds the list and the
// lexer; a memo keyed by byte offset keeps nested rewinds linear.
//
// Depth: every recursive rule and every link of a left-nested chain (calls, fields,
// operators) counts one level. Beyond max_parse_depth the rest of the group becomes one
// error node, which bounds both the parser's recursion and the depth of the tree.
#pragma once

#include "tessary/syntax/lexer.hpp"
#include "tessary/syntax/node.hpp"
#include "tessary/syntax/parser.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessary::syntax::detail {

class KindSet {
public:
    constexpr KindSet(std::initializer_list<SyntaxKind> kinds)
    {
        for (auto k : kinds)
            add(k);
    }
    constexpr KindSet& add(SyntaxKind k)
    {
        auto i = static_cast<unsigned>(k);
        m_words[i / 64] |= std::uint64_t{1} << (i % 64);
        return *this;
    }
    [[nodiscard]] constexpr bool has(SyntaxKind k) const
    {
        auto i = static_cast<unsigned>(k);
        return (m_words[i / 64] >> (i % 64)) & 1;
    }
    [[nodiscard]] constexpr KindSet with(std::initializer_list<SyntaxKind> kinds) const
    {
        KindSet copy = *this;
        for (auto k : kinds)
            copy.add(k);
        return copy;
    }

private:
    std::uint64_t m_words[3]{};
};

enum class PolicyKind : std::uint8_t { Ignore, StopAlways, StopUnlessChained, StopAtParbreak, StopAtColumn };

struct NewlinePolicy {
    PolicyKind kind = PolicyKind::Ignore;
    std::size_t column = 0;
    friend bool operator==(const NewlinePolicy& a, const NewlinePolicy& b)
    {
        return a.kind == b.kind && (a.kind != PolicyKind::StopAtColumn || a.column == b.column);
    }
};

struct LineBreakInfo {
    std::optional<std::size_t> column;
    bool parbreak = false;
};

struct ParseToken {
    SyntaxKind kind = SyntaxKind::End;
    SyntaxNode node;
    std::size_t trivia = 0;
    std::optional<LineBreakInfo> line_break;
    std::size_t start = 0;
    std::size_t prev_end = 0;
};

struct RewindPoint {
    std::size_t nodes;
    std::size_t cursor;
    LexMode mode;
    ParseToken token;
};

struct MemoEntry {
    std::size_t arena_start;
    std::size_t arena_end;
    ParseToken token;
    std::size_t cursor;
    LexMode mode;
};

using NameSet = std::unordered_set<std::string>;

// What a resumed parse does at a top-level point it reaches.
enum class AtPoint : std::uint8_t { GoOn, Rejoin, GiveUp };

class SyntaxParser {
public:
    SyntaxParser(std::string_view text, LexMode mode);
    // A parser that starts at `start` of the text, where a top-level point's trivia begin.
    SyntaxParser(std::string_view text, LexMode mode, std::size_t start);
    // A parser of a text that SharedText::with_padded_buffer made, whose buffer its leaves
    // share.
    SyntaxParser(PaddedText text, LexMode mode);
    SyntaxParser(const SyntaxParser&) = delete;
    SyntaxParser& operator=(const SyntaxParser&) = delete;
    ~SyntaxParser();

    // --- entry loops ---
    void parse_markup_file();
    void parse_code_file();
    void parse_math_file();
    // The root node of the given kind over everything parsed.
    [[nodiscard]] SyntaxNode finish(SyntaxKind root);

    // The top-level points of a markup file go to `points` as it is parsed.
    void record_points(std::vector<TopLevelPoint>* points) noexcept { m_points = points; }
    // Parses markup on from a top-level point in the state it gives (a whole file from its
    // start), recording the later points when asked to, until `at_point` rejoins at one
    // (true) or gives up, or the text ends (false). The point rejoined is not recorded; its
    // token is dropped.
    template <typename F>
    bool resume_markup(std::size_t brackets, bool at_line_start, F&& at_point, bool& gave_up)
    {
        gave_up = false;
        bool first = true;
        while (!at(SyntaxKind::End)) {
            if (m_points && at_point_here(first)) {
                const TopLevelPoint point = point_here(brackets, at_line_start);
                if (!first) {
                    const AtPoint next = at_point(point);
                    if (next == AtPoint::Rejoin)
                        return true;
                    if (next == AtPoint::GiveUp) {
                        gave_up = true;
                        return false;
                    }
                }
                m_points->push_back(point);
            }
            first = false;
            markup_item(at_line_start, brackets);
            at_line_start = had_newline();
        }
        return false;
    }
    // The nodes parsed so far, the trivia before the current token included.
    [[nodiscard]] std::vector<SyntaxNode> take_nodes();
    // The end of what has been read so far, as TopLevelPoint::read_end counts it.
    [[nodiscard]] std::size_t read_end() const noexcept;

private:
    // --- token access ---
    [[nodiscard]] SyntaxKind current() const noexcept { return m_token.kind; }
    [[nodiscard]] bool at(SyntaxKind k) const noexcept { return m_token.kind == k; }
    [[nodiscard]] bool at_set(const KindSet& set) const noexcept { return set.has(m_token.kind); }
    [[nodiscard]] bool had_trivia() const noexcept { return m_token.trivia > 0; }
    [[nodiscard]] bool had_newline() const noexcept { return m_token.line_break.has_value(); }
    [[nodiscard]] std::string_view current_text() const noexcept;
    [[nodiscard]] std::size_t content_end() const noexcept { return m_nodes.size() - m_token.trivia; }
    [[nodiscard]] std::size_t size() const noexcept { return m_nodes.size(); }
    [[nodiscard]] SyntaxNode& last_content() { return m_nodes[content_end() - 1]; }

    // --- core operations ---
    void lex();
    void reevaluate();
    void advance();
    bool advance_if(SyntaxKind k);
    void require(SyntaxKind k);
    bool expect(SyntaxKind k);
    void expected(std::string_view thing);
    void expected_at(std::size_t pos, std::string_view thing);
    [[nodiscard]] bool follows_error() const noexcept;
    void drop_trailing_empty_errors();
    void unexpected();
    void wrap(std::size_t from, SyntaxKind kind);
    void absorb_trivia() noexcept;
    void convert_current(SyntaxKind kind) { m_token.node.convert_to_kind(kind); }
    [[nodiscard]] SyntaxKind peek_next_kind() const;
    [[nodiscard]] RewindPoint checkpoint() const;
    void restore(const RewindPoint& point);
    bool memo_lookup(std::size_t key);
    void memo_store(std::size_t key, std::size_t prev_len);
    void set_node_error(std::size_t pos, SharedText message);

    template <typename F>
    void in_modes(std::optional<LexMode> mode, std::optional<NewlinePolicy> policy, F&& step)
    {
        LexMode saved_mode = m_lexer.mode();
        NewlinePolicy saved_policy = m_policy;
        LexMode step_mode = mode.value_or(saved_mode);
        m_lexer.set_mode(step_mode);
        if (policy)
            m_policy = *policy;
        step();
        leave_modes(saved_mode, step_mode, saved_policy);
    }
    void leave_modes(LexMode saved_mode, LexMode step_mode, NewlinePolicy saved_policy);

    // --- depth ---
    struct DepthGuard {
        explicit DepthGuard(SyntaxParser& p) noexcept : parser(p) { ++parser.m_depth; }
        ~DepthGuard() { parser.m_depth -= 1 + extra; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        [[nodiscard]] bool too_deep() const noexcept { return parser.m_depth > max_parse_depth; }
        // One more link of a left-nested chain inside the same rule.
        void deepen() noexcept { ++parser.m_depth, ++extra; }
        SyntaxParser& parser;
        std::size_t extra = 0;
    };
    void skip_too_deep();

    [[nodiscard]] TopLevelPoint point_here(std::size_t brackets, bool at_line_start) const noexcept;
    // Whether the top level is at a point: at the start of the text or of a line, after
    // anything but an error (the next item may drop or extend an error before it).
    [[nodiscard]] bool at_point_here(bool first) const noexcept { return (first || had_newline()) && !follows_error(); }

    // --- markup ---
    void markup_run(const KindSet& stop, bool at_line_start);
    void markup_item(bool at_line_start, std::size_t& counter);
    void as_text();
    void delimited_markup(SyntaxKind delimiter, SyntaxKind node_kind);
    void heading();
    void list_item(SyntaxKind marker, SyntaxKind node_kind);
    void term_item();
    void reference();
    void equation();
    void embedded_code();
    void content_block();
    [[nodiscard]] std::size_t marker_column();

    // --- code ---
    void code_sequence(const KindSet& stop);
    void code_block();
    void code_expression(bool atomic, unsigned min_prec);
    void code_primary(bool atomic, std::size_t m);
    void expression() { code_expression(false, 0); }
    void block();
    void let_binding(std::size_t m);
    void set_rule(std::size_t m);
    void show_rule(std::size_t m);
    void conditional(std::size_t m);
    void for_loop(std::size_t m);
    void module_import(std::size_t m);
    void import_items();
    void field_access(std::size_t m);

    // --- math ---
    void math_expression(unsigned min_prec, SyntaxKind stop);
    void math_delimited();
    void strip_math_parens(std::size_t pos);
    void math_args();
    void math_primes();

    // --- parenthesised groups, arguments, parameters, patterns ---
    bool list_item_starts(std::size_t open, const KindSet& item_start);
    void paren_expression(bool atomic);
    SyntaxKind paren_group();
    void call_args();
    void paren_args();
    void params(std::size_t p);
    SyntaxKind destructuring(bool reassignment, NameSet& names);
    void pattern(bool reassignment, NameSet& names);
    void binding_leaf(bool reassignment, NameSet& names, std::string_view label);

    std::string_view m_text;
    NodeArena* m_arena;  // held by the parser; the tree's records hold it too
    SourceLexer m_lexer;
    ParseToken m_token;
    NewlinePolicy m_policy;
    NodeList m_nodes;  // the working list, which ends as the root
    std::vector<SyntaxNode> m_memo_arena;
    std::unordered_map<std::size_t, MemoEntry> m_memo;
    std::size_t m_depth = 0;
    std::vector<TopLevelPoint>* m_points = nullptr;
    mutable std::size_t m_peeked = 0;  // the furthest a look past the current token went
};

// The token sets of the grammar.
inline constexpr KindSet code_atom_start = {
    SyntaxKind::Raw,    SyntaxKind::Label,   SyntaxKind::LeftBrace, SyntaxKind::LeftBracket, SyntaxKind::LeftParen,
    SyntaxKind::Dollar, SyntaxKind::None,    SyntaxKind::Auto,      SyntaxKind::Let,         SyntaxKind::Set,
    SyntaxKind::Show,   SyntaxKind::Context, SyntaxKind::If,        SyntaxKind::For,         SyntaxKind::While,
    SyntaxKind::Break,  SyntaxKind::Continue, SyntaxKind::Return,   SyntaxKind::Import,      SyntaxKind::Include,
    SyntaxKind::Ident,  SyntaxKind::Bool,    SyntaxKind::Int,       SyntaxKind::Float,       SyntaxKind::Numeric,
    SyntaxKind::Str,
};
inline constexpr KindSet code_expr_start =
    code_atom_start.with({SyntaxKind::Underscore, SyntaxKind::Plus, SyntaxKind::Minus, SyntaxKind::Not});
inline constexpr KindSet pattern_start = code_atom_start.with({SyntaxKind::Underscore});
inline constexpr KindSet statement_start = {SyntaxKind::Let,    SyntaxKind::Set,    SyntaxKind::Show,
                                            SyntaxKind::Return, SyntaxKind::Import, SyntaxKind::Include};
inline constexpr KindSet math_expr_start = {
    SyntaxKind::Hash,       SyntaxKind::MathIdent,      SyntaxKind::FieldAccess, SyntaxKind::Dot,
    SyntaxKind::Comma,      SyntaxKind::Semicolon,      SyntaxKind::RightParen,  SyntaxKind::Text,
    SyntaxKind::MathText,   SyntaxKind::MathShorthand,  SyntaxKind::Linebreak,   SyntaxKind::MathAlignPoint,
    SyntaxKind::Escape,     SyntaxKind::Str,            SyntaxKind::Root,        SyntaxKind::Prime,
};

} // namespace tessary::syntax::detail
