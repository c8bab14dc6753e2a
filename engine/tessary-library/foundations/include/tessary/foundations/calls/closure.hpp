// closure.hpp - ClosureRecord: the payload of a user-defined function.
//
// A closure is made by the evaluator from a closure expression (or the body of a
// `context` expression): the syntax node, the values of its parameter defaults,
// copies of the outer bindings its body reads, and the number of plain positional
// parameters. The record never changes after it is made and is shared by every copy
// of the function value; its content hash, the key of memoised calls, is computed
// once on first use.
#pragma once

#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/syntax/node.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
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

struct ClosureRecord {
    enum class Kind : std::uint8_t { Closure, Context };

    ClosureRecord(Kind kind, syntax::SyntaxNode node, std::vector<Value> defaults, Scope captured,
                  std::size_t positional_count)
        : kind(kind), node(std::move(node)), defaults(std::move(defaults)), captured(std::move(captured)),
          positional_count(positional_count)
    {
    }
    ClosureRecord(const ClosureRecord&) = delete;
    ClosureRecord& operator=(const ClosureRecord&) = delete;

    // The record's content hash: kind, the node's subtree (kinds, texts and spans),
    // the defaults, the captured scope and the positional count. Cached after the first
    // call; racing first calls compute the same value.
    [[nodiscard]] platform::memo::Hash128 hash() const;

    // The closure's own name (a closure written `let f(x) = ...`); none otherwise.
    [[nodiscard]] std::optional<std::string_view> name() const noexcept;

    const Kind kind;
    const syntax::SyntaxNode node;        // a Closure node, or the body of a context expression
    const std::vector<Value> defaults;    // of the named parameters, in parameter order
    const Scope captured;                 // one binding per captured name, in order of capture
    const std::size_t positional_count;   // parameters that are neither named nor a sink

private:
    mutable std::atomic<std::uint64_t> m_hash_low{0};
    mutable std::atomic<std::uint64_t> m_hash_high{0};
    mutable std::atomic<bool> m_hashed{false};  // written last, after both halves
};

// Feeds the subtree of a node: for every node in text order its form, kind, span and,
// for leaves and errors, its text, with the number of children of inner nodes. Walks
// with a stack of its own, so any depth of nesting fits.
void syntax_node_hash(platform::memo::SipHasher& hasher, const syntax::SyntaxNode& node);

} // namespace tessary::foundations
