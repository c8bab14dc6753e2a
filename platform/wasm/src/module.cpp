// module.cpp - reading and validating a module, and the types in the interpreter's terms.
//
// The interpreter reads the binary and validates it in one pass; the first fault ends
// it. Before the description is kept, each memory's and table's limits are checked
// against the engine's bounds and their maxima lowered to them, so that no instance of
// the module can grow past them (`memory.grow` and `table.grow` then fail as for a
// full memory or table). The start function is taken out of the description: the
// instance runs it itself, under the fuel bound.
#include "platform/wasm/module.hpp"

#include "interp_state.hpp"

#include <wabt/binary-reader.h>
#include <wabt/interp/binary-reader-interp.h>

#include <cstring>
#include <utility>

namespace platform::wasm {

std::string_view value_type_name(ValueType type) noexcept
{
    switch (type) {
    case ValueType::I32: return "i32";
    case ValueType::I64: return "i64";
    case ValueType::F32: return "f32";
    case ValueType::F64: return "f64";
    case ValueType::V128: return "v128";
    case ValueType::FuncRef: return "funcref";
    case ValueType::ExternRef: return "externref";
    }
    return "unknown";
}

ValueType value_type_from_interp(wabt::Type type) noexcept
{
    switch (type) {
    case wabt::Type::I32: return ValueType::I32;
    case wabt::Type::I64: return ValueType::I64;
    case wabt::Type::F32: return ValueType::F32;
    case wabt::Type::F64: return ValueType::F64;
    case wabt::Type::V128: return ValueType::V128;
    case wabt::Type::FuncRef: return ValueType::FuncRef;
    default: return ValueType::ExternRef;  // the other reference types of the proposals
    }
}

wabt::Type value_type_to_interp(ValueType type) noexcept
{
    switch (type) {
    case ValueType::I32: return wabt::Type::I32;
    case ValueType::I64: return wabt::Type::I64;
    case ValueType::F32: return wabt::Type::F32;
    case ValueType::F64: return wabt::Type::F64;
    case ValueType::V128: return wabt::Type::V128;
    case ValueType::FuncRef: return wabt::Type::FuncRef;
    case ValueType::ExternRef: return wabt::Type::ExternRef;
    }
    return wabt::Type::I32;
}

FuncType func_type_from_interp(const interp::FuncType& type)
{
    FuncType out;
    for (wabt::Type t : type.params)
        out.params.push_back(value_type_from_interp(t));
    for (wabt::Type t : type.results)
        out.results.push_back(value_type_from_interp(t));
    return out;
}

interp::FuncType func_type_to_interp(const FuncType& type)
{
    interp::ValueTypes params;
    interp::ValueTypes results;
    for (ValueType t : type.params)
        params.push_back(value_type_to_interp(t));
    for (ValueType t : type.results)
        results.push_back(value_type_to_interp(t));
    return interp::FuncType(std::move(params), std::move(results));
}

namespace {

ExternKind module_extern_kind(wabt::ExternalKind kind) noexcept
{
    switch (kind) {
    case wabt::ExternalKind::Func: return ExternKind::Func;
    case wabt::ExternalKind::Table: return ExternKind::Table;
    case wabt::ExternalKind::Memory: return ExternKind::Memory;
    case wabt::ExternalKind::Global: return ExternKind::Global;
    case wabt::ExternalKind::Tag: return ExternKind::Tag;
    }
    return ExternKind::Global;
}

std::string module_read_error(const wabt::Errors& errors)
{
    if (errors.empty())
        return "the module could not be read";
    const wabt::Error& first = errors.front();
    return first.message + " at offset " + std::to_string(first.loc.offset);
}

// Lowers a missing or larger maximum to `bound`; fails when the minimum passes it.
bool module_bound_limits(wabt::Limits& limits, std::uint64_t bound)
{
    if (limits.initial > bound)
        return false;
    if (!limits.has_max || limits.max > bound) {
        limits.has_max = true;
        limits.max = bound;
    }
    return true;
}

} // namespace

Result<Module> Module::compile(const Engine& engine, std::span<const std::uint8_t> bytes)
{
    const Config& config = engine.config();
    wabt::Features features;  // the interpreter's defaults
    features.set_relaxed_simd_enabled(config.relaxed_simd);
    // Debug names are not read; a malformed custom section is not a fault of the module.
    const wabt::ReadBinaryOptions options(features, nullptr, false, true, false);
    wabt::Errors errors;
    auto state = std::make_shared<State>(State{engine, {}, std::nullopt, {}, {}});
    // The reader takes a pointer even to no bytes.
    static constexpr std::uint8_t nothing = 0;
    const void* data = bytes.empty() ? &nothing : bytes.data();
    if (wabt::Failed(interp::ReadBinaryInterp("module", data, bytes.size(), options, &errors, &state->desc)))
        return std::unexpected(Error(module_read_error(errors)));

    interp::ModuleDesc& desc = state->desc;
    for (interp::MemoryDesc& memory : desc.memories) {
        if (!module_bound_limits(memory.type.limits, config.max_memory_pages))
            return std::unexpected(Error("a memory of " + std::to_string(memory.type.limits.initial) +
                                         " pages is larger than the limit of " +
                                         std::to_string(config.max_memory_pages) + " pages"));
    }
    for (interp::TableDesc& table : desc.tables) {
        if (!module_bound_limits(table.type.limits, config.max_table_elements))
            return std::unexpected(Error("a table of " + std::to_string(table.type.limits.initial) +
                                         " elements is larger than the limit of " +
                                         std::to_string(config.max_table_elements) + " elements"));
    }
    if (!desc.starts.empty())
        state->start = desc.starts.front().func_index;
    desc.starts.clear();

    for (const interp::ExportDesc& exp : desc.exports) {
        state->exports.push_back(Export{exp.type.name, module_extern_kind(exp.type.type->kind)});
        const auto* func = wabt::dyn_cast<interp::FuncType>(exp.type.type.get());
        state->export_types.push_back(func ? func_type_from_interp(*func) : FuncType{});
    }
    return Module(std::move(state));
}

Module::Module(std::shared_ptr<const State> state) noexcept : m_state(std::move(state)) {}
Module::Module(const Module&) noexcept = default;
Module::Module(Module&&) noexcept = default;
Module& Module::operator=(const Module&) noexcept = default;
Module& Module::operator=(Module&&) noexcept = default;
Module::~Module() = default;

const std::vector<Export>& Module::exports() const noexcept { return m_state->exports; }

const Export* Module::find_export(std::string_view name) const noexcept
{
    for (const Export& exp : m_state->exports)
        if (exp.name == name)
            return &exp;
    return nullptr;
}

const Engine& Module::engine() const noexcept { return m_state->engine; }

} // namespace platform::wasm
