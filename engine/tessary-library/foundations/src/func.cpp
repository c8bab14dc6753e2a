// func.cpp - function values and the call path.
#include "tessary/foundations/func.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/element.hpp"
#include "tessary/foundations/scope.hpp"
#include "tessary/foundations/value.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "tessary/utils/timing_scopes.hpp"

namespace tessary::foundations {

// Holds a script function as a tagged handle and calls it. m_kind tells which of m_native,
// m_element and m_applied is in use, and copying, moving and destroying must switch on it by hand
// because m_applied owns a counted reference. Applying arguments wraps a function in a shared
// record, so applied functions form a chain that ends in a function of another kind. func_call
// walks that chain, gathers the arguments and runs the table entry at its end.
struct Func::AppliedRecord {
    Func inner;
    Arguments args;
};

// Only the table's address is kept, so the table must outlive the function and its copies.
Func::Func(const FuncTable& native, syntax::Span span) noexcept : m_kind(Kind::Native), m_native(&native), m_span(span)
{
}

Func::Func(const ElementTable& element, syntax::Span span) noexcept
    : m_kind(Kind::Element), m_element(&element), m_span(span)
{
}

Func Func::applied(Func inner, Arguments args)
{
    // The span must be read before inner is moved into the record.
    syntax::Span span = inner.m_span;
    Func f(Kind::Applied, span);
    new (&f.m_applied) utils::Rc<AppliedRecord>(utils::Rc<AppliedRecord>::make(std::move(inner), std::move(args)));
    return f;
}

Func::Func(const Func& other) : m_kind(other.m_kind), m_span(other.m_span)
{
    if (m_kind == Kind::Applied)
        new (&m_applied) utils::Rc<AppliedRecord>(other.m_applied);
    else if (m_kind == Kind::Element)
        m_element = other.m_element;
    else
        m_native = other.m_native;
}

Func::Func(Func&& other) noexcept : m_kind(other.m_kind), m_span(other.m_span)
{
    // The source keeps its Applied kind, so its destructor still destroys the emptied handle.
    if (m_kind == Kind::Applied)
        new (&m_applied) utils::Rc<AppliedRecord>(std::move(other.m_applied));
    else if (m_kind == Kind::Element)
        m_element = other.m_element;
    else
        m_native = other.m_native;
}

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
    // The old record is released while m_kind still describes it; once m_kind is overwritten,
    // nothing tells that m_applied was alive.
    if (m_kind == Kind::Applied)
        m_applied.~Rc();
    m_kind = other.m_kind;
    m_span = other.m_span;
    if (m_kind == Kind::Applied)
        new (&m_applied) utils::Rc<AppliedRecord>(std::move(other.m_applied));
    else if (m_kind == Kind::Element)
        m_element = other.m_element;
    else
        m_native = other.m_native;
    return *this;
}

Func::~Func()
{
    if (m_kind == Kind::Applied)
        m_applied.~Rc();
}

Func Func::spanned(syntax::Span span) const
{
    Func f(*this);
    // A span that is already set wins, and the inner functions of an applied chain keep theirs.
    if (f.m_span.is_detached())
        f.m_span = span;
    return f;
}

const Func::AppliedRecord* Func::applied_record() const noexcept
{
    return m_kind == Kind::Applied ? m_applied.get() : nullptr;
}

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

// An applied function has no name, even when the function it wraps has one; scope() does look
// through the chain.
std::optional<std::string_view> Func::name() const noexcept
{
    if (m_kind == Kind::Native)
        return m_native->name;
    if (m_kind == Kind::Element)
        return m_element->name;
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

bool operator==(const Func& a, const Func& b) noexcept
{
    if (a.m_kind != b.m_kind)
        return false;
    // Applied functions are equal only when they share one record, so applying equal arguments
    // twice gives two unequal functions.
    if (a.m_kind == Func::Kind::Applied)
        return a.m_applied.get() == b.m_applied.get();
    if (a.m_kind == Func::Kind::Element)
        return a.m_element == b.m_element;
    return a.m_native == b.m_native;
}

diag::SourceResult<Value> func_call(const Func& func, EngineContext& engine, Arguments args)
{
    // Off, timing costs this one test of the switch: no scope, no event, no lock.
    auto timing = utils::timing_scope_if_enabled("func call", func.span().raw());
    switch (func.kind()) {
    case Func::Kind::Native: {
        const FuncTable& table = *func.native();
        Value result = TESSARY_TRY(table.call(engine, args));
        // This check comes after the call, when the callee has taken what it wants from args; an
        // error here discards the finished result.
        TESSARY_TRY(args.finish());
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
    case Func::Kind::Applied: {
        const Func::AppliedRecord& record = *func.applied_record();
        // Stored arguments go before those of the call, and each layer repeats this. With f
        // applied to 1, then to 2, and called with 3, the outer layer builds (2, 3) and the inner
        // one (1, 2, 3). The stored items stay in the record for later calls.
        Arguments joined(args.span().is_detached() ? func.span() : args.span(), record.args.items());
        joined.items_mut().append(std::move(args.items_mut()));
        return func_call(record.inner, engine, std::move(joined));
    }
    default:
        // Closure and plugin functions are made only by their own subsystems, which
        // also call them.
        throw utils::InternalFault("function kind without a call path");
    }
}

} // namespace tessary::foundations
