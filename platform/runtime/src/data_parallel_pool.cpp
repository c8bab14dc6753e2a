#include "platform/runtime/data_parallel_pool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <sched.h>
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
    std::size_t inside = 0;                // workers inside the job, under the pool's lock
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
    std::condition_variable left;       // callers: a worker left their job
    std::vector<Job*> jobs;             // open jobs, the outermost first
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

    // The innermost open job with items left to take; under the lock.
    [[nodiscard]] Job* open_job() const noexcept
    {
        for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
            if ((*it)->next.load(std::memory_order_relaxed) < (*it)->count)
                return *it;
        return nullptr;
    }

    void serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            Job* current = nullptr;
            wake.wait(lock, [&] { return stop || (current = open_job()) != nullptr; });
            if (stop)
                return;
            ++current->inside;
            const std::size_t left_over = current->count - std::min(current->count,
                                                                     current->next.load(std::memory_order_relaxed));
            lock.unlock();
            if (left_over > 1)
                wake.notify_one();
            if (left_over > 2)
                wake.notify_one();
            current->work();
            lock.lock();
            if (--current->inside == 0)
                left.notify_all();
        }
    }

    // Opens the job, takes its items with the workers, closes it and waits for the workers
    // still running items of it.
    void run(Job& job)
    {
        {
            const std::lock_guard lock(mutex);
            jobs.push_back(&job);
        }
        // One worker, and each worker that joins wakes two more while items are left: a
        // small job, which the caller and a few workers finish, wakes no more than those,
        // where waking every worker would have them queue for the lock to find nothing.
        // A wake is a system call that costs tens of microseconds where the cores are
        // virtual: the caller makes one, and the workers the rest.
        wake.notify_one();
        const bool was_on_pool = t_on_pool_thread;
        // The caller marks itself a pool thread meanwhile, so nested maps stay serial.
        t_on_pool_thread = true;
        job.work();
        t_on_pool_thread = was_on_pool;
        std::unique_lock lock(mutex);
        std::erase(jobs, &job);  // nobody joins any more
        left.wait(lock, [&] { return job.inside == 0; });
    }
};

namespace {

// The cores this process may run on (a process held to two cores of sixteen gets two).
unsigned usable_cores() noexcept
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        if (const int count = CPU_COUNT(&set); count > 0)
            return static_cast<unsigned>(count);
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

DataParallelPool::DataParallelPool(DataParallelOptions options) : m_impl(std::make_unique<Impl>())
{
    unsigned total = options.threads != 0 ? options.threads : usable_cores();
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

void DataParallelPool::run(std::size_t count, void (*task)(void*, std::size_t), void* context, bool spread)
{
    Job job;
    job.count = count;
    job.task = task;
    job.context = context;
    if (count <= 1 || m_impl->threads.empty() || (t_on_pool_thread && !spread)) {
        job.work();
    } else if (t_on_pool_thread) {
        m_impl->run(job);
    } else {
        const std::lock_guard submit(m_impl->submit);
        m_impl->run(job);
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
