/*
 * Checks the pool's promises from outside: result order, each item run once, the use of several
 * threads, nesting, failures and stack size. Most tests record thread ids or counts from inside
 * the items and compare them after the call has returned. Where a test needs more than one thread
 * to take part, items wait on a condition variable until another has joined. Those waits end after
 * 60 seconds, so a missing thread shows as a failed check and not as a hang.
 */
#include "platform/runtime/data_parallel_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <numeric>
#include <mutex>
#include <pthread.h>
#include <set>
#include <stdexcept>
#include <thread>

using namespace platform::runtime;
using namespace std::chrono_literals;

TEST(DataParallelPool, ResultsComeInInputOrderWhateverEndsFirst)
{
    for (unsigned threads : {1u, 2u, 4u}) {
        DataParallelPool pool({.threads = threads});
        std::vector<int> items(12);
        std::iota(items.begin(), items.end(), 0);
        // Early items take longest, so later ones end first.
        auto out = pool.map(std::span(items), [](int i) {
            // Item 0 sleeps 12 ms and item 11 only 1 ms, so with several threads, results stored
            // in order of completion would come out shuffled.
            std::this_thread::sleep_for(std::chrono::milliseconds(12 - i));
            return i * 10;
        });
        ASSERT_EQ(out.size(), items.size()) << threads;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(out[i], i * 10) << threads;
    }
}

TEST(DataParallelPool, ItemsSpreadOverThreadsAndEachRunsOnce)
{
    DataParallelPool pool({.threads = 3});
    EXPECT_EQ(pool.concurrency(), 3u);
    // Atomics cannot be moved, so the vector gets its full size here; the counters start at zero.
    std::vector<std::atomic<int>> runs(200);
    std::mutex mutex;
    std::condition_variable joined;
    std::set<std::thread::id> seen;
    pool.for_each(runs.size(), [&](std::size_t i) {
        ++runs[i];
        std::this_thread::sleep_for(100us);
        // The lock guards the set, and wait_for gives it up while waiting, so a second thread can
        // get in and add its id. From then on the condition already holds and later items do not
        // wait.
        std::unique_lock lock(mutex);
        seen.insert(std::this_thread::get_id());
        joined.notify_all();
        // Nobody takes every item before the others woke, however loaded the machine.
        joined.wait_for(lock, 60s, [&] { return seen.size() > 1; });
    });
    for (auto& r : runs)
        EXPECT_EQ(r.load(), 1);
    EXPECT_GT(seen.size(), 1u);
}

TEST(DataParallelPool, AJobWithAnItemForEveryThreadWakesThemAll)
{
    // Workers are woken a few at a time as they join; a job of long items must still
    // reach every one of them: each item waits until all threads hold one.
    constexpr unsigned threads = 6;
    DataParallelPool pool({.threads = threads});
    std::mutex mutex;
    std::condition_variable joined;
    std::set<std::thread::id> seen;
    // There are exactly as many items as threads, and no item ends before six ids are in the set.
    // A thread that waits cannot take a second item, so all six threads must come.
    pool.for_each(threads, [&](std::size_t) {
        std::unique_lock lock(mutex);
        seen.insert(std::this_thread::get_id());
        joined.notify_all();
        joined.wait_for(lock, 60s, [&] { return seen.size() == threads; });
    });
    EXPECT_EQ(seen.size(), threads);
}

TEST(DataParallelPool, TheLowestFailingIndexIsThrownAfterAllEnded)
{
    DataParallelPool pool({.threads = 4});
    std::atomic<int> ran{0};
    try {
        pool.for_each(40, [&](std::size_t i) {
            ++ran;
            // Two items fail so that the choice matters: item 7 must be reported even when item 30
            // throws first.
            if (i == 7 || i == 30)
                throw std::runtime_error("item " + std::to_string(i));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item 7");
    }
    // A count of 40 shows that the items after a failing one still ran, and that the exception
    // came out only after the last of them.
    EXPECT_EQ(ran.load(), 40);
    // The pool still works afterwards.
    std::vector<int> one{5};
    EXPECT_EQ(pool.map(std::span(one), [](int v) { return v + 1; }).front(), 6);
}

TEST(DataParallelPool, NestedMapsRunOnTheTaskThread)
{
    DataParallelPool pool({.threads = 3});
    std::vector<int> outer{0, 1, 2, 3};
    // Each outer item o gives o * (1 + 2 + 3), so the items 0 to 3 give 0, 6, 12 and 18.
    auto sums = pool.map(std::span(outer), [&](int o) {
        EXPECT_TRUE(on_data_parallel_thread());
        const auto self = std::this_thread::get_id();
        std::vector<int> inner{1, 2, 3};
        auto parts = pool.map(std::span(inner), [&](int v) {
            // A plain map inside a task stays on that task's thread; for_each_spread, tested next,
            // is the call that lets other threads help.
            EXPECT_EQ(std::this_thread::get_id(), self);
            return v * o;
        });
        return std::accumulate(parts.begin(), parts.end(), 0);
    });
    EXPECT_EQ(sums, (std::vector<int>{0, 6, 12, 18}));
    EXPECT_FALSE(on_data_parallel_thread());
}

TEST(DataParallelPool, SpreadsInsideATaskReachOtherThreadsAndEachItemRunsOnce)
{
    DataParallelPool pool({.threads = 4});
    // Each outer task has its own block of 50 counters: item 3 of task 1 counts in runs[53].
    std::vector<std::atomic<int>> runs(2 * 50);
    std::mutex mutex;
    std::condition_variable joined;
    std::set<std::thread::id> inner_threads[2];
    std::thread::id owners[2];
    pool.for_each(2, [&](std::size_t outer) {
        const auto owner = std::this_thread::get_id();
        // Each task writes only its own slot, and does so before its items start, so this needs no
        // lock.
        owners[outer] = owner;
        pool.for_each_spread(50, [&](std::size_t i) {
            ++runs[outer * 50 + i];
            std::unique_lock lock(mutex);
            inner_threads[outer].insert(std::this_thread::get_id());
            // Both outer tasks share this condition variable but wait for different sets, so all
            // waiters are woken to look at their own.
            joined.notify_all();
            // The task's own thread waits for a helper, however loaded the machine.
            if (std::this_thread::get_id() == owner)
                joined.wait_for(lock, 60s, [&] { return inner_threads[outer].size() > 1; });
        });
    });
    for (auto& r : runs)
        EXPECT_EQ(r.load(), 1);
    // A thread other than the task's own ran some of its items (a helper may have taken
    // them all before the task's thread took one).
    for (std::size_t outer = 0; outer < 2; ++outer)
        EXPECT_TRUE(std::ranges::any_of(inner_threads[outer], [&](std::thread::id id) { return id != owners[outer]; }))
            << outer;
}

TEST(DataParallelPool, NestedSpreadsFinishAndCarryTheirFaultOut)
{
    // With a single thread there is no helper, so the nested calls must finish on the thread that
    // makes them.
    for (unsigned threads : {1u, 2u, 5u}) {
        DataParallelPool pool({.threads = threads});
        std::atomic<long> sum{0};
        pool.for_each_spread(6, [&](std::size_t a) {
            pool.for_each_spread(7, [&](std::size_t b) {
                // Each of the 336 index triples adds its own amount, such as 234 for a = 2, b = 3,
                // c = 4, and the full total is 95256. A skipped or repeated item changes the sum,
                // except for the triple of zeros.
                pool.for_each_spread(8, [&](std::size_t c) { sum += static_cast<long>(a * 100 + b * 10 + c); });
            });
        });
        long expected = 0;
        for (long a = 0; a < 6; ++a)
            for (long b = 0; b < 7; ++b)
                for (long c = 0; c < 8; ++c)
                    expected += a * 100 + b * 10 + c;
        EXPECT_EQ(sum.load(), expected) << threads;

        try {
            pool.for_each(3, [&](std::size_t a) {
                pool.for_each_spread(9, [&](std::size_t b) {
                    // All three outer items fail, each with inner items 4 to 8 throwing. The
                    // lowest index wins at both levels: 4 within each spread, then 0 among the
                    // outer items, which gives "inner 0.4".
                    if (b >= 4)
                        throw std::runtime_error("inner " + std::to_string(a) + "." + std::to_string(b));
                });
            });
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "inner 0.4") << threads;
        }
    }
}

TEST(DataParallelPool, ThreadsHaveTheLargeStack)
{
    DataParallelPool pool({.threads = 2, .stack_bytes = std::size_t{64} << 20});
    const auto caller = std::this_thread::get_id();
    std::vector<std::size_t> sizes(8);
    std::mutex mutex;
    std::condition_variable ran;
    bool worker_ran = false;
    pool.for_each(sizes.size(), [&](std::size_t i) {
        pthread_attr_t attr;
        // A failed ASSERT returns from the lambda only, so it ends this item and not the whole
        // test.
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
        std::size_t size = 0;
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
        // Items write to separate elements, so this needs no lock; the lock below is for
        // worker_ran.
        sizes[i] = size;
        std::unique_lock lock(mutex);
        if (std::this_thread::get_id() != caller) {
            worker_ran = true;
            ran.notify_all();
        } else {
            // On a loaded machine the caller could take every item before the pool's
            // thread wakes; it holds its first item until the other thread took one.
            ran.wait_for(lock, 60s, [&] { return worker_ran; });
        }
    });
    // The caller's share runs on its own stack; every other item had the large one.
    std::size_t large = 0;
    // The comparison adds 1 for a stack of at least 64 MiB and 0 for a smaller one.
    for (std::size_t s : sizes)
        large += s >= (std::size_t{64} << 20);
    EXPECT_GT(large, 0u);
}

TEST(DataParallelPool, EmptyAndSingleInputs)
{
    DataParallelPool pool({.threads = 2});
    std::vector<int> none;
    // An empty input gives an empty result, and the function is never called.
    EXPECT_TRUE(pool.map(std::span(none), [](int v) { return v; }).empty());
    std::vector<std::string> one{"a"};
    EXPECT_EQ(pool.map(std::span(one), [](const std::string& s) { return s + "b"; }),
              (std::vector<std::string>{"ab"}));
}
