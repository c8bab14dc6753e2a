#include "platform/runtime/data_parallel_pool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace platform::runtime {

namespace {

thread_local bool t_on_pool_thread = false;

// One map in progress. Lives on the caller's stack; the caller leaves run() only after
// the last worker that joined it has left.
struct Job {
    std::size_t count = 0;
    void (*task)(void*, std::size_t) = nullptr;
    void* context = nullptr;
    std::atomic<std::size_t> next{0};      // the next index to hand out
    std::mutex fault_mutex;
    std::size_t fault_index = SIZE_MAX;    // the lowest index whose task threw
    std::exception_ptr fault;

    // Takes indices until none is left.
    void work() noexcept
    {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count)
                return;
            try {
                task(context, i);
            } catch (...) {
                const std::lock_guard lock(fault_mutex);
                if (i < fault_index) {
                    fault_index = i;
                    fault = std::current_exception();
                }
            }
        }
    }
};

} // namespace

struct DataParallelPool::Impl {
    std::mutex submit;                  // one map at a time from outside the pool
    std::mutex mutex;                   // guards everything below
    std::condition_variable wake;       // workers: a job or the stop
    std::condition_variable left;       // the caller: a worker left the job
    Job* job = nullptr;
    std::uint64_t generation = 0;       // counts jobs, so a worker joins each one once
    std::size_t inside = 0;             // workers inside the current job
    bool stop = false;
    std::vector<pthread_t> threads;

    static void* thread_main(void* arg)
    {
        auto* impl = static_cast<Impl*>(arg);
        t_on_pool_thread = true;
        pthread_setname_np(pthread_self(), "data parallel");
        impl->serve();
        return nullptr;
    }

    void serve()
    {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || (job != nullptr && generation != seen); });
            if (stop)
                return;
            seen = generation;
            Job* current = job;
            ++inside;
            lock.unlock();
            current->work();
            lock.lock();
            if (--inside == 0)
                left.notify_all();
        }
    }
};

DataParallelPool::DataParallelPool(DataParallelOptions options) : m_impl(std::make_unique<Impl>())
{
    unsigned total = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return;
    pthread_attr_setstacksize(&attr, std::max<std::size_t>(options.stack_bytes, PTHREAD_STACK_MIN));
    // The caller is one of the `total`; a thread that cannot be made leaves a smaller pool.
    for (unsigned i = 1; i < total; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, &attr, &Impl::thread_main, m_impl.get()) != 0)
            break;
        m_impl->threads.push_back(thread);
    }
    pthread_attr_destroy(&attr);
}

DataParallelPool::~DataParallelPool()
{
    {
        const std::lock_guard lock(m_impl->mutex);
        m_impl->stop = true;
    }
    m_impl->wake.notify_all();
    for (pthread_t thread : m_impl->threads)
        pthread_join(thread, nullptr);
}

unsigned DataParallelPool::concurrency() const noexcept
{
    return static_cast<unsigned>(m_impl->threads.size()) + 1;
}

void DataParallelPool::run(std::size_t count, void (*task)(void*, std::size_t), void* context)
{
    Job job;
    job.count = count;
    job.task = task;
    job.context = context;
    if (count <= 1 || t_on_pool_thread || m_impl->threads.empty()) {
        job.work();
    } else {
        const std::lock_guard submit(m_impl->submit);
        {
            const std::lock_guard lock(m_impl->mutex);
            m_impl->job = &job;
            ++m_impl->generation;
        }
        m_impl->wake.notify_all();
        // The caller marks itself a pool thread meanwhile, so nested maps stay serial.
        t_on_pool_thread = true;
        job.work();
        t_on_pool_thread = false;
        std::unique_lock lock(m_impl->mutex);
        m_impl->job = nullptr;  // nobody joins any more
        m_impl->left.wait(lock, [&] { return m_impl->inside == 0; });
    }
    if (job.fault)
        std::rethrow_exception(job.fault);
}

DataParallelPool& shared_data_parallel_pool()
{
    static DataParallelPool pool;
    return pool;
}

bool on_data_parallel_thread() noexcept
{
    return t_on_pool_thread;
}

} // namespace platform::runtime
