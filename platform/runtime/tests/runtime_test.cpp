/*
 * Checks the task runtime, the channel and the helpers that run a function on a chosen stack.
 * Tasks report back through a Channel or a future, and the receives carry a time limit, so a task
 * that never runs fails the test and does not block it. Several tests set the number of workers to
 * one, which makes the order of tasks, or what is still queued, predictable. The thread tests
 * compare kernel thread ids and stack sizes seen inside the function.
 */
#include "platform/runtime/channel.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <latch>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <thread>

using namespace platform::runtime;
using namespace std::chrono_literals;

TEST(Runtime, SpawnedTasksRunOffTheCallingThread)
{
    Runtime rt;
    auto caller = std::this_thread::get_id();
    auto id = rt.spawn_future([] { return std::this_thread::get_id(); }).get();
    EXPECT_NE(id, caller);
}

TEST(Runtime, MoveOnlyTasksAndBlockingPool)
{
    Runtime rt;
    Channel<int> ch;
    auto owned = std::make_unique<int>(7);
    // The captured unique_ptr makes this lambda move-only, so it compiles only while
    // spawn_blocking takes tasks without copying them.
    rt.spawn_blocking([&ch, p = std::move(owned)] { ch.send(*p); });
    EXPECT_EQ(ch.recv_for(5s), 7);
}

TEST(Runtime, BlockingTasksDoNotStarveWorkers)
{
    Runtime rt({.workers = 2, .blocking = 4});
    // Nothing is ever sent here, so the tasks that receive from it keep their threads occupied
    // during the check.
    Channel<int> gate;
    for (int i = 0; i < 4; ++i)
        rt.spawn_blocking([&] { gate.recv_for(5s); });
    // Every blocking thread now waits; a worker task still runs at once.
    EXPECT_EQ(rt.spawn_future([] { return 1; }).wait_for(2s), std::future_status::ready);
    gate.close();
}

namespace {

// Counts the process's threads: Linux shows one directory for each under /proc/self/task. The
// names "." and ".." are skipped, and the result is 0 if the directory cannot be opened.
int thread_count()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

} // namespace

TEST(Runtime, ThreadsStartOnlyWhenTasksNeedThem)
{
    // Threads that exist already are counted first, so the checks look only at the difference.
    const int before = thread_count();
    Runtime rt({.workers = 4, .blocking = 8});
    EXPECT_EQ(thread_count(), before);
    rt.spawn_future([] {}).get();
    // One task starts one thread, though four workers are allowed.
    EXPECT_EQ(thread_count(), before + 1);
    rt.run_after(10s, [] {});
    EXPECT_EQ(thread_count(), before + 2); // the timers' thread
}

TEST(Runtime, EachWaitingTaskGetsAThreadUpToTheLimit)
{
    // Every task waits until all have started: this ends only when each has a thread.
    Runtime rt({.workers = 1, .blocking = 6});
    std::latch all_started(6);
    Channel<int> done;
    for (int i = 0; i < 6; ++i)
        rt.spawn_blocking([&] {
            all_started.arrive_and_wait();
            done.send(1);
        });
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(done.recv_for(5s), 1);
}

TEST(Runtime, TimersFireInTheOrderOfTheirDelays)
{
    Runtime rt({.workers = 1});
    Channel<int> order;
    // The timers are set in the order 3, 1, 2, so firing them in the order they were added would
    // fail.
    rt.run_after(150ms, [&] { order.send(3); });
    rt.run_after(50ms, [&] { order.send(1); });
    rt.run_after(100ms, [&] { order.send(2); });
    EXPECT_EQ(order.recv_for(5s), 1);
    EXPECT_EQ(order.recv_for(5s), 2);
    EXPECT_EQ(order.recv_for(5s), 3);
}

TEST(Runtime, TimerWaitsWithoutHoldingAThread)
{
    Runtime rt({.workers = 1});
    Channel<int> order;
    // Taken before the timer is set, so the time measured at the end includes the whole delay.
    auto start = std::chrono::steady_clock::now();
    rt.run_after(200ms, [&] { order.send(2); });
    rt.spawn([&] { order.send(1); }); // the only worker is free while the timer waits
    EXPECT_EQ(order.recv_for(5s), 1);
    EXPECT_EQ(order.recv_for(5s), 2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

TEST(Runtime, ExceptionInTaskIsContained)
{
    Runtime rt({.workers = 1});
    rt.spawn([] { throw std::runtime_error("boom"); });
    // The only worker must have survived the throwing task to give this answer.
    EXPECT_EQ(rt.spawn_future([] { return 3; }).get(), 3);
}

TEST(Runtime, ShutdownDropsPendingTimersAndRefusesNewWork)
{
    std::atomic<int> ran = 0;
    {
        Runtime rt;
        rt.run_after(10s, [&] { ++ran; });
        rt.shutdown();
        rt.spawn([&] { ++ran; });
    }
    // Read after the runtime is destroyed, so a task run as late as its destruction would still be
    // counted.
    EXPECT_EQ(ran, 0);
}

TEST(Runtime, ShutdownWaitsForRunningTasksAndDropsQueuedOnes)
{
    std::atomic<int> ran = 0;
    // Shows whether the queued task still exists: its captured copy holds the count at 2 until the
    // task is destroyed.
    auto owned = std::make_shared<int>(0);
    Runtime rt({.workers = 1});
    Channel<int> started;
    rt.spawn([&] {
        started.send(1);
        std::this_thread::sleep_for(100ms);
        ++ran;
    });
    rt.spawn([&, owned] { ++ran; }); // queued behind the first on the only worker
    // The first task must be running before the shutdown; if it were still queued it could be
    // dropped, and ran would stay 0.
    ASSERT_EQ(started.recv_for(5s), 1);
    rt.shutdown();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(owned.use_count(), 1); // the queued task was destroyed, not kept
}

TEST(Channel, ClosedChannelDrainsThenEnds)
{
    Channel<int> ch;
    ch.send(1);
    ch.close();
    // A closed channel refuses new values but still hands out the 1 sent before the close.
    EXPECT_FALSE(ch.send(2));
    EXPECT_EQ(ch.recv(), 1);
    EXPECT_EQ(ch.recv(), std::nullopt);
}

TEST(Thread, RunsWithTheRequestedStack)
{
    std::size_t size = 0;
    auto ok = run_on_thread_with_stack("stack-test", 8u << 20, [&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    });
    ASSERT_TRUE(ok.has_value());
    // The call returns only after the thread has ended, so size is already set. The system may
    // give more than the 8 MiB asked for.
    EXPECT_GE(size, 8u << 20);
}

// The first thread runs the function itself only when its stack may grow to the size asked
// for; otherwise, and on any other thread, a thread with that stack runs it.
TEST(Thread, RunsWithAStackOnTheFirstThreadOnlyWhenItsLimitAllows)
{
    ASSERT_EQ(::gettid(), ::getpid()) << "the tests run on the process's first thread";
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_STACK, &limit), 0);
    // Tells whether run_with_stack used the calling thread, by comparing the kernel's thread id
    // outside and inside the function.
    const auto runs_here = [](std::size_t bytes) {
        const pid_t caller = ::gettid();
        pid_t ran_on = 0;
        EXPECT_TRUE(run_with_stack("stack-test", bytes, [&] { ran_on = ::gettid(); }).has_value());
        return ran_on == caller;
    };
    EXPECT_TRUE(runs_here(64u << 10));
    // Asks for 1 MiB more than the limit: with a limit of 8 MiB that is 9 MiB, so another thread
    // must run it. With no limit, no size is too large and there is nothing to check.
    if (limit.rlim_cur != RLIM_INFINITY)
        EXPECT_FALSE(runs_here(static_cast<std::size_t>(limit.rlim_cur) + (1u << 20)));
    // Starts as true so that the check below fails unless the thread really stored its answer.
    bool on_other_thread_here = true;
    std::thread([&] { on_other_thread_here = runs_here(64u << 10); }).join();
    EXPECT_FALSE(on_other_thread_here);
}
