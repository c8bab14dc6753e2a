// counter_update.cpp - the counter-update element's record and entries.
#include "tessary/introspection/counter_update.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/introspection/counter.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// Defines the element that carries a counter's change through the document. counter_update_new()
// makes it for the step and update methods, while a direct call of its constructor is refused. Its
// capabilities make it locatable and let the sequence walk read the stored change. The field
// traits at the end describe, convert and hash the key and the change as element fields.
constexpr fnd::FieldTableOf<CounterUpdateElem::Fields> CounterUpdateElem::fields = fnd::field_table<CounterUpdateElem>();

namespace {

// Returns the stored change, so the result is never empty for this element, although the
// capability's signature allows that.
std::optional<CounterChange> counter_update_step(const fnd::Content& content)
{
    return fnd::content_fields<CounterUpdateElem>(content).update;
}

const void* counter_update_capabilities(fnd::CapabilityId id)
{
    // Static, because the caller receives a bare pointer that must outlive this call.
    static const fnd::MarkerOps locatable;
    static const CounterStepOps step{&counter_update_step};
    if (id == fnd::Locatable::id)
        return &locatable;
    // Without this answer change_of() would fall back to a plain step at level 1 and ignore the
    // stored change.
    if (id == fnd::CounterStep::id)
        return &step;
    return nullptr;
}


constexpr fnd::ElementTable counter_update_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<CounterUpdateElem, fnd::Constructor::Own>(
        "counter-update", "Counter Update", "Executes an update of a counter.");
    // Replaces the constructor that scripts would reach; counter_update_new() builds the content
    // directly and does not pass through it.
    t.element_construct = &construct_forbidden;
    t.element_capability = &counter_update_capabilities;
    return t;
}

} // namespace

const fnd::ElementTable CounterUpdateElem::table = counter_update_make_table();

fnd::Content counter_update_new(CounterSubject key, CounterChange update, syntax::Span span)
{
    fnd::Content content = fnd::content_new<CounterUpdateElem>({.key = std::move(key), .update = std::move(update)});
    // The span of the script call is kept on the element, so errors found later, such as a level
    // that is too deep, point back to that call.
    content.set_span(span);
    return content;
}

// Fails for any arguments and does not read them; only their span is used.
diag::SourceResult<fnd::Content> construct_forbidden(fnd::EngineContext&, fnd::Arguments& args)
{
    return std::unexpected(diag::error_at(args.span(), "cannot be constructed manually"));
}

} // namespace tessary::introspection

namespace tessary::foundations {

// Uses the same conversion as the filter in counter_selector(), so a stored key and the wanted
// subject are compared in the same form.
Value FieldTraits<introspection::CounterSubject>::to_value(const introspection::CounterSubject& s)
{
    return introspection::counter_subject_value(s);
}

CastSpec FieldTraits<introspection::CounterSubject>::describe() { return introspection::counter_subject_cast_spec(); }

void FieldTraits<introspection::CounterChange>::hash(platform::memo::SipHasher& h, const introspection::CounterChange& c)
{
    // The kind leads, so a step at level 3 and a set with different contents but the same
    // following words do not feed identical input.
    h.write_u8(static_cast<std::uint8_t>(c.kind()));
    switch (c.kind()) {
    case introspection::CounterChange::Kind::Set:
        // The count goes before the numbers, which marks where the list ends for whatever is
        // hashed after it.
        h.write_u64(c.numbers().size());
        for (std::uint64_t n : c.numbers().numbers())
            h.write_u64(n);
        return;
    case introspection::CounterChange::Kind::Step: h.write_u64(c.level()); return;
    // Wrapped in a Value so that functions are hashed by the same rule as any other script value.
    case introspection::CounterChange::Kind::Func: value_hash(h, Value(c.function())); return;
    }
}

} // namespace tessary::foundations
