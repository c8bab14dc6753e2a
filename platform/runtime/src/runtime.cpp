#include "platform/runtime/runtime.hpp"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <shared_mutex>
#include <thread>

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

} // namespace

struct Runtime::Impl {
    explicit Impl(RuntimeOptions options)
        : workers(std::make_unique<asio::thread_pool>(worker_count(options.workers)))
        , blocking(std::make_unique<asio::thread_pool>(std::max(1u, options.blocking)))
    {
    }

    std::unique_ptr<asio::thread_pool> workers;
    std::unique_ptr<asio::thread_pool> blocking;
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
    asio::post(*m_impl->workers, [t = std::move(task)]() mutable { run_guarded(t); });
}

void Runtime::spawn_blocking(Task task)
{
    std::shared_lock lock(m_impl->posting);
    if (m_impl->stopped)
        return;
    asio::post(*m_impl->blocking, [t = std::move(task)]() mutable { run_guarded(t); });
}

void Runtime::run_after(std::chrono::milliseconds delay, Task task)
{
    std::shared_lock lock(m_impl->posting);
    if (m_impl->stopped)
        return;
    auto timer = std::make_shared<asio::steady_timer>(m_impl->workers->get_executor(), delay);
    timer->async_wait([timer, t = std::move(task)](const std::error_code& ec) mutable {
        if (!ec)
            run_guarded(t);
    });
}

void Runtime::shutdown()
{
    if (m_impl->stopped.exchange(true))
        return;
    m_impl->workers->stop();
    m_impl->blocking->stop();
    m_impl->workers->join();
    m_impl->blocking->join();
    // Destroying the pools destroys the tasks that never ran, and with them whatever
    // they own; a task that holds a handle to its owner would otherwise keep it alive.
    std::unique_lock lock(m_impl->posting);
    m_impl->workers.reset();
    m_impl->blocking.reset();
}

} // namespace platform::runtime
