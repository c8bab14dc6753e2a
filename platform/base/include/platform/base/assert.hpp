// assert.hpp - FOLVANE_ASSERT: an invariant of our own code, checked where it must hold.
//
// FOLVANE_ASSERT(condition, why) states what our own code guarantees at that point (never
// what a document, a file or a writer may get wrong: those are errors with a message). When
// the condition fails it throws AssertionFailure naming the condition, the reason and the
// place; the engine's compile entry and the command dispatcher catch it like any internal
// fault, so a broken invariant becomes an error that asks to be reported, not a crash, and
// the program goes on.
//
// The checks are on in every build without NDEBUG (the dev, asan and ci presets) and where
// FOLVANE_ASSERTIONS is 1 (the ci preset says so outright); an optimised build leaves them
// out, and the condition is then not evaluated. A condition must therefore have no side
// effects, and should cost little beside the work it guards.
#pragma once

#include <stdexcept>

#ifndef FOLVANE_ASSERTIONS
#ifdef NDEBUG
#define FOLVANE_ASSERTIONS 0
#else
#define FOLVANE_ASSERTIONS 1
#endif
#endif

namespace platform::base {

// A broken invariant of our own code: what() is "internal error: WHY (CONDITION, at FILE:LINE)".
class AssertionFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Throws AssertionFailure for the failed condition.
[[noreturn]] void assertion_failed(const char* condition, const char* why, const char* file, int line);

} // namespace platform::base

#if FOLVANE_ASSERTIONS
#define FOLVANE_ASSERT(condition, why)                                                                                 \
    (static_cast<bool>(condition) ? void(0)                                                                            \
                                  : ::platform::base::assertion_failed(#condition, why, __FILE__, __LINE__))
#else
#define FOLVANE_ASSERT(condition, why) void(sizeof(static_cast<bool>(condition)))
#endif
