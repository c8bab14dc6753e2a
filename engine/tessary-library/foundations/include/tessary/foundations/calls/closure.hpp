// closure.hpp - ClosureRecord: the payload of a user-defined function.
//
// A closure is made by the evaluator from a closure expression (or the body of a
// `context` expression): the syntax node, the values of its parameter defaults,
// copies of the outer bindings its body reads, and the number of plain positional
// parameters. The record never changes after it is made and is shared by every copy
// of the function value; its content hash, the key of memoised calls, is computed
// once on first use.
//
// A closure or context expression written inside a closure's body makes a new record on
// every call, yet its syntax is the same each time: the enclosing record keeps, per such
// expression, what depends on the syntax alone (the start of the record hash and the
// outer names the body reads), so that each new record begins from it.
#pragma once

#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/syntax/node.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace tessary::foundations {

// Who captured a binding: the kind byte that a captured copy carries in its access.
enum class CaptureKind : std::uint8_t {
    Function = static_cast<std::uint8_t>(BindingAccess::CapturedByFunction),
    Context = static_cast<std::uint8_t>(BindingAccess::CapturedByContext),
};

[[nodiscard]] constexpr BindingAccess capture_access(CaptureKind kind) noexcept
{
    return static_cast<BindingAccess>(kind);
}

// A name that the body of a closure or context expression reads and does not bind
// itself, in the order the capture walk meets it; `in_math` when read as a math identifier.
struct CaptureRead {
    Str name;
    bool in_math = false;
};

struct NestedClosureSyntax;

struct ClosureRecord {
    enum class Kind : std::uint8_t { Closure, Context };

    // `syntax`, when given, was made for this kind and node and spares the record hash
    // the walk over the node.
    ClosureRecord(Kind kind, syntax::SyntaxNode node, std::vector<Value> defaults, Scope captured,
                  std::size_t positional_count, std::shared_ptr<const NestedClosureSyntax> syntax = nullptr);
    ClosureRecord(const ClosureRecord&) = delete;
    ClosureRecord& operator=(const ClosureRecord&) = delete;

    // The record's content hash: kind, the node's subtree (kinds, texts and spans),
    // the defaults, the captured scope and the positional count. Cached after the first
    // call; racing first calls compute the same value.
    [[nodiscard]] platform::memo::Hash128 hash() const;

    // The closure's own name (a closure written `let f(x) = ...`); none otherwise.
    [[nodiscard]] std::optional<std::string_view> name() const noexcept;

    // What the closure or context expression at `expr` (a node of this record's body)
    // shares every time it is made: kept from an earlier call, else made by `make` with
    // the outer names its body reads (the capture walk's reads) and kept. `make` runs
    // outside the record's lock; a leaf node is not kept. Safe to call from any thread.
    template <typename Make>
    [[nodiscard]] std::shared_ptr<const NestedClosureSyntax> nested_syntax(Kind nested_kind,
                                                                          const syntax::SyntaxNode& expr,
                                                                          Make&& make) const;

    const Kind kind;
    const syntax::SyntaxNode node;        // a Closure node, or the body of a context expression
    const std::vector<Value> defaults;    // of the named parameters, in parameter order
    const Scope captured;                 // one binding per captured name, in order of capture
    const std::size_t positional_count;   // parameters that are neither named nor a sink

private:
    [[nodiscard]] std::shared_ptr<const NestedClosureSyntax> find_nested(Kind nested_kind,
                                                                        const syntax::SyntaxNode& expr) const;
    [[nodiscard]] std::shared_ptr<const NestedClosureSyntax>
    keep_nested(std::shared_ptr<const NestedClosureSyntax> made) const;

    const std::shared_ptr<const NestedClosureSyntax> m_syntax;  // none: the hash walks the node
    mutable std::atomic<std::uint64_t> m_hash_low{0};
    mutable std::atomic<std::uint64_t> m_hash_high{0};
    mutable std::atomic<bool> m_hashed{false};  // written last, after both halves
    // The expressions nested in the body that were made at least once, in order of first use.
    mutable std::mutex m_nested_lock;
    mutable std::vector<std::shared_ptr<const NestedClosureSyntax>> m_nested;
};

// The part of a closure or context record that depends on its syntax alone. The node is
// held, so no other node takes its place while an enclosing record keeps this.
struct NestedClosureSyntax {
    NestedClosureSyntax(ClosureRecord::Kind kind, syntax::SyntaxNode node, std::vector<CaptureRead> reads);

    const ClosureRecord::Kind kind;
    const syntax::SyntaxNode node;
    const std::vector<CaptureRead> reads;
    // The record hash after its kind and the node's subtree were fed.
    const platform::memo::SipHasher hash_start;
};

template <typename Make>
std::shared_ptr<const NestedClosureSyntax> ClosureRecord::nested_syntax(Kind nested_kind,
                                                                       const syntax::SyntaxNode& expr,
                                                                       Make&& make) const
{
    if (!expr.is_inner())
        return nullptr;
    if (auto kept = find_nested(nested_kind, expr))
        return kept;
    std::vector<CaptureRead> reads = make();
    return keep_nested(std::make_shared<const NestedClosureSyntax>(nested_kind, expr, std::move(reads)));
}

// Feeds the subtree of a node: for every node in text order its form, kind, span and,
// for leaves and errors, its text, with the number of children of inner nodes. Walks
// with a stack of its own, so any depth of nesting fits.
void syntax_node_hash(platform::memo::SipHasher& hasher, const syntax::SyntaxNode& node);

} // namespace tessary::foundations
