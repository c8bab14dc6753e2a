// stack_growth.cpp - segments: mmap'ed with a guard page, entered with swapcontext.
#include "platform/runtime/stack_growth.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <system_error>

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace platform::runtime {

namespace {

// The limit in force on this thread.
struct StackLimit {
    bool looked_up = false;      // the thread's own limit was asked for
    bool known = false;          // `lowest` holds a limit
    std::uintptr_t lowest = 0;   // lowest address a frame may use
};

thread_local StackLimit t_limit;

// Below this a segment could not hold its own first frame and the sanitizer's; above it
// the size is a caller's mistake, not a stack.
constexpr std::size_t min_segment_size = 64 * 1024;
constexpr std::size_t max_segment_size = std::size_t{1} << 32;

// One switch onto a segment and back.
struct Switch {
    void (*fn)(void*);
    void* context;
    std::exception_ptr fault;     // what fn threw, carried out of the segment
    ucontext_t caller;
    ucontext_t callee;
    void* caller_fake_stack = nullptr;     // the sanitizer's frames of the caller's stack
    const void* caller_bottom = nullptr;   // the caller's stack, for the switch back
    std::size_t caller_size = 0;
};

// makecontext passes only ints; the segment finds its switch here at entry.
thread_local Switch* t_entering = nullptr;

void announce_switch([[maybe_unused]] void** fake_stack_save, [[maybe_unused]] const void* bottom,
                     [[maybe_unused]] std::size_t size) noexcept
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_start_switch_fiber(fake_stack_save, bottom, size);
#endif
}

void complete_switch([[maybe_unused]] void* fake_stack, [[maybe_unused]] const void** old_bottom,
                     [[maybe_unused]] std::size_t* old_size) noexcept
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_finish_switch_fiber(fake_stack, old_bottom, old_size);
#endif
}

[[noreturn]] void fail(const char* step, int error)
{
    throw std::system_error(error, std::system_category(), step);
}

std::optional<std::uintptr_t> thread_stack_lowest() noexcept
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return std::nullopt;
    void* lowest = nullptr;
    std::size_t size = 0;
    const int rc = pthread_attr_getstack(&attr, &lowest, &size);
    pthread_attr_destroy(&attr);
    if (rc != 0 || lowest == nullptr)
        return std::nullopt;
    return reinterpret_cast<std::uintptr_t>(lowest);
}

// The segment's first frame. Returning from it resumes the caller (uc_link).
void segment_main()
{
    Switch* s = t_entering;
    complete_switch(nullptr, &s->caller_bottom, &s->caller_size);
    try {
        s->fn(s->context);
    } catch (...) {
        s->fault = std::current_exception();
    }
    // No fake-stack slot: this stack is left for good.
    announce_switch(nullptr, s->caller_bottom, s->caller_size);
}

// An anonymous mapping, unmapped when it goes out of scope.
class Mapping {
public:
    Mapping(void* base, std::size_t bytes) noexcept : m_base(base), m_bytes(bytes) {}
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() { release(); }

    void release() noexcept
    {
        if (m_base)
            munmap(m_base, m_bytes);
        m_base = nullptr;
    }

private:
    void* m_base;
    std::size_t m_bytes;
};

} // namespace

std::optional<std::size_t> stack_headroom() noexcept
{
    StackLimit& limit = t_limit;
    if (!limit.looked_up) {
        limit.looked_up = true;
        if (auto lowest = thread_stack_lowest()) {
            limit.known = true;
            limit.lowest = *lowest;
        }
    }
    if (!limit.known)
        return std::nullopt;
    // The frame address, not a local's: with the sanitizer, locals may live off-stack.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here > limit.lowest ? here - limit.lowest : 0;
}

void run_on_fresh_stack(std::size_t bytes, void (*fn)(void*), void* context)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (bytes > max_segment_size)
        fail("cannot allocate a stack segment", EINVAL);
    const std::size_t usable = (std::max(bytes, min_segment_size) + page - 1) / page * page;
    // The lowest page stays inaccessible: running off the segment faults there instead
    // of writing into whatever lies below.
    void* base = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (base == MAP_FAILED)
        fail("cannot allocate a stack segment", errno);
    Mapping mapping(base, usable + page);
    if (mprotect(base, page, PROT_NONE) != 0)
        fail("cannot protect the guard page of a stack segment", errno);
    char* bottom = static_cast<char*>(base) + page;

    Switch s{.fn = fn, .context = context};
    if (getcontext(&s.callee) != 0)
        fail("cannot prepare a stack segment", errno);
    s.callee.uc_stack.ss_sp = bottom;
    s.callee.uc_stack.ss_size = usable;
    s.callee.uc_link = &s.caller;
    makecontext(&s.callee, segment_main, 0);

    const StackLimit saved = t_limit;  // in force again once the segment is left
    t_limit = {.looked_up = true, .known = true, .lowest = reinterpret_cast<std::uintptr_t>(bottom)};
    t_entering = &s;
    announce_switch(&s.caller_fake_stack, bottom, usable);
    const int rc = swapcontext(&s.caller, &s.callee);
    const int error = errno;
    complete_switch(s.caller_fake_stack, nullptr, nullptr);
    t_limit = saved;
    t_entering = nullptr;
    if (rc != 0)
        fail("cannot switch to a stack segment", error);
    mapping.release();
    if (s.fault)
        std::rethrow_exception(s.fault);
}

} // namespace platform::runtime
