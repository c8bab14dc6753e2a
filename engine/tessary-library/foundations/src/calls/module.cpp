// module.cpp - module values: construction, representation and field access.
#include "tessary/foundations/calls/module.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"

#include <memory>
#include <mutex>

namespace tessary::foundations {

// Keeps modules as handles to a shared, counted record of name, scope, content and file id. The
// scope is either given at construction or built by the first call of Module::scope(), and field
// lookups go through that method so that they see the built one. The functions that change a
// module take a handle by value and write through make_mut, which leaves other holders of the
// record as they were. They ask for the scope first, because a copied record shares the build
// state and would not build again.
struct Module::Record {
    // The scope of a module built on use, and whether it was built.
    struct ScopeBuild {
        Scope (*build)(const void*);
        // The pointer is not owned, so what it leads to must live until the scope has been built.
        const void* source;
        // A once_flag can be neither copied nor moved. Keeping it behind a shared pointer is what
        // lets the record itself be copied.
        std::once_flag once;
    };

    std::optional<Str> name;
    mutable Scope scope;  // written once, under `pending->once`, when it is built on use
    Content content;
    std::optional<syntax::FileId> file_id;
    // A copy of the record (module_with_file_id, module_with_content) is made from a built
    // scope, so it shares a build that has run.
    std::shared_ptr<ScopeBuild> pending;
};

Module::Module(utils::Rc<Record> record) noexcept : m_record(std::move(record)) {}
Module::Module(const Module&) noexcept = default;
Module::Module(Module&&) noexcept = default;
Module& Module::operator=(const Module&) noexcept = default;
Module& Module::operator=(Module&&) noexcept = default;
Module::~Module() = default;

const std::optional<Str>& Module::name() const noexcept { return m_record->name; }
// Without a pending build the stored scope is ready. Otherwise the first caller builds it and
// others wait for it to finish. The build function must not ask the same module for its scope,
// since it would wait on itself, and an exception from it ends the program because this method is
// noexcept.
const Scope& Module::scope() const noexcept
{
    if (Record::ScopeBuild* pending = m_record->pending.get())
        std::call_once(pending->once, [&] { m_record->scope = pending->build(pending->source); });
    return m_record->scope;
}
std::optional<syntax::FileId> Module::file_id() const noexcept { return m_record->file_id; }
const Content& Module::content() const noexcept { return m_record->content; }
// Compares identity and not contents: two modules built separately from equal parts differ.
bool Module::same_record(const Module& other) const noexcept { return m_record.get() == other.m_record.get(); }
const void* Module::record_address() const noexcept { return m_record.get(); }

Module module_new(std::string_view name, Scope scope)
{
    return Module(utils::Rc<Module::Record>::make(
        Module::Record{Str(name), std::move(scope), content_empty(), std::nullopt, nullptr}));
}

// Nothing is built here; the empty scope is a placeholder that the first call of scope() replaces.
Module module_built_on_use(std::string_view name, Scope (*build)(const void*), const void* source)
{
    auto pending = std::make_shared<Module::Record::ScopeBuild>();
    pending->build = build;
    pending->source = source;
    return Module(utils::Rc<Module::Record>::make(
        Module::Record{Str(name), Scope(), content_empty(), std::nullopt, std::move(pending)}));
}

Module module_unnamed(Scope scope)
{
    return Module(utils::Rc<Module::Record>::make(
        Module::Record{std::nullopt, std::move(scope), content_empty(), std::nullopt, nullptr}));
}

Module module_with_file_id(Module module, syntax::FileId id)
{
    static_cast<void>(module.scope());  // built before a copy of the record takes it
    module.m_record.make_mut().file_id = id;
    return module;
}

Module module_with_content(Module module, Content content)
{
    static_cast<void>(module.scope());  // built before a copy of the record takes it
    module.m_record.make_mut().content = std::move(content);
    return module;
}

// The content is moved out when this handle is the only one. A caller that passes a copy and keeps
// its own handle makes the count 2, so the content is copied and the caller's module keeps it.
Content module_content(Module module)
{
    if (module.m_record.use_count() == 1)
        return std::move(module.m_record.make_mut().content);
    return module.m_record->content;
}

std::string module_repr(const Module& module)
{
    const auto& name = module.name();
    return name ? "<module " + name->str() + ">" : "<module>";
}

namespace {

// The binding found stays inside the module's scope, so the pointer is good only while that record
// lives.
diag::StrResult<const Binding*> module_lookup(const Module& module, std::string_view field)
{
    if (const Binding* binding = module.scope().get(field))
        return binding;
    const auto& name = module.name();
    std::string message = name ? "module `" + name->str() + "` does not contain `" + std::string(field) + "`"
                               : "module does not contain `" + std::string(field) + "`";
    return std::unexpected(Str(message));
}

} // namespace

diag::StrResult<Value> module_field(const Module& module, std::string_view field, EngineContext& engine,
                                    syntax::Span span)
{
    const Binding* binding = TESSARY_TRY(module_lookup(module, field));
    // The read hands back the same binding after reporting a deprecation to the sink, and the
    // value is copied from it.
    return binding_read_with_warning(*binding, engine.sink, span).value;
}

// For callers without an engine: the same lookup and error, but a deprecated binding gives no
// warning.
diag::StrResult<Value> module_field_silent(const Module& module, std::string_view field)
{
    const Binding* binding = TESSARY_TRY(module_lookup(module, field));
    return binding->value;
}

} // namespace tessary::foundations
