#include "tessary/utils/timing_scopes.hpp"

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

namespace tessary::utils {
namespace {

std::atomic<bool> g_enabled{false};
std::atomic<std::uint64_t> g_next_thread{1};
std::mutex g_events_lock;
std::vector<TimingEvent> g_events;

std::uint64_t this_thread_number()
{
    // Zero means "not yet assigned"; numbers start at 1 and are never reused.
    thread_local std::uint64_t number = 0;
    if (number == 0)
        number = g_next_thread.fetch_add(1, std::memory_order_relaxed);
    return number;
}

std::int64_t wall_clock_100ns()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void record(const char* name, std::optional<std::uint64_t> span, std::uint64_t thread, TimingEventKind kind)
{
    auto time = wall_clock_100ns();
    std::lock_guard lock(g_events_lock);
    g_events.push_back({name, span, time, thread, kind});
}

} // namespace

bool timing_enabled() noexcept { return g_enabled.load(std::memory_order_relaxed); }

void set_timing_enabled(bool enabled) noexcept { g_enabled.store(enabled, std::memory_order_relaxed); }

std::vector<TimingEvent> take_timing_events()
{
    std::lock_guard lock(g_events_lock);
    return std::exchange(g_events, {});
}

TimingScope timing_scope_start(const char* name, std::optional<std::uint64_t> span)
{
    auto thread = this_thread_number();
    record(name, span, thread, TimingEventKind::Start);
    return TimingScope(name, span, thread);
}

TimingScope::TimingScope(TimingScope&& other) noexcept
    : m_name(other.m_name), m_span(other.m_span), m_thread(other.m_thread), m_open(std::exchange(other.m_open, false))
{
}

TimingScope::~TimingScope()
{
    if (!m_open)
        return;
    try {
        record(m_name, m_span, m_thread, TimingEventKind::End);
    } catch (...) {
        // Out of memory while profiling: losing one end event beats terminating.
    }
}

} // namespace tessary::utils
