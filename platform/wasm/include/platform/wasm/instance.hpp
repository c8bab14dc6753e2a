// instance.hpp - Store, Instance, Memory and Func: a module brought to life.
//
// A store owns everything one instance is made of (its functions, memory, tables and
// globals) and one host-data record that host functions reach while the instance runs.
// Stores share nothing, so two stores may run on two threads at once; one store is used
// by one thread at a time.
//
// Lifetimes: an Instance, Memory or Func refers into its store and must not outlive
// it. Moving the Store keeps them valid (its state stays where it is).
#pragma once

#include "platform/wasm/module.hpp"
#include "platform/wasm/types.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform::wasm {

class Linker;

// What the owner of a store keeps in it; host functions reach it through their caller.
class HostData {
public:
    virtual ~HostData() = default;
};

class Store {
public:
    Store(const Engine& engine, std::unique_ptr<HostData> data);
    Store(Store&&) noexcept;
    Store& operator=(Store&&) noexcept;
    ~Store();

    [[nodiscard]] HostData& host_data() noexcept;

    struct State;

private:
    friend class Instance;
    std::unique_ptr<State> m_state;
};

// A linear memory. Offsets and lengths are checked in 64-bit arithmetic before a byte
// is copied, so no range wraps around.
class Memory {
public:
    static constexpr std::uint64_t page_size = 65536;

    Memory(Memory&&) noexcept;
    Memory& operator=(Memory&&) noexcept;
    ~Memory();

    [[nodiscard]] std::uint64_t byte_size() const noexcept;
    [[nodiscard]] std::uint64_t pages() const noexcept;
    // Adds `pages` pages of zeros; fails past the memory's maximum, leaving it as it was.
    [[nodiscard]] Result<void> grow(std::uint64_t pages);
    // Whether [offset, offset + size) lies inside the memory.
    [[nodiscard]] bool contains(std::uint64_t offset, std::uint64_t size) const noexcept;
    // False, with nothing copied, when [offset, offset + size) leaves the memory.
    [[nodiscard]] bool write(std::uint64_t offset, std::span<const std::uint8_t> bytes) noexcept;
    [[nodiscard]] bool read(std::uint64_t offset, std::span<std::uint8_t> out) const noexcept;
    // Valid until the memory grows.
    [[nodiscard]] std::span<std::uint8_t> data() noexcept;

    struct Handle;

private:
    friend class Instance;
    friend class Caller;
    explicit Memory(std::unique_ptr<Handle> handle) noexcept;
    std::unique_ptr<Handle> m_handle;
};

class Func {
public:
    Func(Func&&) noexcept;
    Func& operator=(Func&&) noexcept;
    ~Func();

    [[nodiscard]] const FuncType& type() const noexcept;
    // Runs the function with a fresh budget of the engine's fuel. `params` must match
    // the type's parameters in number and types ("expected N parameters ..." otherwise).
    // A trap fails with the interpreter's description of it ("unreachable executed",
    // "out of bounds memory access: ..."), a budget that runs out with "fuel exhausted";
    // the store's instance may then be in any state and should be dropped.
    [[nodiscard]] Result<std::vector<Value>> call(std::span<const Value> params);

    struct Handle;

private:
    friend class Instance;
    explicit Func(std::unique_ptr<Handle> handle) noexcept;
    std::unique_ptr<Handle> m_handle;
};

class Instance {
public:
    // Links the module's imports by module and name to the linker's host functions,
    // sets up memories, tables, globals and data, then runs the start function (under
    // the fuel bound). An import the linker lacks fails with "unknown import: M::N"; one
    // of another kind or signature, or a start function that traps, with the
    // interpreter's description.
    [[nodiscard]] static Result<Instance> instantiate(Store& store, const Module& module, const Linker& linker);

    Instance(Instance&&) noexcept;
    Instance& operator=(Instance&&) noexcept;
    ~Instance();

    // The export of that name when it is a memory, or a function; none otherwise.
    [[nodiscard]] std::optional<Memory> memory(std::string_view name) const;
    [[nodiscard]] std::optional<Func> func(std::string_view name) const;

    struct Handle;

private:
    explicit Instance(std::unique_ptr<Handle> handle) noexcept;
    std::unique_ptr<Handle> m_handle;
};

} // namespace platform::wasm
