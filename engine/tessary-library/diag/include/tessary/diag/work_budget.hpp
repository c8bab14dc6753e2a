// work_budget.hpp - WorkBudget: how much one compilation may compute and hold.
//
// A document is a program, and a plugin runs machine code: either can loop for as long
// as it likes or gather memory until the process is stopped. So one compilation has one
// budget, shared by everything it runs, however that is nested, spread over threads or
// memoised:
//   - work, in steps: an expression evaluated costs one step, and a plugin call costs
//     one step for every `plugin_instructions_per_step` instructions it ran;
//   - plugin memory: the bytes of plugin results and memory snapshots the compilation
//     receives (each may be as large as a plugin's memory);
//   - memory: how far the process's resident memory may grow while the compilation runs,
//     looked at every `memory_check_steps` steps of work (an element realized or laid out
//     in an equation is a step too, so a long layout is looked at as well) and every
//     `memory_check_plugin_bytes` bytes plugins handed over.
// The memory bound guards the process, not the document: it measures the whole process's
// resident memory, so what other compilations running at the same time (or anything else
// in the process) hold from after this one began counts against this one too, and the
// error says so. The engine cannot tell whose allocation a page of memory is.
// The bound that is passed first ends the compilation with one error at the span of the
// step that passed it. It leaves as the exception WorkLimitReached, not as a result: a
// memoised step that ran out must not store that as its result, where a later
// compilation, with a budget of its own, would find it; an exception passes every cache
// unstored. The compile entry turns it into the error.
//
// Thread safety: every member may be called from any thread at once.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/syntax/span.hpp"

#include <atomic>
#include <cstdint>
#include <exception>

namespace tessary::diag {

struct WorkLimits {
    // About half a minute of evaluation, or of plugin code, on a current machine: a
    // book's markup takes a fraction of a million steps.
    std::uint64_t steps = 30'000'000;
    // Four full plugin memories (256 MiB each).
    std::uint64_t plugin_bytes = std::uint64_t{1} << 30;
    // A 300-page illustrated book grows it by about 300 MiB: two gibibytes, or a quarter
    // of the machine's memory where that is less (but never below one). What the
    // process holds may pass it by a gibibyte or so before the next look.
    std::uint64_t memory_growth = default_memory_growth();

    [[nodiscard]] static std::uint64_t default_memory_growth() noexcept;
};

inline constexpr std::uint64_t plugin_instructions_per_step = 128;
inline constexpr std::uint64_t memory_check_steps = 1u << 14;
inline constexpr std::uint64_t memory_check_plugin_bytes = std::uint64_t{16} << 20;

// The bytes of the process's memory that are resident now; 0 when that cannot be read.
[[nodiscard]] std::uint64_t resident_memory() noexcept;

// How the budget reads the process's memory: resident_memory, or a stand-in in tests.
using MemoryProbe = std::uint64_t (*)() noexcept;

// The one error of a compilation that passed a bound; what the compile entry reports.
class WorkLimitReached : public std::exception {
public:
    explicit WorkLimitReached(SourceDiagnostic diagnostic) : m_diagnostic(std::move(diagnostic)) {}
    [[nodiscard]] const SourceDiagnostic& diagnostic() const noexcept { return m_diagnostic; }
    [[nodiscard]] const char* what() const noexcept override { return "a compilation passed its work limit"; }

private:
    SourceDiagnostic m_diagnostic;
};

class WorkBudget {
public:
    explicit WorkBudget(WorkLimits limits = {}, MemoryProbe memory = &resident_memory);
    WorkBudget(const WorkBudget&) = delete;
    WorkBudget& operator=(const WorkBudget&) = delete;

    [[nodiscard]] const WorkLimits& limits() const noexcept { return m_limits; }
    [[nodiscard]] std::uint64_t steps_taken() const noexcept { return m_steps.load(std::memory_order_relaxed); }

    // Counts `steps` done at `span`; throws WorkLimitReached at `span` past the bound of
    // work or, when it looks, of memory.
    void charge_steps(std::uint64_t steps, syntax::Span span);
    // Counts a plugin call's instructions, as steps.
    void charge_instructions(std::uint64_t instructions, syntax::Span span);
    // Counts bytes a plugin handed over; throws past the plugin memory bound or, when it
    // looks, the memory bound.
    void charge_plugin_bytes(std::uint64_t bytes, syntax::Span span);

private:
    void check_memory(syntax::Span span) const;

    WorkLimits m_limits;
    MemoryProbe m_memory;
    std::uint64_t m_memory_at_start = 0;  // resident bytes when the compilation began
    std::atomic<std::uint64_t> m_steps{0};
    std::atomic<std::uint64_t> m_plugin_bytes{0};
};

} // namespace tessary::diag
