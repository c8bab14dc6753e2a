// closure.cpp - the closure record's name and content hash.
#include "tessary/foundations/calls/closure.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/syntax/ast.hpp"

namespace tessary::foundations {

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
        h.write_u64(children.size());
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(&*it);
    }
}

platform::memo::Hash128 ClosureRecord::hash() const
{
    if (m_hashed.load(std::memory_order_acquire))
        return {m_hash_low.load(std::memory_order_relaxed), m_hash_high.load(std::memory_order_relaxed)};
    platform::memo::SipHasher h;
    h.write_u8(static_cast<std::uint8_t>(kind));
    syntax_node_hash(h, node);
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
