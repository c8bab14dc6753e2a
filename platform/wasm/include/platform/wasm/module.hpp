// module.hpp - Engine and Module: the configuration, and a compiled, validated module.
//
// Modules come from documents, so they are untrusted. Three bounds keep one from
// hanging or exhausting the machine, each far above what an honest module needs:
//   - fuel: every call (the start function's too) runs through the interpreter in
//     bounded slices and ends with the error "fuel exhausted" once it has run `fuel`
//     instructions without returning;
//   - memory: a memory never grows past `max_memory_pages` (its declared maximum is
//     lowered to that bound, so `memory.grow` past it gives -1 as for any full memory),
//     and a module whose memory starts larger fails to compile;
//   - tables: the same for `max_table_elements` elements of a table.
// The interpreter's call and value stacks are heap stacks of a fixed size: a recursion
// that overflows them traps ("call stack exhausted") instead of overflowing ours.
//
// Fuel bounds one call. What the calls of a whole document may run together is for the
// caller to bound: it reads instructions_run_on_this_thread before and after.
#pragma once

#include "platform/wasm/types.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform::wasm {

// About four seconds of the interpreter's work on a current machine.
inline constexpr std::uint64_t default_fuel = 500'000'000;
// 256 MiB of 64 KiB pages.
inline constexpr std::uint32_t default_max_memory_pages = 4096;
// 8 MiB of references.
inline constexpr std::uint32_t default_max_table_elements = 1u << 20;

struct Config {
    // The interpreter's proposals keep their defaults; relaxed SIMD, whose results may
    // differ between machines, can be switched on only here.
    bool relaxed_simd = false;
    std::uint64_t fuel = default_fuel;
    std::uint32_t max_memory_pages = default_max_memory_pages;
    std::uint32_t max_table_elements = default_max_table_elements;
};

// The instructions that calls (start functions too) have run on the calling thread, since
// it began; counted a slice at a time, so a call counts at most a slice more than it ran.
[[nodiscard]] std::uint64_t instructions_run_on_this_thread() noexcept;

// The configuration that a module is compiled for and its stores run with.
class Engine {
public:
    explicit Engine(Config config = {}) noexcept : m_config(config) {}
    [[nodiscard]] const Config& config() const noexcept { return m_config; }

private:
    Config m_config;
};

// A module read from its binary form and validated. Copies share the compiled code;
// a module is never changed, so it may be used from any number of threads at once.
class Module {
public:
    // Fails with the interpreter's description of the first fault, "at offset N" into
    // the bytes, or with the bound that a memory or table passes.
    [[nodiscard]] static Result<Module> compile(const Engine& engine, std::span<const std::uint8_t> bytes);

    Module(const Module&) noexcept;
    Module(Module&&) noexcept;
    Module& operator=(const Module&) noexcept;
    Module& operator=(Module&&) noexcept;
    ~Module();

    // The exports in the module's order.
    [[nodiscard]] const std::vector<Export>& exports() const noexcept;
    // The export of that name, or none.
    [[nodiscard]] const Export* find_export(std::string_view name) const noexcept;
    [[nodiscard]] const Engine& engine() const noexcept;

    struct State;

private:
    friend class Instance;
    explicit Module(std::shared_ptr<const State> state) noexcept;
    std::shared_ptr<const State> m_state;
};

} // namespace platform::wasm
