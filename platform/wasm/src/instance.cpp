// instance.cpp - stores, instances, memories, functions, and the linker's host functions.
//
// An instance is made in its own interpreter store from a copy of the module's
// description (a store cannot share objects with another). Imports are matched by
// module and name against the linker; each host function is made afresh in the store,
// around the linker's callback, and the interpreter checks its kind and signature
// against the import. The start function, kept apart by the module, runs last and under
// the fuel bound, as every call does.
#include "platform/wasm/instance.hpp"

#include "interp_state.hpp"

#include <cstring>
#include <utility>

namespace platform::wasm {

// Makes the Caller that a host function receives; the one place that may.
struct HostCallAccess {
    [[nodiscard]] static Caller make(const Caller::Context& context, HostData& data) noexcept
    {
        return Caller(context, data);
    }
};

// --- Store ---

Store::State::State(const Engine& engine, std::unique_ptr<HostData> host) : config(engine.config()), data(std::move(host))
{
}

Store::Store(const Engine& engine, std::unique_ptr<HostData> data)
    : m_state(std::make_unique<State>(engine, std::move(data)))
{
}
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

HostData& Store::host_data() noexcept { return *m_state->data; }

// --- Memory ---

Memory::Memory(std::unique_ptr<Handle> handle) noexcept : m_handle(std::move(handle)) {}
Memory::Memory(Memory&&) noexcept = default;
Memory& Memory::operator=(Memory&&) noexcept = default;
Memory::~Memory() = default;

std::uint64_t Memory::byte_size() const noexcept { return m_handle->memory->ByteSize(); }

// The interpreter's "page size" is the number of pages.
std::uint64_t Memory::pages() const noexcept { return m_handle->memory->PageSize(); }

Result<void> Memory::grow(std::uint64_t pages)
{
    if (wabt::Failed(m_handle->memory->Grow(pages)))
        return std::unexpected(Error("memory cannot grow by " + std::to_string(pages) + " pages"));
    return {};
}

// Without the sum offset + size, which could wrap around.
bool Memory::contains(std::uint64_t offset, std::uint64_t size) const noexcept
{
    const std::uint64_t total = byte_size();
    return size <= total && offset <= total - size;
}

bool Memory::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) noexcept
{
    if (!contains(offset, bytes.size()))
        return false;
    if (!bytes.empty())
        std::memcpy(m_handle->memory->UnsafeData() + offset, bytes.data(), bytes.size());
    return true;
}

bool Memory::read(std::uint64_t offset, std::span<std::uint8_t> out) const noexcept
{
    if (!contains(offset, out.size()))
        return false;
    if (!out.empty())
        std::memcpy(out.data(), m_handle->memory->UnsafeData() + offset, out.size());
    return true;
}

std::span<std::uint8_t> Memory::data() noexcept
{
    return {m_handle->memory->UnsafeData(), static_cast<std::size_t>(byte_size())};
}

// --- Func ---

Func::Func(std::unique_ptr<Handle> handle) noexcept : m_handle(std::move(handle)) {}
Func::Func(Func&&) noexcept = default;
Func& Func::operator=(Func&&) noexcept = default;
Func::~Func() = default;

const FuncType& Func::type() const noexcept { return m_handle->type; }

Result<std::vector<Value>> Func::call(std::span<const Value> params)
{
    return bounded_call(m_handle->store->store, m_handle->func, m_handle->type, params, m_handle->store->config.fuel);
}

// --- Caller ---

std::optional<Memory> Caller::memory(std::string_view name) const
{
    interp::Thread& thread = m_context.thread;
    interp::Instance* instance = thread.GetCallerInstance();
    if (instance == nullptr)
        return std::nullopt;
    interp::Store& store = thread.store();
    interp::Module::Ptr module = store.UnsafeGet<interp::Module>(instance->module());
    interp::Memory::Ptr memory = instance_export<interp::Memory>(store, *instance, *module, name);
    if (!memory)
        return std::nullopt;
    return Memory(std::make_unique<Memory::Handle>(Memory::Handle{std::move(memory)}));
}

// --- Linker ---

Result<void> Linker::define(std::string module, std::string name, FuncType type, HostCallback callback)
{
    if (find(module, name) != nullptr)
        return std::unexpected(Error("duplicate definition: " + module + "::" + name));
    m_definitions.push_back(Definition{std::move(module), std::move(name), std::move(type), std::move(callback)});
    return {};
}

const Linker::Definition* Linker::find(std::string_view module, std::string_view name) const noexcept
{
    for (const Definition& d : m_definitions)
        if (d.module == module && d.name == name)
            return &d;
    return nullptr;
}

// --- Instance ---

namespace {

// The interpreter's host function around a definition: converts the values both ways
// and hands the callback its caller.
interp::HostFunc::Ptr instance_host_func(Store::State& state, const Linker::Definition& definition)
{
    return interp::HostFunc::New(
        state.store, func_type_to_interp(definition.type),
        [&state, type = definition.type, callback = definition.callback](
            interp::Thread& thread, const interp::Values& params, interp::Values& results, interp::Trap::Ptr*) {
            std::vector<Value> in;
            in.reserve(params.size());
            for (std::size_t i = 0; i < params.size() && i < type.params.size(); ++i)
                in.push_back(value_from_interp(type.params[i], params[i]));
            std::vector<Value> out;
            for (ValueType t : type.results)
                out.push_back(Value{t, 0});
            const Caller::Context context{thread};
            Caller caller = HostCallAccess::make(context, *state.data);
            callback(caller, in, out);
            for (std::size_t i = 0; i < out.size() && i < results.size(); ++i)
                results[i] = value_to_interp(out[i]);
            return wabt::Result::Ok;
        });
}

} // namespace

Instance::Instance(std::unique_ptr<Handle> handle) noexcept : m_handle(std::move(handle)) {}
Instance::Instance(Instance&&) noexcept = default;
Instance& Instance::operator=(Instance&&) noexcept = default;
Instance::~Instance() = default;

Result<Instance> Instance::instantiate(Store& store, const Module& module, const Linker& linker)
{
    Store::State& state = *store.m_state;
    const Module::State& compiled = *module.m_state;
    interp::Module::Ptr mod = interp::Module::New(state.store, compiled.desc);

    interp::RefVec imports;
    std::vector<interp::HostFunc::Ptr> hosts;  // kept rooted until the instance holds them
    for (const interp::ImportType& import : mod->import_types()) {
        const Linker::Definition* definition = linker.find(import.module, import.name);
        if (definition == nullptr)
            return std::unexpected(Error("unknown import: " + import.module + "::" + import.name));
        hosts.push_back(instance_host_func(state, *definition));
        imports.push_back(hosts.back().ref());
    }

    interp::Trap::Ptr trap;
    interp::Instance::Ptr instance = interp::Instance::Instantiate(state.store, mod.ref(), imports, &trap);
    if (!instance)
        return std::unexpected(Error(trap ? trap->message() : std::string("instantiation failed")));

    if (compiled.start) {
        interp::Func::Ptr start(state.store, instance->funcs().at(*compiled.start));
        auto ran = bounded_call(state.store, start, func_type_from_interp(start->type()), {}, state.config.fuel);
        if (!ran)
            return std::unexpected(std::move(ran).error());
    }
    return Instance(std::make_unique<Handle>(Handle{&state, std::move(instance), std::move(mod)}));
}

std::optional<Memory> Instance::memory(std::string_view name) const
{
    interp::Memory::Ptr memory =
        instance_export<interp::Memory>(m_handle->store->store, *m_handle->instance, *m_handle->module, name);
    if (!memory)
        return std::nullopt;
    return Memory(std::make_unique<Memory::Handle>(Memory::Handle{std::move(memory)}));
}

std::optional<Func> Instance::func(std::string_view name) const
{
    interp::Func::Ptr func =
        instance_export<interp::Func>(m_handle->store->store, *m_handle->instance, *m_handle->module, name);
    if (!func)
        return std::nullopt;
    FuncType type = func_type_from_interp(func->type());
    return Func(std::make_unique<Func::Handle>(Func::Handle{m_handle->store, std::move(func), std::move(type)}));
}

} // namespace platform::wasm
