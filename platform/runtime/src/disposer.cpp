#include "platform/runtime/disposer.hpp"

#include "platform/runtime/data_parallel_pool.hpp"

#include <condition_variable>
#include <cstdlib>
#include <cstddef>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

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
    pid_t owner = 0;           // the process the thread runs in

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

    static void drain_at_exit() { wait_for_disposals(); }

    static void* thread_main(void* self)
    {
        static_cast<Disposer*>(self)->serve();
        return nullptr;
    }

    // Under the lock: whether the thread runs in this process.
    [[nodiscard]] bool ours() const noexcept { return started && owner == ::getpid(); }

    // Under the lock: whether the thread runs, starting it the first time. Its stack is
    // the compile thread's, as deep structures may be freed on it. A child of fork() has
    // no thread of the parent's: it starts its own, and what the parent's queue held is
    // the parent's to destroy.
    bool running() noexcept
    {
        if (started && !ours()) {
            for (auto& item : waiting)
                (void)item.release();
            waiting.clear();
            started = busy = false;
        }
        if (!started && !unavailable) {
            pthread_attr_t attr;
            pthread_t thread;
            unavailable = pthread_attr_init(&attr) != 0;
            if (!unavailable) {
                pthread_attr_setstacksize(&attr, data_parallel_stack_bytes);
                pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
                started = pthread_create(&thread, &attr, &Disposer::thread_main, this) == 0;
                unavailable = !started;
                owner = ::getpid();
                pthread_attr_destroy(&attr);
                // The process ends only once what waits is destroyed: a value may hold a
                // cache, whose destructor reads the registry that statics made before
                // this point keep, and those are destroyed after this handler runs.
                if (started)
                    (void)std::atexit(&drain_at_exit);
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
    if (!d.ours())
        return;
    d.done.wait(lock, [&] { return d.waiting.empty() && !d.busy; });
}

} // namespace platform::runtime
