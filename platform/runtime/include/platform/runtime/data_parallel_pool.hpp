// data_parallel_pool.hpp - a fixed set of threads that map one function over many items.
//
// Layout cuts a document into page runs that share nothing mutable and lays them out at
// the same time; the PDF writer compresses its streams the same way. Both want the
// results back in input order, whatever order the work ends in, so that everything a
// task reported can be merged as if the tasks had run one after the other.
//
// Invariants:
//   1. The threads are made once, with a stack of `stack_bytes` reserved, so deep
//      documents do not overflow on a pool thread any more than on the compile thread.
//   2. map() returns only when every item has been handled; results are in input order.
//   3. An exception thrown for an item is carried out of map(): after all items ended,
//      the one of the lowest index is thrown again on the calling thread.
//   4. A map() called from inside a pool task runs its items one after the other on that
//      thread: the pool never waits for itself. for_each_spread() called there opens a
//      job that idle threads join too; its caller takes items until none is left, then
//      waits only for items other threads have taken and are running, never for queued
//      work, so nested spreads cannot deadlock however deep they go.
//   5. The calling thread takes items too, so a pool of one thread still makes progress
//      while the caller waits, and a pool that could not start its threads is serial.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::runtime {

// The stack reserved for every pool thread, as for the compile thread.
inline constexpr std::size_t data_parallel_stack_bytes = std::size_t{256} << 20;

struct DataParallelOptions {
    unsigned threads = 0;  // 0: one a core the process may run on, counting the caller
    std::size_t stack_bytes = data_parallel_stack_bytes;
};

class DataParallelPool {
public:
    explicit DataParallelPool(DataParallelOptions options = {});
    ~DataParallelPool();
    DataParallelPool(const DataParallelPool&) = delete;
    DataParallelPool& operator=(const DataParallelPool&) = delete;

    // How many threads take items during a map, the caller included.
    [[nodiscard]] unsigned concurrency() const noexcept;

    // fn(item) for every item, the results in the items' order.
    template <class T, class F>
    [[nodiscard]] auto map(std::span<T> items, F&& fn) -> std::vector<std::invoke_result_t<F&, T&>>
    {
        using R = std::invoke_result_t<F&, T&>;
        std::vector<std::optional<R>> slots(items.size());
        auto call = [&](std::size_t i) { slots[i].emplace(std::invoke(fn, items[i])); };
        run(items.size(), &invoke_index<decltype(call)>, &call, false);
        std::vector<R> results;
        results.reserve(slots.size());
        for (auto& slot : slots)
            results.push_back(std::move(*slot));
        return results;
    }

    // Calls fn(i) for every i in [0, count).
    template <class F>
    void for_each(std::size_t count, F&& fn)
    {
        run(count, &invoke_index<std::remove_reference_t<F>>, std::addressof(fn), false);
    }

    // As for_each, and spread over the idle threads also inside a pool task (invariant 4):
    // for work a task splits into pieces that share nothing mutable.
    template <class F>
    void for_each_spread(std::size_t count, F&& fn)
    {
        run(count, &invoke_index<std::remove_reference_t<F>>, std::addressof(fn), true);
    }

private:
    template <class F>
    static void invoke_index(void* context, std::size_t i)
    {
        std::invoke(*static_cast<F*>(context), i);
    }
    void run(std::size_t count, void (*task)(void*, std::size_t), void* context, bool spread);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The process-wide pool, made on first use with one thread a core the process may run on.
[[nodiscard]] DataParallelPool& shared_data_parallel_pool();

// Whether the calling thread is one of some pool's threads.
[[nodiscard]] bool on_data_parallel_thread() noexcept;

} // namespace platform::runtime
