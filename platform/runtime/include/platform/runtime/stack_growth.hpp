// stack_growth.hpp - running deep calls on fresh stack segments of the same thread.
//
// Evaluation recurses on the native stack, and a depth limit on nested calls does not
// bound how much stack each of them takes. So before each call the evaluator asks how
// much stack is left and, when it is less than the red zone, makes the call on a fresh
// segment instead: memory of its own with a guard page below it, entered and left with
// swapcontext on the calling thread while the caller waits.
//
// Invariants:
//   1. While a segment runs, stack_headroom() measures against the segment's lowest
//      usable address; when it returns, the limit in force before is in force again.
//   2. A segment lives for exactly one call and is unmapped before the caller continues.
//   3. An exception thrown on a segment is caught there, carried out as an
//      exception_ptr and thrown again on the caller's stack after the segment is gone.
//   4. When the thread's own limit cannot be found, nothing fails: every call made on
//      that stack goes to a segment.
//   5. With the address sanitizer every switch is announced to it, so it checks the
//      right stack on either side.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::runtime {

// A call runs where it is only when at least this much stack remains: room for the
// deepest stretch of frames between two calls that ask. The address sanitizer's redzones
// make each frame two to three times larger, and an unoptimized frame holds every local
// of its function at once, so a sanitized build keeps four times the room.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t stack_red_zone = 128 * 1024;
#else
inline constexpr std::size_t stack_red_zone = 32 * 1024;
#endif
// The size of every fresh segment.
inline constexpr std::size_t stack_segment_size = 2 * 1024 * 1024;

// Bytes between the current stack position and the limit in force (0 when already
// below it); none when the thread's limit could not be determined. The thread's own
// limit is looked up once per thread and cached.
[[nodiscard]] std::optional<std::size_t> stack_headroom() noexcept;

// Whether a call made with this headroom must go to a fresh segment.
[[nodiscard]] constexpr bool needs_fresh_stack(std::optional<std::size_t> headroom) noexcept
{
    return !headroom || *headroom < stack_red_zone;
}

// Runs fn(context) to its end on a new segment of `bytes` (at least 64 KiB, rounded up
// to whole pages) on this thread. Throws std::system_error naming the failed step when the segment cannot be
// made or entered, before anything runs on it; throws again what fn threw.
void run_on_fresh_stack(std::size_t bytes, void (*fn)(void*), void* context);

template <class F>
void run_on_fresh_stack(std::size_t bytes, F&& fn)
{
    using Fn = std::remove_reference_t<F>;
    void* context = const_cast<void*>(static_cast<const void*>(std::addressof(fn)));
    run_on_fresh_stack(bytes, [](void* p) { std::invoke(*static_cast<Fn*>(p)); }, context);
}

// fn(), on the current stack while the red zone is free and on a fresh segment
// otherwise. The result is moved out of the segment; it must not be a reference.
template <class F>
auto maybe_grow(F&& fn) -> std::invoke_result_t<F&>
{
    using R = std::invoke_result_t<F&>;
    static_assert(!std::is_reference_v<R>, "a result on a segment must be moved out by value");
    if (!needs_fresh_stack(stack_headroom()))
        return std::invoke(fn);
    if constexpr (std::is_void_v<R>) {
        run_on_fresh_stack(stack_segment_size, fn);
    } else {
        std::optional<R> pending;  // filled exactly once when the segment returns normally
        run_on_fresh_stack(stack_segment_size, [&] { pending.emplace(std::invoke(fn)); });
        return std::move(*pending);
    }
}

} // namespace platform::runtime
