// linker.hpp - Linker and Caller: host functions that a module imports.
//
// A linker holds definitions by import module and name; every instance made through
// it gets its own copy of each host function in its store. A host function runs on the
// thread of the call that reached it and sees its caller: the calling instance's exports
// and the store's host data.
#pragma once

#include "platform/wasm/instance.hpp"
#include "platform/wasm/types.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::wasm {

class Caller {
public:
    // The calling instance's export of that name, when it is a memory.
    [[nodiscard]] std::optional<Memory> memory(std::string_view name) const;
    [[nodiscard]] HostData& host_data() const noexcept { return m_data; }

    struct Context;

private:
    friend struct HostCallAccess;
    Caller(const Context& context, HostData& data) noexcept : m_context(context), m_data(data) {}
    const Context& m_context;
    HostData& m_data;
};

// Receives the parameters in the definition's types and fills `results` (sized to the
// definition's results, zeroed). A host function returns normally: it cannot trap.
using HostCallback = std::function<void(Caller& caller, std::span<const Value> params, std::span<Value> results)>;

class Linker {
public:
    struct Definition {
        std::string module;
        std::string name;
        FuncType type;
        HostCallback callback;
    };

    // Fails with "duplicate definition: M::N" when that name is defined already.
    [[nodiscard]] Result<void> define(std::string module, std::string name, FuncType type, HostCallback callback);
    [[nodiscard]] const Definition* find(std::string_view module, std::string_view name) const noexcept;

private:
    std::vector<Definition> m_definitions;
};

} // namespace platform::wasm
