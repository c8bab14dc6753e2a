/*
 * Runs a function to its end on a stack of at least the size asked for, while the caller blocks.
 * run_with_stack calls it in place where the limit allows; otherwise run_on_thread_with_stack
 * starts a thread for it and joins it. An error means the thread was not started and the function
 * never ran.
 */
#include "platform/runtime/thread.hpp"

#include <cstring>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform::runtime {

namespace {

struct Start {
    const char* name;
    std::move_only_function<void()> fn;
};

void* thread_main(void* arg)
{
    auto* start = static_cast<Start*>(arg);
    pthread_setname_np(pthread_self(), start->name);
    start->fn();
    return nullptr;
}

} // namespace

std::expected<void, std::string>
run_on_thread_with_stack(const char* name, std::size_t stack_bytes, std::move_only_function<void()> fn)
{
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr); rc != 0)
        return std::unexpected(std::string(std::strerror(rc)));
    int rc = pthread_attr_setstacksize(&attr, stack_bytes);
    // The thread gets only this local's address; the join below keeps it alive until fn has
    // returned.
    Start start{name, std::move(fn)};
    pthread_t thread;
    if (rc == 0)
        rc = pthread_create(&thread, &attr, thread_main, &start);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return std::unexpected(std::string(std::strerror(rc)));
    pthread_join(thread, nullptr);
    return {};
}

std::expected<void, std::string>
run_with_stack(const char* name, std::size_t stack_bytes, std::move_only_function<void()> fn)
{
    rlimit limit{};
    // On Linux the two ids are equal only on a process's first thread.
    const bool first_thread = ::gettid() == ::getpid();
    if (first_thread && ::getrlimit(RLIMIT_STACK, &limit) == 0
        && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= stack_bytes)) {
        fn();
        return {};
    }
    return run_on_thread_with_stack(name, stack_bytes, std::move(fn));
}

} // namespace platform::runtime
