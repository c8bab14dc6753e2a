// func.cpp - function values and the call path.
#include "tessary/foundations/calls/func.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/closure.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/calls/plugin_func.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "tessary/utils/timing_scopes.hpp"

#include <iterator>
#include <vector>

namespace tessary::foundations {

struct Func::AppliedRecord {
    Func inner;
    Arguments args;
};

Func::Func(const FuncTable& native, syntax::Span span) noexcept : m_kind(Kind::Native), m_native(&native), m_span(span)
{
}

Func::Func(const ElementTable& element, syntax::Span span) noexcept
    : m_kind(Kind::Element), m_element(&element), m_span(span)
{
}

Func Func::applied(Func inner, Arguments args)
{
    syntax::Span span = inner.m_span;
    Func f(Kind::Applied, span);
    new (&f.m_applied) utils::Rc<AppliedRecord>(utils::Rc<AppliedRecord>::make(std::move(inner), std::move(args)));
    return f;
}

Func Func::closure(utils::Rc<ClosureRecord> record, syntax::Span span)
{
    Func f(Kind::Closure, span);
    new (&f.m_closure) utils::Rc<ClosureRecord>(std::move(record));
    return f;
}

Func Func::plugin(utils::SharedRef<PluginFunc> record, syntax::Span span)
{
    Func f(Kind::Plugin, span);
    new (&f.m_plugin) utils::SharedRef<PluginFunc>(std::move(record));
    return f;
}

void Func::take_payload(const Func& other) noexcept
{
    switch (m_kind) {
    case Kind::Applied: new (&m_applied) utils::Rc<AppliedRecord>(other.m_applied); return;
    case Kind::Closure: new (&m_closure) utils::Rc<ClosureRecord>(other.m_closure); return;
    case Kind::Plugin: new (&m_plugin) utils::SharedRef<PluginFunc>(other.m_plugin); return;
    case Kind::Element: m_element = other.m_element; return;
    case Kind::Native: m_native = other.m_native; return;
    }
}

void Func::take_payload(Func&& other) noexcept
{
    switch (m_kind) {
    case Kind::Applied: new (&m_applied) utils::Rc<AppliedRecord>(std::move(other.m_applied)); return;
    case Kind::Closure: new (&m_closure) utils::Rc<ClosureRecord>(std::move(other.m_closure)); return;
    case Kind::Plugin: new (&m_plugin) utils::SharedRef<PluginFunc>(std::move(other.m_plugin)); return;
    case Kind::Element: m_element = other.m_element; return;
    case Kind::Native: m_native = other.m_native; return;
    }
}

Func::Func(const Func& other) : m_kind(other.m_kind), m_span(other.m_span) { take_payload(other); }

Func::Func(Func&& other) noexcept : m_kind(other.m_kind), m_span(other.m_span) { take_payload(std::move(other)); }

Func& Func::operator=(const Func& other)
{
    if (this != &other) {
        Func copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Func& Func::operator=(Func&& other) noexcept
{
    if (this == &other)
        return *this;
    release_payload();
    m_kind = other.m_kind;
    m_span = other.m_span;
    take_payload(std::move(other));
    return *this;
}

Func::~Func() { release_payload(); }

// Releasing the last holder of a record frees its inner function, which may hold the
// last reference to the next layer, and so on: a function wrapped by `with` a hundred
// thousand times would be freed that many frames deep. Instead each layer that only
// this chain holds hands its inner layer to the loop before it is freed.
void Func::release_payload() noexcept
{
    if (m_kind == Kind::Closure || m_kind == Kind::Plugin) {
        if (m_kind == Kind::Closure)
            m_closure.~Rc();
        else
            m_plugin.~SharedRef();
        m_kind = Kind::Native;
        m_native = nullptr;
        return;
    }
    if (m_kind != Kind::Applied)
        return;
    utils::Rc<AppliedRecord> layer = std::move(m_applied);
    m_applied.~Rc();
    while (layer.is_unique() && layer->inner.m_kind == Kind::Applied) {
        utils::Rc<AppliedRecord> next = std::move(layer.make_mut().inner.m_applied);
        layer = std::move(next);  // frees the record, whose inner layer is empty now
    }
}

Func Func::spanned(syntax::Span span) const
{
    Func f(*this);
    if (f.m_span.is_detached())
        f.m_span = span;
    return f;
}

const Func::AppliedRecord* Func::applied_record() const noexcept
{
    return m_kind == Kind::Applied ? m_applied.get() : nullptr;
}

const ClosureRecord* Func::closure_record() const noexcept
{
    return m_kind == Kind::Closure ? m_closure.get() : nullptr;
}

const PluginFunc* Func::plugin_record() const noexcept { return m_kind == Kind::Plugin ? m_plugin.get() : nullptr; }

const Func& Func::unapplied() const noexcept
{
    const Func* f = this;
    while (f->m_kind == Kind::Applied)
        f = &f->m_applied->inner;
    return *f;
}

const FuncTable* Func::native_or_any() const noexcept
{
    const Func* f = this;
    while (f->m_kind == Kind::Applied)
        f = &f->m_applied->inner;
    return f->m_kind == Kind::Native ? f->m_native : nullptr;
}

std::optional<std::string_view> Func::name() const noexcept
{
    if (m_kind == Kind::Native)
        return m_native->name;
    if (m_kind == Kind::Element)
        return m_element->name;
    if (m_kind == Kind::Closure)
        return m_closure->name();
    if (m_kind == Kind::Plugin)
        return m_plugin->name();
    return std::nullopt;
}

const Scope* Func::scope() const
{
    if (const ElementTable* element = unapplied().element())
        return &element->element_store().scope(*element);
    const FuncTable* table = native_or_any();
    if (table == nullptr || table->scope == nullptr)
        return nullptr;
    return &table->scope();
}

std::uint32_t Func::use_count() const noexcept { return m_kind == Kind::Applied ? m_applied.use_count() : 0; }

bool operator==(const Func& a, const Func& b)
{
    // Applied layers compare as what they hold, layer by layer: the stored arguments,
    // then the functions they wrap.
    const Func* x = &a;
    const Func* y = &b;
    while (x->m_kind == Func::Kind::Applied && y->m_kind == Func::Kind::Applied) {
        if (x->m_applied.get() == y->m_applied.get())
            return true;
        if (!(x->m_applied->args == y->m_applied->args))
            return false;
        x = &x->m_applied->inner;
        y = &y->m_applied->inner;
    }
    if (x->m_kind != y->m_kind)
        return false;
    if (x->m_kind == Func::Kind::Element)
        return x->m_element == y->m_element;
    if (x->m_kind == Func::Kind::Closure)
        return x->m_closure.get() == y->m_closure.get() || x->m_closure->hash() == y->m_closure->hash();
    if (x->m_kind == Func::Kind::Plugin)
        return x->m_plugin.get() == y->m_plugin.get() || x->m_plugin->hash() == y->m_plugin->hash();
    return x->m_native == y->m_native;
}

namespace {

// Calls a function that holds no applied arguments.
diag::SourceResult<Value> call_unapplied(const Func& func, EngineContext& engine, Arguments& args)
{
    switch (func.kind()) {
    case Func::Kind::Native: {
        Value result = TESSARY_TRY(func.native()->call(engine, args));
        TESSARY_TRY(args.finish());  // a failure here drops the result
        return result;
    }
    case Func::Kind::Element: {
        const ElementTable& element = *func.element();
        if (element.element_construct == nullptr)
            throw utils::InternalFault("an element function without a construct entry");
        Content built = TESSARY_TRY(element.element_construct(engine, args));
        TESSARY_TRY(args.finish());
        return Value(std::move(built));
    }
    case Func::Kind::Closure:
        // The evaluator sits above the library and hands its call path in.
        if (engine.routines == nullptr || engine.routines->call_closure == nullptr)
            throw utils::InternalFault("a closure called where nothing can be evaluated");
        return engine.routines->call_closure(func, *func.closure_record(), engine, std::move(args));
    case Func::Kind::Plugin: {
        // The plugin library, above this one, takes the arguments and runs the export.
        Value result = TESSARY_TRY(func.plugin_record()->call(engine, args));
        TESSARY_TRY(args.finish());
        return result;
    }
    case Func::Kind::Applied: break;
    }
    // Applied layers are unwrapped by func_call before this point.
    throw utils::InternalFault("function kind without a call path");
}

// The argument list that reaches the function under all applied layers: the stored
// lists from the innermost layer outwards, then the call's own. Each layer takes the
// list's span when it has one and the span of the function it wraps otherwise.
Arguments join_applied(const Func& func, Arguments call, const Func*& base)
{
    std::vector<const Func::AppliedRecord*> layers;  // outermost first
    syntax::Span span = call.span();
    std::size_t total = call.items().size();
    std::size_t filled = call.items().empty() ? 0 : 1;  // lists with items
    for (const Func* f = &func; f->kind() == Func::Kind::Applied; f = &f->applied_record()->inner) {
        const Func::AppliedRecord& record = *f->applied_record();
        if (span.is_detached())
            span = record.inner.span();
        layers.push_back(&record);
        total += record.args.items().size();
        filled += record.args.items().empty() ? 0 : 1;
        base = &record.inner;
    }
    if (filled <= 1) {
        // One list holds every argument: it is passed on as it is, shared.
        utils::EcoVec<Arg> items = std::move(call.items_mut());
        for (const Func::AppliedRecord* record : layers)
            if (!record->args.items().empty())
                items = record->args.items();
        return Arguments(span, std::move(items));
    }
    std::vector<Arg> items;
    items.reserve(total);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        items.insert(items.end(), (*layer)->args.items().begin(), (*layer)->args.items().end());
    std::vector<Arg> own = std::move(call.items_mut()).into_vector();
    std::move(own.begin(), own.end(), std::back_inserter(items));
    return Arguments(span, utils::EcoVec<Arg>(std::move(items)));
}

} // namespace

diag::SourceResult<Value> func_call(const Func& func, EngineContext& engine, Arguments args)
{
    // Off, timing costs this one test of the switch: no scope, no event, no lock.
    auto timing = utils::timing_scope_if_enabled("func call", func.span().raw());
    if (func.kind() != Func::Kind::Applied)
        return call_unapplied(func, engine, args);
    const Func* base = &func;
    Arguments joined = join_applied(func, std::move(args), base);
    return call_unapplied(*base, engine, joined);
}

void func_hash(platform::memo::SipHasher& h, const Func& func)
{
    for (const Func* f = &func;;) {
        h.write_u8(static_cast<std::uint8_t>(f->kind()));
        switch (f->kind()) {
        case Func::Kind::Native:
            // Methods of different types share names ("at"), so the title and the
            // documentation take part as well.
            h.write_str(f->native()->name);
            h.write_str(f->native()->title);
            h.write_str(f->native()->docs);
            return;
        case Func::Kind::Element: h.write_u64(element_identity(*f->element())); return;
        case Func::Kind::Closure:
        case Func::Kind::Plugin: {
            const platform::memo::Hash128 digest =
                f->kind() == Func::Kind::Closure ? f->closure_record()->hash() : f->plugin_record()->hash();
            h.write_u64(digest.low);
            h.write_u64(digest.high);
            return;
        }
        case Func::Kind::Applied: {
            // Layer by layer, so that any depth of `with` fits the stack.
            const Func::AppliedRecord& record = *f->applied_record();
            args_hash(h, record.args);  // as the layers compare
            f = &record.inner;
            continue;
        }
        }
    }
}

} // namespace tessary::foundations
