// limits.hpp - the depth budgets that stop runaway recursion in user code.
//
// All three compare the same total depth of the recursion chain; they differ only in how
// deep each kind of step may start. A total equal to a limit still passes.
#pragma once

#include <cstddef>

namespace tessary::diag {

// Function calls: deep enough for honest recursive code, shallow enough that the
// evaluator's own frames fit the compile thread's stack.
inline constexpr std::size_t call_depth_limit = 80;
// Show rules: a rule that matches its own output is caught well before the stack is.
inline constexpr std::size_t show_depth_limit = 64;
// Nested flows of content in layout.
inline constexpr std::size_t layout_depth_limit = 72;

} // namespace tessary::diag
