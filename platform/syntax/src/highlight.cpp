// highlight.cpp - the context stack walked over each line, and the scopes it gives.
//
// At each step the rules of the top context (those of the prototypes pushed with it
// first) are searched from the current offset; the earliest match wins, the first rule
// on a tie. Under an embed, the escape regex is searched first and cuts the text the
// embedded rules see, so it wins over any of them at or after its start.
//
// Scopes of a match: a push gives the matched text the pushed context's meta scope and
// its content scope only after it; a pop leaves the popped context's meta scope on the
// matched text; a set does both.
#include "platform/syntax/highlight.hpp"

#include "model.hpp"

#include <algorithm>

namespace platform::syntax {

using detail::Context;
using detail::ContextId;
using detail::MatchRegion;
using detail::Regex;
using detail::Rule;

struct ParseState::Frame {
    ContextId context = 0;
    std::vector<ContextId> prototypes;  // added by with_prototype, outermost first
    long escape_owner = -1;             // the frame whose embed escape is in force
    const Rule* embed = nullptr;        // the embed rule that pushed this frame
    std::vector<std::string> groups;    // of the match that pushed it, for back references
};

void ScopeStack::apply(const ScopeOp& op)
{
    switch (op.kind) {
    case ScopeOp::Kind::Push:
        m_atoms.push_back(op.atom);
        break;
    case ScopeOp::Kind::Pop:
        m_atoms.resize(m_atoms.size() - std::min<std::size_t>(op.count, m_atoms.size()));
        break;
    case ScopeOp::Kind::Clear: {
        const std::size_t n = op.count == 0 ? m_atoms.size() : std::min<std::size_t>(op.count, m_atoms.size());
        m_cleared.emplace_back(m_atoms.end() - static_cast<long>(n), m_atoms.end());
        m_atoms.resize(m_atoms.size() - n);
        break;
    }
    case ScopeOp::Kind::Restore:
        if (!m_cleared.empty()) {
            m_atoms.insert(m_atoms.end(), m_cleared.back().begin(), m_cleared.back().end());
            m_cleared.pop_back();
        }
        break;
    }
}

namespace {

std::size_t next_char(std::string_view text, std::size_t at) noexcept
{
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

class Emitter {
public:
    explicit Emitter(std::vector<ScopeOp>& ops) : m_ops(ops) {}

    void push(std::size_t at, const detail::ScopeAtoms& atoms)
    {
        for (const std::string& atom : atoms)
            m_ops.push_back(ScopeOp{at, ScopeOp::Kind::Push, atom, 0});
    }
    void pop(std::size_t at, std::size_t count)
    {
        if (count > 0)
            m_ops.push_back(ScopeOp{at, ScopeOp::Kind::Pop, {}, static_cast<std::uint32_t>(count)});
    }
    void clear(std::size_t at, const Context& context)
    {
        m_ops.push_back(ScopeOp{at, ScopeOp::Kind::Clear, {}, context.clear_all ? 0 : context.clear_scopes});
    }
    void restore(std::size_t at) { m_ops.push_back(ScopeOp{at, ScopeOp::Kind::Restore, {}, 0}); }

    // The scope of a match and those of its groups, nested as the groups are.
    void match(const MatchRegion& region, const detail::ScopeAtoms& scope, const std::vector<detail::Capture>& caps)
    {
        const auto [start, end] = region.group(0);
        push(static_cast<std::size_t>(start), scope);
        struct Piece {
            long start, end;
            const detail::ScopeAtoms* atoms;
        };
        std::vector<Piece> pieces;
        for (const detail::Capture& cap : caps) {
            if (cap.group >= region.groups() || cap.scope.empty())
                continue;
            const auto [s, e] = region.group(cap.group);
            if (s < 0 || e <= s)
                continue;
            pieces.push_back(Piece{s, e, &cap.scope});
        }
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
            return a.start != b.start ? a.start < b.start : a.end > b.end;
        });
        std::vector<std::pair<long, std::size_t>> open;  // end, atoms
        for (Piece piece : pieces) {
            while (!open.empty() && open.back().first <= piece.start) {
                pop(static_cast<std::size_t>(open.back().first), open.back().second);
                open.pop_back();
            }
            if (!open.empty())
                piece.end = std::min(piece.end, open.back().first);  // overlapping groups nest
            push(static_cast<std::size_t>(piece.start), *piece.atoms);
            open.emplace_back(piece.end, piece.atoms->size());
        }
        while (!open.empty()) {
            pop(static_cast<std::size_t>(open.back().first), open.back().second);
            open.pop_back();
        }
        pop(static_cast<std::size_t>(end), scope.size());
    }

private:
    std::vector<ScopeOp>& m_ops;
};

bool clears(const Context& context) noexcept { return context.clear_all || context.clear_scopes > 0; }

} // namespace

ParseState::ParseState(const SyntaxSet& set, std::size_t syntax) : m_set(&set), m_syntax(syntax) {}
ParseState::~ParseState() = default;
ParseState::ParseState(const ParseState&) = default;
ParseState& ParseState::operator=(const ParseState&) = default;

namespace {

struct Walk {
    const detail::SetData& data;
    std::vector<ParseState::Frame>& stack;
    Emitter emit;

    const Context& context_of(const ParseState::Frame& frame) const { return data.contexts[frame.context]; }

    std::size_t head_size(const ParseState::Frame& frame) const
    {
        return (frame.embed ? frame.embed->embed_scope.size() : 0) + context_of(frame).meta_scope.size();
    }

    void push_head(std::size_t at, const ParseState::Frame& frame)
    {
        const Context& context = context_of(frame);
        if (clears(context))
            emit.clear(at, context);
        if (frame.embed)
            emit.push(at, frame.embed->embed_scope);
        emit.push(at, context.meta_scope);
    }
    void push_content(std::size_t at, const ParseState::Frame& frame) { emit.push(at, context_of(frame).meta_content_scope); }
    void pop_content(std::size_t at, const ParseState::Frame& frame) { emit.pop(at, context_of(frame).meta_content_scope.size()); }
    void pop_head(std::size_t at, const ParseState::Frame& frame)
    {
        emit.pop(at, head_size(frame));
        if (clears(context_of(frame)))
            emit.restore(at);
    }

    ParseState::Frame child(const ParseState::Frame& parent, ContextId context, const Rule& rule,
                            const MatchRegion& region, std::string_view line) const
    {
        ParseState::Frame frame;
        frame.context = context;
        frame.prototypes = parent.prototypes;
        if (rule.with_prototype)
            frame.prototypes.push_back(*rule.with_prototype);
        frame.escape_owner = parent.escape_owner;
        const bool escape_groups = rule.action == Rule::Action::Embed && rule.escape_backrefs;
        if (data.contexts[context].backrefs || escape_groups)
            for (int i = 0; i < region.groups(); ++i) {
                const auto [s, e] = region.group(i);
                frame.groups.emplace_back(s < 0 ? std::string_view() : line.substr(s, e - s));
            }
        return frame;
    }

    // Pushes the rule's targets, the last on top; the matched text takes the last one's
    // meta scope, the earlier ones' content scopes too.
    void push_targets(const Rule& rule, const MatchRegion& region, std::string_view line, ParseState::Frame parent)
    {
        const auto [start, end] = region.group(0);
        const auto s = static_cast<std::size_t>(start), e = static_cast<std::size_t>(end);
        for (std::size_t i = 0; i < rule.targets.size(); ++i) {
            ParseState::Frame frame = child(parent, rule.targets[i], rule, region, line);
            if (rule.action == Rule::Action::Embed) {
                // The text that opens an embed is not part of it.
                frame.embed = &rule;
                frame.escape_owner = static_cast<long>(stack.size());
                emit.match(region, rule.scope, rule.captures);
                push_head(e, frame);
                push_content(e, frame);
                stack.push_back(std::move(frame));
                return;
            }
            push_head(s, frame);
            if (i + 1 < rule.targets.size())
                push_content(s, frame);
            stack.push_back(std::move(frame));
        }
        emit.match(region, rule.scope, rule.captures);
        push_content(e, stack.back());
    }

    void apply(const Rule& rule, const MatchRegion& region, std::string_view line)
    {
        const auto [start, end] = region.group(0);
        const auto s = static_cast<std::size_t>(start), e = static_cast<std::size_t>(end);
        switch (rule.action) {
        case Rule::Action::None:
            emit.match(region, rule.scope, rule.captures);
            break;
        case Rule::Action::Push:
        case Rule::Action::Embed:
            push_targets(rule, region, line, stack.back());
            break;
        case Rule::Action::Set: {
            ParseState::Frame old = stack.back();
            pop_content(s, old);
            pop_head(s, old);
            stack.pop_back();
            push_targets(rule, region, line, old);
            break;
        }
        case Rule::Action::Pop: {
            // The bottom context stays: the line goes on in it.
            const std::size_t n = std::min<std::size_t>(rule.pop_count, stack.size() - 1);
            if (n == 0) {
                emit.match(region, rule.scope, rule.captures);
                break;
            }
            pop_content(s, stack.back());
            emit.match(region, rule.scope, rule.captures);
            pop_head(e, stack.back());
            stack.pop_back();
            for (std::size_t i = 1; i < n; ++i) {
                pop_content(e, stack.back());
                pop_head(e, stack.back());
                stack.pop_back();
            }
            break;
        }
        }
    }

    // Pops everything from the top down to and including the frame that began the embed.
    void escape(std::size_t owner, const Rule& embed, const MatchRegion& region)
    {
        const auto s = static_cast<std::size_t>(region.group(0).first);
        while (stack.size() > owner && stack.size() > 1) {
            pop_content(s, stack.back());
            pop_head(s, stack.back());
            stack.pop_back();
        }
        emit.match(region, {}, embed.escape_captures);
    }
};

// The regex of a rule for a frame: with the frame's groups put in for back references.
bool search_rule(const Regex& plain, bool backrefs, const std::string& pattern, const std::vector<std::string>& groups,
                 std::string_view text, std::size_t from, MatchRegion& region)
{
    if (!backrefs || groups.empty())
        return plain.search(text, from, region);
    auto compiled = Regex::compile(detail::substitute_backrefs(pattern, groups));
    return compiled && compiled->search(text, from, region);
}

} // namespace

std::optional<std::vector<ScopeOp>> ParseState::parse_line(std::string_view line)
{
    const detail::SetData& data = m_set->data();
    if (m_syntax >= data.syntaxes.size())
        return std::nullopt;
    const std::vector<Frame> saved = m_stack;
    const bool was_started = m_started;
    std::vector<ScopeOp> ops;
    Walk walk{data, m_stack, Emitter(ops)};
    auto give_up = [&] {
        m_stack = saved;
        m_started = was_started;
        return std::nullopt;
    };
    if (!m_started || m_stack.empty()) {
        const detail::Syntax& syntax = data.syntaxes[m_syntax];
        m_stack.clear();
        walk.emit.push(0, syntax.scope_atoms);
        Frame main;
        main.context = syntax.main;
        walk.push_head(0, main);
        walk.push_content(0, main);
        m_stack.push_back(std::move(main));
        m_started = true;
    }

    std::size_t pos = 0;       // everything before it is done
    std::size_t from = 0;      // where the next search starts
    std::size_t stalled = 0;   // stack changes at `pos` without consuming text
    std::optional<std::size_t> empty_at;  // where a match that changes nothing was empty
    MatchRegion region, best_region, escape_region;
    for (;;) {
        if (m_stack.size() > max_stack_depth)
            return give_up();
        const Frame& top = m_stack.back();
        std::size_t limit = line.size();
        bool escaped = false;
        const Rule* embed = nullptr;
        if (top.escape_owner >= 0 && static_cast<std::size_t>(top.escape_owner) < m_stack.size()) {
            const Frame& owner = m_stack[static_cast<std::size_t>(top.escape_owner)];
            embed = owner.embed;
            if (embed && search_rule(embed->escape, embed->escape_backrefs, embed->escape_pattern, owner.groups, line,
                                     from, escape_region)) {
                escaped = true;
                limit = static_cast<std::size_t>(escape_region.group(0).first);
            }
        }
        const std::string_view text = line.substr(0, limit);
        const Rule* best = nullptr;
        long best_start = 0;
        auto try_rules = [&](const Context& context) {
            for (const std::uint32_t index : context.rules) {
                if (best && best_start == static_cast<long>(from))
                    return;
                const Rule& rule = data.rules[index];
                if (!search_rule(rule.regex, rule.backrefs, rule.pattern, top.groups, text, from, region))
                    continue;
                if (empty_at && rule.action == Rule::Action::None &&
                    region.group(0).first == static_cast<long>(*empty_at) && region.group(0).second == region.group(0).first) {
                    // Empty here already: where does it match next?
                    if (*empty_at >= text.size() ||
                        !search_rule(rule.regex, rule.backrefs, rule.pattern, top.groups, text,
                                     next_char(text, *empty_at), region))
                        continue;
                }
                const long start = region.group(0).first;
                if (escaped && static_cast<std::size_t>(start) >= limit)
                    continue;  // the escape wins from its start on
                if (!best || start < best_start) {
                    best = &rule;
                    best_start = start;
                    region.swap(best_region);
                }
            }
        };
        for (const ContextId proto : top.prototypes)
            try_rules(data.contexts[proto]);
        try_rules(data.contexts[top.context]);

        if (!best) {
            if (!escaped)
                break;
            const auto [s, e] = escape_region.group(0);
            stalled = static_cast<std::size_t>(e) == pos ? stalled + 1 : 0;
            if (stalled > max_stalled_changes)
                return give_up();
            walk.escape(static_cast<std::size_t>(top.escape_owner), *embed, escape_region);
            pos = from = static_cast<std::size_t>(e);
            empty_at.reset();
            continue;
        }
        const auto [s, e] = best_region.group(0);
        if (s == e && best->action == Rule::Action::None) {
            // An empty match that changes nothing: look again one character further on.
            // Empty matches at this offset are passed over from now on; the rules are
            // searched again, so a later rule matching here still can.
            if (static_cast<std::size_t>(s) >= line.size())
                break;
            empty_at = from = static_cast<std::size_t>(s);
            continue;
        }
        empty_at.reset();
        if (s == e) {
            stalled = static_cast<std::size_t>(e) == pos ? stalled + 1 : 1;
            if (stalled > max_stalled_changes)
                return give_up();
        } else {
            stalled = 0;
        }
        walk.apply(*best, best_region, line);
        pos = from = static_cast<std::size_t>(e);
    }
    return ops;
}

std::optional<std::vector<ScopedPiece>> LineHighlighter::highlight(std::string_view line)
{
    auto ops = m_state.parse_line(line);
    if (!ops)
        return std::nullopt;
    std::vector<ScopedPiece> pieces;
    std::size_t at = 0;
    auto piece_to = [&](std::size_t end) {
        if (end > at) {
            const auto atoms = m_scopes.atoms();
            pieces.push_back(ScopedPiece{at, end, {atoms.begin(), atoms.end()}});
            at = end;
        }
    };
    for (const ScopeOp& op : *ops) {
        piece_to(std::min(op.offset, line.size()));
        m_scopes.apply(op);
    }
    piece_to(line.size());
    return pieces;
}

} // namespace platform::syntax
