// work_budget.cpp - the shared budget of a compilation and its three bounds.
#include "tessary/diag/work_budget.hpp"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace tessary::diag {

namespace {

// The shift rounds down: 1 << 30 bytes print as "1024 MiB", one and a half mebibytes as "1 MiB".
std::string in_mebibytes(std::uint64_t bytes) { return fmt::format("{} MiB", bytes >> 20); }

// Throws on every path, so the charge functions do not continue after calling it.
[[noreturn]] void stop(syntax::Span span, std::string message, std::string hint)
{
    SourceDiagnostic diagnostic = diagnostic_error(span, std::move(message));
    diagnostic_hint(diagnostic, std::move(hint));
    throw WorkLimitReached(std::move(diagnostic));
}

} // namespace

std::uint64_t resident_memory() noexcept
{
    // "size resident shared text lib data dt", in pages (proc(5)).
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    // A reading of 0 can never exceed the starting value, so check_memory lets the compilation go
    // on.
    if (read != 2)
        return 0;
    return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t WorkLimits::default_memory_growth() noexcept
{
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a value it cannot determine; cast to unsigned, that would become a
    // huge size.
    if (pages <= 0 || page <= 0)
        return 2 * gib;
    const std::uint64_t quarter = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) / 4;
    // A machine with 2 GiB gets 1 GiB, one with 6 GiB gets 1.5 GiB, one with 16 GiB gets 2 GiB.
    return std::clamp(quarter, gib, 2 * gib);
}

// The probe is read once here, so growth is measured from the construction of the budget.
WorkBudget::WorkBudget(WorkLimits limits, MemoryProbe memory)
    : m_limits(limits)
    , m_memory(memory)
    , m_memory_at_start(memory())
{
}

void WorkBudget::charge_steps(std::uint64_t steps, syntax::Span span)
{
    // The atomic add gives concurrent callers separate stretches of the count, so one of them
    // crosses a given multiple below. The steps stay counted even when stop throws.
    const std::uint64_t before = m_steps.fetch_add(steps, std::memory_order_relaxed);
    const std::uint64_t after = before + steps;
    if (after > m_limits.steps)
        stop(span, fmt::format("the document's code and plugins ran more than {} steps", m_limits.steps),
             "a loop, a recursion or a plugin call may never end, or end only after very long");
    // Looks when the count enters a new block of 16384: going from 16380 to 16390 changes the
    // quotient from 0 to 1.
    if (before / memory_check_steps != after / memory_check_steps)
        check_memory(span);
}

void WorkBudget::charge_instructions(std::uint64_t instructions, syntax::Span span)
{
    // Rounds up: 0 instructions cost 0 steps, 1 to 128 cost one, 129 cost two.
    charge_steps((instructions + plugin_instructions_per_step - 1) / plugin_instructions_per_step, span);
}

void WorkBudget::charge_plugin_bytes(std::uint64_t bytes, syntax::Span span)
{
    const std::uint64_t before = m_plugin_bytes.fetch_add(bytes, std::memory_order_relaxed);
    const std::uint64_t after = before + bytes;
    if (after > m_limits.plugin_bytes)
        stop(span,
             fmt::format("plugins handed the document more than {} of results and memory",
                         in_mebibytes(m_limits.plugin_bytes)),
             "each result and each transition's memory is kept while the document is compiled");
    // Same test in blocks of 16 MiB: going from 15 to 17 MiB looks, from 17 to 20 does not.
    if (before / memory_check_plugin_bytes != after / memory_check_plugin_bytes)
        check_memory(span);
}

void WorkBudget::check_memory(syntax::Span span) const
{
    const std::uint64_t now = m_memory();
    // The first comparison guards the unsigned subtraction, which would wrap when the process
    // holds less than at the start.
    if (now > m_memory_at_start && now - m_memory_at_start > m_limits.memory_growth)
        stop(span,
             fmt::format("the program's memory grew by more than {} while the document was compiled",
                         in_mebibytes(m_limits.memory_growth)),
             "a very large equation, table, loop or plugin result may need it; documents compiled at the same "
             "time count too");
}

} // namespace tessary::diag
