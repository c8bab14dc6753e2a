#include "platform/runtime/disposer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace platform::runtime;

namespace {

// Notes the thread that destroys it, and the order values are destroyed in.
struct Noted {
    std::vector<std::pair<int, std::thread::id>>* log = nullptr;
    std::mutex* lock = nullptr;
    std::shared_future<void> hold;  // the destructor waits for it, when it is set
    int number = 0;
    Noted(std::vector<std::pair<int, std::thread::id>>& l, std::mutex& m, int n, std::shared_future<void> h = {})
        : log(&l), lock(&m), hold(std::move(h)), number(n)
    {
    }
    Noted(Noted&& other) noexcept
        : log(std::exchange(other.log, nullptr)), lock(other.lock), hold(std::move(other.hold)), number(other.number)
    {
    }
    ~Noted()
    {
        if (log == nullptr)
            return;
        if (hold.valid())
            hold.wait();
        const std::lock_guard guard(*lock);
        log->emplace_back(number, std::this_thread::get_id());
    }
};

} // namespace

TEST(Disposer, DestroysOffTheCallersThreadInTheOrderGiven)
{
    std::vector<std::pair<int, std::thread::id>> log;
    std::mutex lock;
    for (int n = 0; n < 5; ++n)
        dispose_later(Noted(log, lock, n));
    wait_for_disposals();
    ASSERT_EQ(log.size(), 5U);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(log[n].first, n);
        EXPECT_NE(log[n].second, std::this_thread::get_id());
    }
}

TEST(Disposer, AFullQueueIsNotWaitedOn)
{
    std::vector<std::pair<int, std::thread::id>> log;
    std::mutex lock;
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    // The first value keeps the thread busy; the queue then fills, and what comes after
    // is destroyed by the caller at once.
    dispose_later(Noted(log, lock, 0, held));
    for (int n = 1; n <= 100; ++n)
        dispose_later(Noted(log, lock, n));
    std::size_t here = 0;
    {
        const std::lock_guard guard(lock);
        for (const auto& [number, thread] : log)
            here += thread == std::this_thread::get_id() ? 1 : 0;
    }
    EXPECT_GE(here, 100U - 64U);  // at most the queue's worth waited
    release.set_value();
    wait_for_disposals();
    EXPECT_EQ(log.size(), 101U);  // nothing was lost either way
}
