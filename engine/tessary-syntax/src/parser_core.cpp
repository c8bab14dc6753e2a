/*
 * Holds the machinery that the grammar rules share, the entry points for markup, code and math
 * text, and an incremental reparse. The parser stays one token ahead: lex() pushes trivia onto a
 * flat node list and leaves the next token's node in m_token, and advance() moves that node to the
 * list and lexes again. wrap() folds stretches of the list into inner nodes, and finish() makes
 * the root. A newline policy can make a token read as End while its node keeps the real kind.
 * Recorded points let reparse() start shortly before an edit and rejoin the old tree after it.
 */
#include "syntax_parser.hpp"

#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/math_class.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace tessary::syntax {
namespace detail {

namespace {

// Decides whether a token that follows a line break ends the construct being parsed. Only
// StopUnlessChained looks at the kind: a line that opens with a dot or `else` goes on.
bool policy_stops(const NewlinePolicy& policy, const LineBreakInfo& info, SyntaxKind kind)
{
    switch (policy.kind) {
    case PolicyKind::Ignore: return false;
    case PolicyKind::StopAlways: return true;
    case PolicyKind::StopUnlessChained: return kind != SyntaxKind::Dot && kind != SyntaxKind::Else;
    case PolicyKind::StopAtParbreak: return info.parbreak;
    // Without a column, which lex() fills in only in markup mode, this does not stop. With a
    // policy column of 2, a token at column 2 stops and one at column 3 goes on.
    case PolicyKind::StopAtColumn: return info.column && *info.column <= policy.column;
    }
    return false;
}

} // namespace

SyntaxParser::SyntaxParser(std::string_view text, LexMode mode) : SyntaxParser(text, mode, 0) {}

// The list starts with room for the top level of a markup file, about one node per six
// bytes, so that it does not move its nodes while it grows.
SyntaxParser::SyntaxParser(std::string_view text, LexMode mode, std::size_t start)
    : m_text(text), m_arena(NodeArena::make()), m_lexer(text, mode), m_nodes((text.size() - start) / 6 + 16)
{
    // The arena must be set before lex(), which already makes the first nodes.
    m_lexer.use_arena(m_arena);
    m_lexer.jump(start);
    lex();
}

// The view is taken before the text moves to the lexer: it stays where its buffer is.
SyntaxParser::SyntaxParser(PaddedText text, LexMode mode)
    : m_text(text.text.view()), m_arena(NodeArena::make()), m_lexer(std::move(text), mode),
      m_nodes(m_text.size() / 6 + 16)
{
    m_lexer.use_arena(m_arena);
    lex();
}

// Records still held by the parser's lists give their holds on the arena back as the
// lists go; the arena ends with the last hold, the parser's or a record's.
SyntaxParser::~SyntaxParser() { m_arena->release_maker(); }

std::string_view SyntaxParser::current_text() const noexcept
{
    auto end = m_lexer.cursor();
    if (end < m_token.start)
        return {};
    return m_text.substr(m_token.start, end - m_token.start);
}

// Reads the next token and the trivia before it. The old m_token.node is overwritten, so it must
// have been moved out or be of no more use. prev_end stays where the previous token ended, and
// start lies after the trivia.
void SyntaxParser::lex()
{
    std::size_t prev_end = m_lexer.cursor();
    std::size_t start = prev_end;
    // The node goes straight to where the token keeps it; trivia move on to the list.
    SyntaxKind kind = m_lexer.next_into(m_token.node);
    std::size_t trivia = 0;
    bool newline = false;
    bool parbreak = false;
    while (kind_is_trivia(kind)) {
        newline = newline || m_lexer.newline();
        parbreak = parbreak || kind == SyntaxKind::Parbreak;
        m_nodes.push_back(std::move(m_token.node));
        ++trivia;
        start = m_lexer.cursor();
        kind = m_lexer.next_into(m_token.node);
    }
    // The token's fields are written one by one: building a whole token first and
    // copying it costs more than the rest of this function.
    m_token.line_break.reset();
    if (newline) {
        LineBreakInfo& info = m_token.line_break.emplace();
        info.parbreak = parbreak;
        if (m_lexer.mode() == LexMode::Markup)
            info.column = m_lexer.column(start);
    }
    // The grammar sees this kind; the node keeps the real one, from which reevaluate() can undo a
    // stop after the policy changes.
    m_token.kind = kind;
    if (m_token.line_break && policy_stops(m_policy, *m_token.line_break, kind))
        m_token.kind = SyntaxKind::End;
    m_token.trivia = trivia;
    m_token.start = start;
    m_token.prev_end = prev_end;
}

void SyntaxParser::reevaluate()
{
    SyntaxKind real = m_token.node.kind();
    m_token.kind = m_token.line_break && policy_stops(m_policy, *m_token.line_break, real) ? SyntaxKind::End : real;
}

void SyntaxParser::advance()
{
    m_nodes.push_back(std::move(m_token.node));
    lex();
}

bool SyntaxParser::advance_if(SyntaxKind k)
{
    if (!at(k))
        return false;
    advance();
    return true;
}

void SyntaxParser::require(SyntaxKind k)
{
    if (!at(k))
        throw utils::InternalFault(fmt::format("assertion failed: self.at(SyntaxKind::{})", syntax_kind_debug(k)));
    advance();
}

bool SyntaxParser::expect(SyntaxKind k)
{
    if (at(k)) {
        advance();
        return true;
    }
    // A keyword in an identifier's place is consumed and marked, so that parsing goes on behind
    // it; other wrong tokens stay where they are.
    if (k == SyntaxKind::Ident && kind_is_keyword(current())) {
        drop_trailing_empty_errors();
        advance();
        last_content().expected("identifier");
        return false;
    }
    expected(syntax_kind_name(k));
    return false;
}

void SyntaxParser::expected(std::string_view thing)
{
    // One error in a row is enough: a failure right after an error adds nothing.
    if (!follows_error())
        expected_at(content_end(), thing);
}

void SyntaxParser::expected_at(std::size_t pos, std::string_view thing)
{
    NodeError error{Span::detached(), fmt::format("expected {}", thing), {}};
    // The error has no text of its own. Inserting it shifts the nodes from pos on, so positions
    // noted earlier beyond pos no longer fit.
    m_nodes.insert(pos, SyntaxNode::error(std::move(error), SharedText()));
}

bool SyntaxParser::follows_error() const noexcept
{
    auto end = content_end();
    return end > 0 && m_nodes[end - 1].kind() == SyntaxKind::Error;
}

void SyntaxParser::drop_trailing_empty_errors()
{
    auto end = content_end();
    auto from = end;
    // Errors that carry text stay, as dropping them would lose part of the source.
    while (from > 0 && m_nodes[from - 1].kind() == SyntaxKind::Error && m_nodes[from - 1].len() == 0)
        --from;
    m_nodes.erase(from, end);
}

void SyntaxParser::unexpected()
{
    drop_trailing_empty_errors();
    advance();
    last_content().unexpected();
}

void SyntaxParser::wrap(std::size_t from, SyntaxKind kind)
{
    auto to = content_end();
    // A start noted past the content's end is pulled back, which yields an empty node: from 5 with
    // content ending at 3 wraps 3 to 3.
    if (from > to)
        from = to;
    m_nodes.wrap(*m_arena, kind, from, to);
}

// Counts the trivia before the current token as content, so that a later leave_modes() no longer
// drops and rereads them.
void SyntaxParser::absorb_trivia() noexcept
{
    m_token.trivia = 0;
    m_token.prev_end = m_token.start;
}

// Returns from a construct that had its own mode or policy. The policy comes back first, because
// reevaluate() and lex() both consult it.
void SyntaxParser::leave_modes(LexMode saved_mode, LexMode step_mode, NewlinePolicy saved_policy)
{
    NewlinePolicy step_policy = m_policy;
    m_policy = saved_policy;
    if (m_token.line_break && step_policy != saved_policy)
        reevaluate();
    if (saved_mode == step_mode)
        return;
    m_lexer.set_mode(saved_mode);
    m_lexer.jump(m_token.prev_end);
    // These trivia were lexed in the mode being left; lex() reads them again from prev_end and
    // pushes them anew.
    m_nodes.truncate(m_nodes.size() - m_token.trivia);
    lex();
}

SyntaxKind SyntaxParser::peek_next_kind() const
{
    SourceLexer copy = m_lexer;
    const SyntaxKind kind = copy.next().kind;
    // The parse now depends on what the copy read, so read_end() must cover it; otherwise
    // reparse() could reuse a point that had looked into the edit.
    m_peeked = std::max(m_peeked, copy.furthest());
    return kind;
}

RewindPoint SyntaxParser::checkpoint() const
{
    return RewindPoint{m_nodes.size(), m_lexer.cursor(), m_lexer.mode(), m_token};
}

// Cuts the list back to its old length but brings no changed node back, so the nodes before
// point.nodes must be untouched. The newline policy is not part of a point.
void SyntaxParser::restore(const RewindPoint& point)
{
    m_nodes.truncate(point.nodes);
    m_lexer.jump(point.cursor);
    m_lexer.set_mode(point.mode);
    m_token = point.token;
}

// On a hit, replays an earlier parse: its nodes are appended, and the lexer and token go to where
// that parse ended. On a miss nothing changes.
bool SyntaxParser::memo_lookup(std::size_t key)
{
    if (m_memo.empty())
        return false;
    auto found = m_memo.find(key);
    if (found == m_memo.end())
        return false;
    const auto& entry = found->second;
    m_nodes.append(std::span(m_memo_arena).subspan(entry.arena_start, entry.arena_end - entry.arena_start));
    m_lexer.jump(entry.cursor);
    m_lexer.set_mode(entry.mode);
    m_token = entry.token;
    return true;
}

void SyntaxParser::memo_store(std::size_t key, std::size_t prev_len)
{
    // Entries keep indexes, not pointers, because the arena may move its nodes when it grows.
    auto start = m_memo_arena.size();
    auto fresh = std::as_const(m_nodes).items().subspan(prev_len);
    m_memo_arena.insert(m_memo_arena.end(), fresh.begin(), fresh.end());
    m_memo.insert_or_assign(key, MemoEntry{start, m_memo_arena.size(), m_token, m_lexer.cursor(), m_lexer.mode()});
}

void SyntaxParser::set_node_error(std::size_t pos, SharedText message)
{
    if (pos < m_nodes.size())
        m_nodes[pos].convert_to_error(std::move(message));
}

namespace {

bool is_closing_text(std::string_view text)
{
    if (text == "|]")
        return true;
    return text.size() == 1 && (text[0] == ')' || text[0] == ']' || text[0] == '}');
}

bool is_opening_text(std::string_view text)
{
    if (text == "[|")
        return true;
    return text.size() == 1 && (text[0] == '(' || text[0] == '[' || text[0] == '{');
}

} // namespace

// Consumes the rest of the current group into one error node. The group ends before an
// unmatched closing bracket or at the end of the construct; in math, where a stray
// closing paren is text, at least one token is taken so the calling loop moves on.
void SyntaxParser::skip_too_deep()
{
    std::size_t start = size();
    bool math = m_lexer.mode() == LexMode::Math;
    std::size_t balance = 0;
    bool consumed = false;
    while (!at(SyntaxKind::End)) {
        auto text = current_text();
        bool opener = math ? is_opening_text(text)
                           : (at(SyntaxKind::LeftParen) || at(SyntaxKind::LeftBracket) || at(SyntaxKind::LeftBrace));
        bool closer = math ? (at(SyntaxKind::RightParen) || is_closing_text(text))
                           : (at(SyntaxKind::RightParen) || at(SyntaxKind::RightBracket) || at(SyntaxKind::RightBrace));
        if (math && at(SyntaxKind::Dollar) && balance == 0)
            break;
        // In `a (b) c)` the balance goes 0, 1, 0, and the last paren ends the group and is left
        // for the caller. In math a stray closer that comes first is taken.
        if (closer && balance == 0 && (!math || consumed))
            break;
        if (opener)
            ++balance;
        else if (closer && balance > 0)
            --balance;
        advance();
        consumed = true;
    }
    NodeError error{Span::detached(), "maximum nesting depth exceeded",
                    {fmt::format("the parser follows groups, blocks and markup up to {} levels deep", max_parse_depth)}};
    // Nothing was taken, so there is no text to hold; an empty error reports the depth unless an
    // error already stands there.
    if (!consumed) {
        if (!follows_error())
            m_nodes.insert(content_end(), SyntaxNode::error(std::move(error), SharedText()));
        return;
    }
    auto end = content_end();
    std::string text;
    // The text is gathered before the erase, which leaves one slot for the error node. Nodes from
    // content_end() on stay outside it.
    for (auto i = start; i < end; ++i)
        m_nodes[i].append_full_text(text);
    m_nodes.erase(start + 1, end);
    m_nodes[start] = SyntaxNode::error(std::move(error), SharedText(text));
}

// Turns the whole node list into the root's children. A grammar rule that returns before End
// breaks the parser's own contract, hence the throw.
SyntaxNode SyntaxParser::finish(SyntaxKind root)
{
    if (!at(SyntaxKind::End))
        throw utils::InternalFault("assertion failed: self.at(SyntaxKind::End)");
    return m_nodes.into_inner(root);
}

void SyntaxParser::parse_markup_file()
{
    bool gave_up = false;
    (void)resume_markup(0, true, [](const TopLevelPoint&) { return AtPoint::GoOn; }, gave_up);
}

TopLevelPoint SyntaxParser::point_here(std::size_t brackets, bool at_line_start) const noexcept
{
    return TopLevelPoint{m_nodes.size(), m_token.trivia, m_token.prev_end, m_token.start, brackets, at_line_start,
                         read_end()};
}

// An upper limit on how far the parse has looked so far, peeks included; it may lie past the end
// of the text.
std::size_t SyntaxParser::read_end() const noexcept
{
    return std::max(m_lexer.furthest(), m_peeked) + SourceLexer::read_ahead_bound;
}

std::vector<SyntaxNode> SyntaxParser::take_nodes()
{
    std::vector<SyntaxNode> out;
    out.reserve(m_nodes.size());
    for (SyntaxNode& node : m_nodes.items())
        out.push_back(std::move(node));
    m_nodes.truncate(0);
    // The counted trivia have left with the list; a stale count would make a later truncation go
    // below zero.
    m_token.trivia = 0;
    return out;
}

void SyntaxParser::parse_code_file() { code_sequence({SyntaxKind::End}); }

void SyntaxParser::parse_math_file()
{
    // unexpected() takes a token, so one that starts no expression cannot stall the loop.
    while (!at(SyntaxKind::End)) {
        if (at_set(math_expr_start))
            math_expression(0, SyntaxKind::End);
        else
            unexpected();
    }
}

} // namespace detail

namespace {

SyntaxNode run_parser(std::string_view text, LexMode mode, SyntaxKind root, const char* scope_name)
{
    auto scope = utils::timing_scope_if_enabled(scope_name);
    detail::SyntaxParser parser(text, mode);
    switch (mode) {
    case LexMode::Markup: parser.parse_markup_file(); break;
    case LexMode::Code: parser.parse_code_file(); break;
    case LexMode::Math: parser.parse_math_file(); break;
    }
    return parser.finish(root);
}

} // namespace

SyntaxNode parse(std::string_view text) { return run_parser(text, LexMode::Markup, SyntaxKind::Markup, "parse"); }

SyntaxNode parse_code(std::string_view text) { return run_parser(text, LexMode::Code, SyntaxKind::Code, "parse code"); }

SyntaxNode parse_math(std::string_view text) { return run_parser(text, LexMode::Math, SyntaxKind::Math, "parse math"); }

namespace {

// The type of Text picks the parser's constructor: a plain view, or padded text that moves into
// the lexer.
template <typename Text>
RecordedParse parse_recorded_from(Text text)
{
    auto scope = utils::timing_scope_if_enabled("parse");
    RecordedParse out;
    detail::SyntaxParser parser(std::move(text), LexMode::Markup);
    parser.record_points(&out.points);
    parser.parse_markup_file();
    out.root = parser.finish(SyntaxKind::Markup);
    return out;
}

} // namespace

RecordedParse parse_recorded(std::string_view text) { return parse_recorded_from(text); }

RecordedParse parse_recorded_padded(utils::SharedText padded)
{
    return parse_recorded_from(PaddedText{std::move(padded)});
}

namespace {

// How far past the edit the first try of a reparse lets the parse read; each try after
// one that needed more reads twice as far.
constexpr std::size_t first_reach = 4096;

std::size_t common_prefix(std::string_view a, std::string_view b) noexcept
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // Blocks of eight first, then single bytes: a difference at 13 in 20 bytes stops this loop at
    // 8 and the next one at 13.
    while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8) == 0)
        i += 8;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// `most` keeps the suffix off the prefix. From `aa` to `aaa` the prefix is 2, so most is 0; a
// suffix of 2 would count the same bytes twice.
std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t most) noexcept
{
    std::size_t i = 0;
    while (i + 8 <= most && std::memcmp(a.data() + a.size() - i - 8, b.data() + b.size() - i - 8, 8) == 0)
        i += 8;
    while (i < most && a[a.size() - 1 - i] == b[b.size() - 1 - i])
        ++i;
    return i;
}

// Where the line that holds `offset` starts: the lexer reads back no further than that.
std::size_t line_start(std::string_view text, std::size_t offset) noexcept
{
    // The search covers the bytes before offset, so a newline right before it makes offset itself
    // the line start. With no newline the line starts at 0.
    const void* found = offset > 0 ? ::memrchr(text.data(), '\n', offset) : nullptr;
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1 : 0;
}

} // namespace

// Builds the tree of `text` from old nodes ahead of the edit, a freshly parsed window, and old
// nodes again once the parse stands where the old one stood. Returns nothing when the old tree
// does not fit its text or no point lies clear of the edit; the caller then needs a full parse.
std::optional<RecordedParse> reparse(std::string_view before_text, const SyntaxNode& before_root,
                                     std::span<const TopLevelPoint> before_points, std::string_view text)
{
    auto scope = utils::timing_scope_if_enabled("reparse");
    if (before_root.kind() != SyntaxKind::Markup || !before_root.is_inner() || before_points.empty() ||
        before_root.len() != before_text.size())
        return std::nullopt;
    const std::size_t prefix = common_prefix(before_text, text);
    if (prefix == before_text.size() && prefix == text.size())
        return RecordedParse{before_root, {before_points.begin(), before_points.end()}};
    const std::size_t suffix = common_suffix(before_text, text, std::min(before_text.size(), text.size()) - prefix);
    // Past this the texts are the same, before the edit at before_agrees, after it at agrees.
    const std::size_t agrees = text.size() - suffix;
    const std::size_t before_agrees = before_text.size() - suffix;

    // The last point that the parse reached without reading the edit: the parse of the
    // new text reaches it in the same state.
    const auto after_from = std::upper_bound(before_points.begin(), before_points.end(), prefix,
                                             [](std::size_t at, const TopLevelPoint& p) { return at < p.read_end; });
    if (after_from == before_points.begin())
        return std::nullopt;
    // Points with a read_end up to the prefix qualify. The binary search needs read_end not to
    // fall along the list, which the std::max calls below keep up.
    const TopLevelPoint& from = *(after_from - 1);
    // The new parse starts at prev_end and lexes the trivia again, so the old ones are left out.
    const std::size_t kept_head = from.nodes - from.trivia;
    const std::size_t base = line_start(text, from.prev_end);

    const auto old_children = before_root.children();
    // Doubling is measured from base: with base 1000 and limit 6000 the next try goes to 11000.
    // Once limit is the text's end, at_point no longer gives up and the result is taken even
    // without rejoining.
    for (std::size_t limit = std::min(text.size(), agrees + first_reach);;
         limit = std::min(text.size(), base + 2 * (limit - base))) {
        const bool whole = limit == text.size();
        // The parse sees the text only up to the limit, so that what it keeps of the text
        // is no more than it parsed; a parse that read near the limit is tried again further.
        detail::SyntaxParser parser(text.substr(base, limit - base), LexMode::Markup, from.prev_end - base);
        std::vector<TopLevelPoint> points;
        parser.record_points(&points);
        auto old = std::lower_bound(before_points.begin(), before_points.end(), before_agrees,
                                    [](const TopLevelPoint& p, std::size_t at) { return p.prev_end < at; });
        const TopLevelPoint* rejoined_at = nullptr;
        std::size_t rejoin_read_end = 0;
        const auto at_point = [&](const TopLevelPoint& here) {
            // Positions in `here` count from base. A parse that may have read past the cut could
            // have been shaped by it, so this try is dropped.
            if (!whole && here.read_end > limit - base)
                return detail::AtPoint::GiveUp;
            const std::size_t prev_end = base + here.prev_end;
            if (prev_end < agrees)
                return detail::AtPoint::GoOn;
            // Translates the token's position into the old text: base 100, token 60, agrees 150
            // and before_agrees 147 give 157.
            const std::size_t token = base + here.token - agrees + before_agrees;
            while (old != before_points.end() && old->token < token)
                ++old;
            // Equal text from here on is not enough: bracket depth and line-start state must match
            // too, or the old nodes would stem from a different parser state.
            if (old == before_points.end() || old->token != token || old->prev_end != prev_end - agrees + before_agrees ||
                old->brackets != here.brackets || old->at_line_start != here.at_line_start)
                return detail::AtPoint::GoOn;
            rejoined_at = &*old;
            rejoin_read_end = base + here.read_end;
            return detail::AtPoint::Rejoin;
        };
        bool gave_up = false;
        const bool rejoined = parser.resume_markup(from.brackets, from.at_line_start, at_point, gave_up);
        if (gave_up || (!rejoined && !whole))
            continue;

        RecordedParse out;
        std::vector<SyntaxNode> window = parser.take_nodes();
        std::vector<SyntaxNode> children;
        children.reserve(kept_head + window.size() + (rejoined ? old_children.size() - rejoined_at->nodes : 0));
        children.insert(children.end(), old_children.begin(), old_children.begin() + kept_head);
        std::move(window.begin(), window.end(), std::back_inserter(children));
        const std::size_t window_end = children.size();
        // A point's node count includes the trivia before its token, and the window already ends
        // with a new copy of those, so the old list goes on at the token.
        if (rejoined)
            children.insert(children.end(), old_children.begin() + rejoined_at->nodes, old_children.end());
        out.root = SyntaxNode::inner(SyntaxKind::Markup, std::move(children));

        out.points.assign(before_points.begin(), after_from - 1);
        for (TopLevelPoint point : points) {
            point.nodes += kept_head;
            point.prev_end += base;
            point.token += base;
            // These points also rest on what was read up to `from`, so they cannot claim less.
            point.read_end = std::max(point.read_end + base, from.read_end);
            out.points.push_back(point);
        }
        if (rejoined) {
            for (auto it = before_points.begin() + (rejoined_at - before_points.data()); it != before_points.end(); ++it) {
                TopLevelPoint point = *it;
                // With 50 old nodes up to the rejoin and a window_end of 47, an old count of 60
                // becomes 57.
                point.nodes = point.nodes - rejoined_at->nodes + window_end;
                point.prev_end = point.prev_end - before_agrees + agrees;
                point.token = point.token - before_agrees + agrees;
                // The reused points now also depend on what the new parse read before it rejoined,
                // so a later reparse must see that reach.
                point.read_end = std::max(point.read_end - before_agrees + agrees, rejoin_read_end);
                out.points.push_back(point);
            }
        }
        return out;
    }
}

} // namespace tessary::syntax
