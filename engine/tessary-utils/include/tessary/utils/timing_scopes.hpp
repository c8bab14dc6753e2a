// timing_scopes.hpp - named timing scopes that record start and end events process-wide.
//
// While timing is off a scope costs one test of the switch: callers test
// timing_enabled() and open no scope at all. The span is carried as the raw 64-bit value
// of a syntax span, since this module sits below the syntax tree.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::utils {

enum class TimingEventKind : std::uint8_t { Start, End };

struct TimingEvent {
    const char* name;
    std::optional<std::uint64_t> span;
    // Wall-clock time in units of 100 ns since the system clock's epoch.
    std::int64_t timestamp;
    std::uint64_t thread;
    TimingEventKind kind;
};

[[nodiscard]] bool timing_enabled() noexcept;

// The embedding's switch; nothing inside the engine turns timing on.
void set_timing_enabled(bool enabled) noexcept;

// Hands out every event recorded so far and empties the list.
[[nodiscard]] std::vector<TimingEvent> take_timing_events();

// The guard of an open scope: its end event is recorded when it goes out of use, also
// when the bracketed code throws. It pairs with its start event even when it ends on
// another thread, because it carries the opening thread's number.
class TimingScope {
public:
    TimingScope(const TimingScope&) = delete;
    TimingScope& operator=(const TimingScope&) = delete;
    TimingScope(TimingScope&& other) noexcept;
    TimingScope& operator=(TimingScope&&) = delete;
    ~TimingScope();

    [[nodiscard]] std::uint64_t thread() const noexcept { return m_thread; }

private:
    friend TimingScope timing_scope_start(const char* name, std::optional<std::uint64_t> span);
    TimingScope(const char* name, std::optional<std::uint64_t> span, std::uint64_t thread) noexcept
        : m_name(name), m_span(span), m_thread(thread) {}

    const char* m_name;
    std::optional<std::uint64_t> m_span;
    std::uint64_t m_thread;
    bool m_open = true;
};

[[nodiscard]] TimingScope timing_scope_start(const char* name, std::optional<std::uint64_t> span);

// Opens a scope only while timing is on; the usual way to bracket a phase.
[[nodiscard]] inline std::optional<TimingScope> timing_scope_if_enabled(const char* name,
                                                                        std::optional<std::uint64_t> span = {})
{
    if (!timing_enabled())
        return std::nullopt;
    return timing_scope_start(name, span);
}

} // namespace tessary::utils
