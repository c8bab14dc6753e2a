// closure.cpp - the closure record's name and content hash.
#include "tessary/foundations/calls/closure.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/syntax/ast.hpp"
#include "tessary/utils/internal_fault.hpp"

namespace tessary::foundations {

// Hashes closures by their syntax, defaults, captured scope and positional count, and shares work
// between closures made from the same expression. NestedClosureSyntax stores a hasher that has
// already consumed the kind and the syntax tree, so a record holding one only adds its own values.
// Enclosing records keep these shared pieces in a list guarded by a lock, and each record caches
// its finished digest. The tree walk uses its own stack, so deep nesting does not deepen the call
// stack.
void syntax_node_hash(platform::memo::SipHasher& h, const syntax::SyntaxNode& root)
{
    std::vector<const syntax::SyntaxNode*> pending{&root};
    while (!pending.empty()) {
        const syntax::SyntaxNode& node = *pending.back();
        pending.pop_back();
        h.write_u8(static_cast<std::uint8_t>(node.form()));
        h.write_u64(static_cast<std::uint64_t>(node.kind()));
        h.write_u64(node.span().raw());
        if (!node.is_inner()) {
            h.write_str(node.text());
            continue;
        }
        auto children = node.children();
        // The child count marks where a node's children end, so that differently nested trees do
        // not feed the same sequence.
        h.write_u64(children.size());
        // Pushed in reverse because the stack pops the last one first; nodes are thus hashed in
        // source order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(&*it);
    }
}

namespace {

platform::memo::SipHasher record_hash_start(ClosureRecord::Kind kind, const syntax::SyntaxNode& node)
{
    platform::memo::SipHasher h;
    h.write_u8(static_cast<std::uint8_t>(kind));
    syntax_node_hash(h, node);
    return h;
}

} // namespace

// Shared syntax is optional, but when given it must have the same kind and the very same node
// record, since hash() starts from its stored state instead of reading the node.
ClosureRecord::ClosureRecord(Kind kind, syntax::SyntaxNode node, std::vector<Value> defaults, Scope captured,
                             std::size_t positional_count, std::shared_ptr<const NestedClosureSyntax> syntax)
    : kind(kind), node(std::move(node)), defaults(std::move(defaults)), captured(std::move(captured)),
      positional_count(positional_count), m_syntax(std::move(syntax))
{
    if (m_syntax && (m_syntax->kind != kind || !m_syntax->node.same_record(this->node)))
        throw utils::InternalFault("a closure record with the shared syntax of another expression");
}

// The hash start reads the member node, as the parameter has already been moved from; node must
// therefore stay declared before hash_start.
NestedClosureSyntax::NestedClosureSyntax(ClosureRecord::Kind kind, syntax::SyntaxNode node,
                                         std::vector<CaptureRead> reads)
    : kind(kind), node(std::move(node)), reads(std::move(reads)), hash_start(record_hash_start(kind, this->node))
{
}

std::shared_ptr<const NestedClosureSyntax> ClosureRecord::find_nested(Kind nested_kind,
                                                                     const syntax::SyntaxNode& expr) const
{
    std::lock_guard lock(m_nested_lock);
    for (const auto& kept : m_nested)
        if (kept->kind == nested_kind && kept->node.same_record(expr))
            return kept;
    return nullptr;
}

// Returns the piece to use, which need not be the one passed in. The search is repeated under the
// lock because find_nested released it before the caller built its piece.
std::shared_ptr<const NestedClosureSyntax>
ClosureRecord::keep_nested(std::shared_ptr<const NestedClosureSyntax> made) const
{
    std::lock_guard lock(m_nested_lock);
    // Another thread may have kept the same expression meanwhile: the first one stays.
    for (const auto& kept : m_nested)
        if (kept->kind == made->kind && kept->node.same_record(made->node))
            return kept;
    m_nested.push_back(made);
    return made;
}

// Threads may compute the digest at the same time, but they store equal halves. The flag is stored
// last with release order, so a reader that sees it with acquire order also sees both halves.
platform::memo::Hash128 ClosureRecord::hash() const
{
    if (m_hashed.load(std::memory_order_acquire))
        return {m_hash_low.load(std::memory_order_relaxed), m_hash_high.load(std::memory_order_relaxed)};
    // Works on a copy, so the shared starting state stays usable for other records.
    platform::memo::SipHasher h = m_syntax ? m_syntax->hash_start : record_hash_start(kind, node);
    h.write_u64(defaults.size());
    for (const Value& value : defaults)
        value_hash(h, value);
    scope_hash(h, captured);
    h.write_u64(positional_count);
    platform::memo::Hash128 digest = h.finish128();
    m_hash_low.store(digest.low, std::memory_order_relaxed);
    m_hash_high.store(digest.high, std::memory_order_relaxed);
    m_hashed.store(true, std::memory_order_release);
    return digest;
}

// Gives a name only for the Closure kind whose syntax carries one; an unnamed closure gives none.
std::optional<std::string_view> ClosureRecord::name() const noexcept
{
    if (kind != Kind::Closure)
        return std::nullopt;
    auto closure = syntax::ast::Closure::from_untyped(node);
    if (!closure)
        return std::nullopt;
    auto ident = closure->name();
    if (!ident)
        return std::nullopt;
    return ident->text();
}

} // namespace tessary::foundations
