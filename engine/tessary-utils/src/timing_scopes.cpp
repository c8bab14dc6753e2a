#include "tessary/utils/timing_scopes.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

namespace tessary::utils {
namespace {

std::atomic<bool> g_enabled{false};
std::atomic<std::uint64_t> g_next_thread{1};

// Each thread records into a list of its own, so that threads timing at once do not wait
// for one another; a sequence number keeps the order in which all of them recorded.
struct ThreadEvents {
    std::mutex lock;  // the thread's, and take_timing_events' while it empties the list
    std::vector<std::pair<std::uint64_t, TimingEvent>> events;
};
std::atomic<std::uint64_t> g_next_event{0};
std::mutex g_lists_lock;
// Every thread's list, kept after the thread ended until its events are taken.
std::vector<std::shared_ptr<ThreadEvents>> g_lists;

ThreadEvents& this_thread_events()
{
    thread_local const std::shared_ptr<ThreadEvents> list = [] {
        auto made = std::make_shared<ThreadEvents>();
        const std::lock_guard lock(g_lists_lock);
        g_lists.push_back(made);
        return made;
    }();
    return *list;
}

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
    ThreadEvents& list = this_thread_events();
    const std::lock_guard lock(list.lock);
    const auto time = wall_clock_100ns();
    list.events.emplace_back(g_next_event.fetch_add(1, std::memory_order_relaxed),
                             TimingEvent{name, span, time, thread, kind});
}

} // namespace

bool timing_enabled() noexcept { return g_enabled.load(std::memory_order_relaxed); }

void set_timing_enabled(bool enabled) noexcept { g_enabled.store(enabled, std::memory_order_relaxed); }

std::vector<TimingEvent> take_timing_events()
{
    std::vector<std::pair<std::uint64_t, TimingEvent>> taken;
    {
        const std::lock_guard lists_lock(g_lists_lock);
        for (const auto& list : g_lists) {
            const std::lock_guard lock(list->lock);
            taken.insert(taken.end(), list->events.begin(), list->events.end());
            list->events.clear();
        }
        // The lists of threads that ended are needed no more.
        std::erase_if(g_lists, [](const std::shared_ptr<ThreadEvents>& list) { return list.use_count() == 1; });
    }
    std::ranges::sort(taken, {}, &std::pair<std::uint64_t, TimingEvent>::first);
    std::vector<TimingEvent> events;
    events.reserve(taken.size());
    for (auto& [order, event] : taken)
        events.push_back(event);
    return events;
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
