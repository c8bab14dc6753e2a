#include "platform/runtime/disposer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>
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

// A process that ends through exit() ends only once what it handed over is destroyed:
// the value's destructor, which takes a while, still writes to the pipe.
TEST(Disposer, AnExitWaitsForWhatWasHandedOver)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    wait_for_disposals();  // nothing waits, so the child's lock is free
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        struct Slow {
            int fd;
            explicit Slow(int f) : fd(f) {}
            Slow(Slow&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
            ~Slow()
            {
                if (fd < 0)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                (void)!::write(fd, "d", 1);
            }
        };
        dispose_later(Slow(fds[1]));
        std::exit(0);
    }
    ::close(fds[1]);
    char got = 0;
    const ssize_t read = ::read(fds[0], &got, 1);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(read, 1);
    EXPECT_EQ(got, 'd');
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
