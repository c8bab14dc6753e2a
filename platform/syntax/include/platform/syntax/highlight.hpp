// highlight.hpp - source lines turned into ranges with their scope stacks.
//
// A ParseState carries the stack of contexts from one line to the next and turns each
// line into scope operations at byte offsets. A ScopeStack applies them, and
// LineHighlighter does both, handing back each line's pieces with the scopes in force.
//
// Runaway definitions are contained: a match that is empty and leaves the stack alone is
// passed over at its offset (the rules are searched again, one that would match empty
// there again from the next character on), and a line whose stack grows past
// `max_stack_depth` or changes more than `max_stalled_changes` times without consuming
// text is given up: it yields no operations and the state stays as it was before it.
#pragma once

#include "platform/syntax/syntax_set.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform::syntax {

inline constexpr std::size_t max_stack_depth = 256;      // contexts on the stack
inline constexpr std::size_t max_stalled_changes = 64;   // stack changes at one offset

struct ScopeOp {
    enum class Kind : std::uint8_t {
        Push,     // `atom` goes on the stack
        Pop,      // `count` atoms come off
        Clear,    // the top `count` atoms (all when `count` is 0) are set aside
        Restore,  // the atoms set aside last come back
    };
    std::size_t offset = 0;  // byte offset in the line
    Kind kind = Kind::Push;
    std::string_view atom;   // for Push; lives as long as the syntax set
    std::uint32_t count = 0; // for Pop and Clear
    friend bool operator==(const ScopeOp&, const ScopeOp&) = default;
};

class ScopeStack {
public:
    void apply(const ScopeOp& op);
    [[nodiscard]] std::span<const std::string_view> atoms() const noexcept { return m_atoms; }

private:
    std::vector<std::string_view> m_atoms;  // outermost first
    std::vector<std::vector<std::string_view>> m_cleared;
};

class ParseState {
public:
    ParseState(const SyntaxSet& set, std::size_t syntax);
    ~ParseState();
    ParseState(const ParseState&);
    ParseState& operator=(const ParseState&);

    // The operations of one line (without its terminator); none when the line is given up.
    [[nodiscard]] std::optional<std::vector<ScopeOp>> parse_line(std::string_view line);

    struct Frame;

private:
    const SyntaxSet* m_set;
    std::size_t m_syntax;
    bool m_started = false;
    std::vector<Frame> m_stack;
};

// One range of a line and the scopes in force over it, outermost first.
struct ScopedPiece {
    std::size_t start = 0, end = 0;  // bytes of the line
    std::vector<std::string_view> scopes;
};

class LineHighlighter {
public:
    LineHighlighter(const SyntaxSet& set, std::size_t syntax) : m_state(set, syntax) {}

    // The non-empty ranges of the line between its operations; none when given up.
    [[nodiscard]] std::optional<std::vector<ScopedPiece>> highlight(std::string_view line);

private:
    ParseState m_state;
    ScopeStack m_scopes;
};

} // namespace platform::syntax
