// thread.hpp - running one function on a named thread with a stack of a chosen size.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace platform::runtime {

// Runs `fn` on a new thread whose stack holds `stack_bytes`, waits for it and returns.
// Fails with the system's error text when the thread cannot be created.
[[nodiscard]] std::expected<void, std::string>
run_on_thread_with_stack(const char* name, std::size_t stack_bytes, std::move_only_function<void()> fn);

// Runs `fn` with a stack of `stack_bytes`: on the calling thread when it is the process's
// first thread and the system lets that stack grow to the size (its limit, as ulimit -s
// sets it, is at least that), else as run_on_thread_with_stack does. A program's start
// that only needs the room saves a thread, and its allocations stay on its own heap.
[[nodiscard]] std::expected<void, std::string>
run_with_stack(const char* name, std::size_t stack_bytes, std::move_only_function<void()> fn);

} // namespace platform::runtime
