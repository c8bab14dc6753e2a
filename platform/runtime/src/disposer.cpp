#include "platform/runtime/disposer.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace platform::runtime {

namespace {

// More waiting than this and the caller destroys its value itself.
constexpr std::size_t most_waiting = 64;

struct Disposer {
    std::mutex mutex;
    std::condition_variable arrived;  // the thread: a value to destroy
    std::condition_variable done;     // waiters: the queue ran dry
    std::deque<std::unique_ptr<Disposable>> waiting;
    bool busy = false;      // the thread is destroying one
    bool started = false;
    bool unavailable = false;  // the thread could not be made

    void serve()
    {
        pthread_setname_np(pthread_self(), "disposer");
        std::unique_lock lock(mutex);
        for (;;) {
            arrived.wait(lock, [&] { return !waiting.empty(); });
            std::unique_ptr<Disposable> item = std::move(waiting.front());
            waiting.pop_front();
            busy = true;
            lock.unlock();
            item.reset();
            lock.lock();
            busy = false;
            if (waiting.empty())
                done.notify_all();
        }
    }

    // Under the lock: whether the thread runs, starting it the first time.
    bool running() noexcept
    {
        if (!started && !unavailable) {
            try {
                std::thread(&Disposer::serve, this).detach();
                started = true;
            } catch (...) {
                unavailable = true;
            }
        }
        return started;
    }
};

// Never destroyed: its thread may still be waiting on it while the process ends.
Disposer& disposer()
{
    static Disposer& instance = *new Disposer;
    return instance;
}

} // namespace

void dispose_later(std::unique_ptr<Disposable> item) noexcept
{
    if (!item)
        return;
    Disposer& d = disposer();
    {
        const std::lock_guard lock(d.mutex);
        if (d.running() && d.waiting.size() < most_waiting) {
            d.waiting.push_back(std::move(item));
            d.arrived.notify_one();
            return;
        }
    }
    item.reset();  // outside the lock, as the thread does
}

void wait_for_disposals() noexcept
{
    Disposer& d = disposer();
    std::unique_lock lock(d.mutex);
    d.done.wait(lock, [&] { return d.waiting.empty() && !d.busy; });
}

} // namespace platform::runtime
