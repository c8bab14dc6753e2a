// interp_state.hpp - the interpreter's objects behind the layer's handles (private).
//
// The only header of the tree that includes the interpreter's: the handles of the
// public headers are defined here over its store, references and module description.
#pragma once

#include "platform/wasm/instance.hpp"
#include "platform/wasm/linker.hpp"
#include "platform/wasm/module.hpp"

#include <wabt/interp/interp.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::wasm {

namespace interp = wabt::interp;

struct Module::State {
    Engine engine;
    // Limits lowered to the engine's bounds; without the start function, which the
    // instance runs itself so that it is bounded like every other call.
    interp::ModuleDesc desc;
    std::optional<wabt::Index> start;
    std::vector<Export> exports;
    std::vector<FuncType> export_types;  // per export; empty for those that are not functions
};

struct Store::State {
    explicit State(const Engine& engine, std::unique_ptr<HostData> data);

    Config config;
    interp::Store store;
    std::unique_ptr<HostData> data;
};

struct Memory::Handle {
    interp::Memory::Ptr memory;
};

struct Func::Handle {
    Store::State* store;
    interp::Func::Ptr func;
    FuncType type;
};

struct Instance::Handle {
    Store::State* store;
    interp::Instance::Ptr instance;
    interp::Module::Ptr module;
};

// What a host function knows of its call: the interpreter's thread and store.
struct Caller::Context {
    interp::Thread& thread;
};

// The layer's types in the interpreter's terms and back.
[[nodiscard]] ValueType value_type_from_interp(wabt::Type type) noexcept;
[[nodiscard]] wabt::Type value_type_to_interp(ValueType type) noexcept;
[[nodiscard]] FuncType func_type_from_interp(const interp::FuncType& type);
[[nodiscard]] interp::FuncType func_type_to_interp(const FuncType& type);
[[nodiscard]] Value value_from_interp(ValueType type, const interp::Value& value) noexcept;
[[nodiscard]] interp::Value value_to_interp(const Value& value) noexcept;

// The export of an instance named `name` whose object is of kind T, or an empty pointer.
template <class T>
[[nodiscard]] typename T::Ptr instance_export(interp::Store& store, const interp::Instance& instance,
                                              const interp::Module& module, std::string_view name)
{
    const auto& types = module.export_types();
    const auto& refs = instance.exports();
    for (std::size_t i = 0; i < types.size() && i < refs.size(); ++i) {
        if (types[i].name != name)
            continue;
        if (!store.Is<T>(refs[i]))
            return {};
        return typename T::Ptr(store, refs[i]);
    }
    return {};
}

// Runs `func` on a new thread of `store` with at most `fuel` instructions (bounded_call.cpp).
[[nodiscard]] Result<std::vector<Value>> bounded_call(interp::Store& store, const interp::Func::Ptr& func,
                                                      const FuncType& type, std::span<const Value> params,
                                                      std::uint64_t fuel);

} // namespace platform::wasm
