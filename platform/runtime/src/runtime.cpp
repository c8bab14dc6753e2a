#include "platform/runtime/runtime.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <queue>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform::runtime {

namespace {

void run_guarded(Task& task)
{
    try {
        task();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "task failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "task failed with an unknown exception\n");
    }
}

unsigned worker_count(unsigned wanted)
{
    if (wanted != 0)
        return wanted;
    return std::max(2u, std::thread::hardware_concurrency());
}

// Joins every thread but the calling one, which cannot wait for itself and is let go.
void join_all(std::vector<std::thread>& threads)
{
    for (auto& thread : threads) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else if (thread.joinable())
            thread.join();
    }
    threads.clear();
}

// A pool of at most `limit` threads, started one by one as tasks find every thread busy:
// a program that never uses a pool starts none of its threads. A started thread stays
// until the pool stops.
//
// Invariant: a queued task is owed a thread; either a started thread that has been
// woken for it (`wakeups`), a thread started for it, or (at the limit) a busy thread
// that takes it when it is done.
class Pool {
public:
    Pool(unsigned limit, const char* name)
        : m_limit(std::max(1u, limit))
        , m_name(name)
    {
    }
    ~Pool() { stop(); }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void post(Task task)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped)
            return;
        m_tasks.push_back(std::move(task));
        if (m_idle > m_wakeups) {
            ++m_wakeups;
            lock.unlock();
            m_ready.notify_one();
            return;
        }
        if (m_threads.size() >= m_limit)
            return;
        try {
            m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error& e) {
            // The task waits for a thread that is already started, if any.
            std::fprintf(stderr, "cannot start a %s thread: %s\n", m_name, e.what());
        }
    }

    // Lets the running tasks end, drops the others and joins the threads. Idempotent.
    void stop()
    {
        std::deque<Task> dropped;
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            threads.swap(m_threads);
        }
        m_ready.notify_all();
        join_all(threads);
        {
            std::lock_guard lock(m_mutex);
            dropped.swap(m_tasks);
        }
        // The dropped tasks are destroyed here, outside the lock: what they own may post.
    }

private:
    void work()
    {
        pthread_setname_np(pthread_self(), m_name);
        std::unique_lock lock(m_mutex);
        for (;;) {
            while (!m_stopped && m_tasks.empty()) {
                ++m_idle;
                m_ready.wait(lock, [&] { return m_stopped || m_wakeups > 0; });
                --m_idle;
                if (m_wakeups > 0)
                    --m_wakeups;
            }
            if (m_stopped)
                return;
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            run_guarded(task);
            task = nullptr; // what the task holds goes before the next one starts
            lock.lock();
        }
    }

    const unsigned m_limit;
    const char* const m_name;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Task> m_tasks;
    std::vector<std::thread> m_threads;
    unsigned m_idle = 0;    // threads waiting for a task
    unsigned m_wakeups = 0; // of those, the ones woken and not yet running
    bool m_stopped = false;
};

// Delayed tasks, handed to a pool when they are due; one thread waits for them all,
// started with the first timer.
class Timers {
public:
    explicit Timers(Pool& target)
        : m_target(target)
    {
    }
    ~Timers() { stop(); }
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    void add(std::chrono::milliseconds delay, Task task)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped)
            return;
        m_due.push({std::chrono::steady_clock::now() + delay, m_next++, std::move(task)});
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { wait(); });
            } catch (const std::system_error& e) {
                std::fprintf(stderr, "cannot start the timer thread: %s\n", e.what());
            }
        }
        lock.unlock();
        m_changed.notify_one();
    }

    // Drops every timer that has not fired and joins the thread. Idempotent.
    void stop()
    {
        std::thread thread;
        decltype(m_due) dropped;
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            thread = std::move(m_thread);
        }
        m_changed.notify_all();
        std::vector<std::thread> one;
        if (thread.joinable())
            one.push_back(std::move(thread));
        join_all(one);
        std::lock_guard lock(m_mutex);
        dropped.swap(m_due);
    }

private:
    struct Entry {
        std::chrono::steady_clock::time_point when;
        std::uint64_t order; // timers due at the same time fire in the order they were set
        mutable Task task;
        bool operator>(const Entry& other) const
        {
            return when != other.when ? when > other.when : order > other.order;
        }
    };

    void wait()
    {
        pthread_setname_np(pthread_self(), "timers");
        std::unique_lock lock(m_mutex);
        while (!m_stopped) {
            if (m_due.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const auto when = m_due.top().when;
            if (std::chrono::steady_clock::now() < when) {
                m_changed.wait_until(lock, when);
                continue;
            }
            Task task = std::move(m_due.top().task);
            m_due.pop();
            m_target.post([t = std::move(task)]() mutable { t(); });
        }
    }

    Pool& m_target;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> m_due;
    std::uint64_t m_next = 0;
    std::thread m_thread;
    bool m_stopped = false;
};

} // namespace

struct Runtime::Impl {
    explicit Impl(RuntimeOptions options)
        : workers(worker_count(options.workers), "worker")
        , blocking(std::max(1u, options.blocking), "blocking")
        , timers(workers)
    {
    }

    Pool workers;
    Pool blocking;
    Timers timers;
    std::atomic<bool> stopped = false;
    std::shared_mutex posting; // held shared while posting, exclusively while the pools go
};

Runtime::Runtime(RuntimeOptions options)
    : m_impl(std::make_unique<Impl>(options))
{
}

Runtime::~Runtime() { shutdown(); }

void Runtime::spawn(Task task)
{
    std::shared_lock lock(m_impl->posting);
    if (m_impl->stopped)
        return;
    m_impl->workers.post(std::move(task));
}

void Runtime::spawn_blocking(Task task)
{
    std::shared_lock lock(m_impl->posting);
    if (m_impl->stopped)
        return;
    m_impl->blocking.post(std::move(task));
}

void Runtime::run_after(std::chrono::milliseconds delay, Task task)
{
    std::shared_lock lock(m_impl->posting);
    if (m_impl->stopped)
        return;
    m_impl->timers.add(delay, std::move(task));
}

void Runtime::shutdown()
{
    if (m_impl->stopped.exchange(true))
        return;
    // The timers go first, so that none hands a task to a pool that has stopped.
    m_impl->timers.stop();
    m_impl->workers.stop();
    m_impl->blocking.stop();
    // Waits for posts that began before the flag was set.
    std::unique_lock lock(m_impl->posting);
}

} // namespace platform::runtime
