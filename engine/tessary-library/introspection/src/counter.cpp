// counter.cpp - the counter type's values: identity, equality, hash and text forms.
#include "tessary/introspection/counter.hpp"

#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <atomic>

namespace tessary::foundations {

// The counter type's record answers the type; release is the shared count, debug and repr
// are the subject's forms.
template <>
struct DynTraits<introspection::CounterSubject> {
    [[nodiscard]] static const TypeTable& type() noexcept { return introspection::counter_type(); }
    static void repr(const introspection::CounterSubject& subject, std::string& out)
    {
        out += introspection::counter_repr(subject);
    }
    static void debug(const introspection::CounterSubject& subject, std::string& out)
    {
        out += "Counter(" + subject.debug() + ")";
    }
    [[nodiscard]] static bool equal(const introspection::CounterSubject& a,
                                    const introspection::CounterSubject& b) noexcept
    {
        return a == b;
    }
    static void hash(const introspection::CounterSubject& subject, platform::memo::SipHasher& hasher)
    {
        // The type's id goes in ahead of the subject, so the hash covers which dynamic type this
        // is as well as its contents.
        hasher.write_u64(introspection::counter_type_id.low);
        introspection::counter_subject_hash(hasher, subject);
    }
};

} // namespace tessary::foundations

namespace tessary::introspection {

namespace fnd = tessary::foundations;

fnd::Value counter_value(CounterSubject subject) { return fnd::Value(fnd::DynValue::of(std::move(subject))); }

// Null means that the value is not a counter. Otherwise the pointer refers to the subject held by
// the dynamic value, so it must not be kept longer than that value.
const CounterSubject* value_counter(const fnd::Value& value) noexcept
{
    return value.is(fnd::ValueKind::Dyn) ? value.as_dyn().get<CounterSubject>() : nullptr;
}

std::string counter_repr(const CounterSubject& subject) { return "counter(" + subject.repr() + ")"; }

// This only words the error at the end of counter_subject_from_value, which tests the kinds
// itself. A newly accepted kind has to be added in both places.
fnd::CastSpec counter_subject_cast_spec()
{
    return fnd::cast_info_union(fnd::CastSpec::of_kind(fnd::ValueKind::Str),
                                fnd::Cast<fnd::LocatableSelector>::describe());
}

namespace {

// Null until register_page_element runs; until then is_page_element is false for every element.
// Because of constinit the null is in place before any dynamic initialisation, so a registration
// made during static initialisation is not overwritten later.
constinit std::atomic<const fnd::ElementTable*> registered_page{nullptr};

// The page element is the one element whose counter counts pages rather than elements.
// Known by its table: an element of another library may share its name.
bool is_page_element(const fnd::ElementTable& element) noexcept { return &element == page_element(); }

// The value goes through the locatable check first, so a selector that fails it returns that
// check's error instead of becoming a subject.
diag::HintedResult<CounterSubject> locatable_subject(fnd::Value value)
{
    fnd::LocatableSelector selector = TESSARY_TRY(fnd::locatable_selector_from_value(std::move(value)));
    return CounterSubject::selector(std::move(selector.selector));
}

} // namespace

// The order of the tests matters. Strings and symbols become named counters, a label becomes a
// selector, and functions and types are resolved to their element before the general selector
// test, so that the page element can be singled out.
diag::HintedResult<CounterSubject> counter_subject_from_value(fnd::Value value)
{
    if (value.is(fnd::ValueKind::Str))
        return CounterSubject::str(value.as_str());
    if (value.is(fnd::ValueKind::Symbol))
        return CounterSubject::str(fnd::Str(value.as_symbol().get()));
    if (value.is(fnd::ValueKind::Label))
        return CounterSubject::selector(fnd::Selector::label(value.as_label()));
    // A type counts as an element through its constructor. A type without one, or a function that
    // belongs to no element, leaves element null and ends in the "expected element" error.
    if (value.is(fnd::ValueKind::Function) || value.is(fnd::ValueKind::Type)) {
        const fnd::ElementTable* element = nullptr;
        if (value.is(fnd::ValueKind::Function))
            element = fnd::func_element(value.as_func());
        else if (value.as_type().table->constructor != nullptr)
            element = fnd::func_element(fnd::Func(*value.as_type().table->constructor));
        if (element == nullptr)
            return std::unexpected(diag::HintedString("expected element"));
        // This must come before the selector is built: otherwise page would become an ordinary
        // element selector, and the counter would not count pages.
        if (is_page_element(*element))
            return CounterSubject::page();
        return locatable_subject(fnd::selector_value(fnd::Selector::elem(*element)));
    }
    if (fnd::Cast<fnd::LocatableSelector>::is(value))
        return locatable_subject(std::move(value));
    return std::unexpected(fnd::cast_info_error(counter_subject_cast_spec(), value));
}

// The reverse of counter_subject_from_value: once the page element is registered, the page subject
// becomes its function, which reads back as the page subject. Before registration it becomes none.
fnd::Value counter_subject_value(const CounterSubject& subject)
{
    switch (subject.kind()) {
    case CounterSubject::Kind::Page:
        if (const fnd::ElementTable* page = page_element())
            return fnd::Value(fnd::Func(*page));
        return fnd::Value::none();
    case CounterSubject::Kind::Selector: return fnd::selector_value(subject.selector_value());
    case CounterSubject::Kind::Str: return fnd::Value(subject.str_value());
    }
    return fnd::Value::none();
}

// Only the address is stored, so the table must live as long as anything may call page_element.
// The release store pairs with the acquire load there, so a thread that sees the pointer also sees
// the finished table. A second call replaces the first.
void register_page_element(const fnd::ElementTable& page) noexcept
{
    registered_page.store(&page, std::memory_order_release);
}

const fnd::ElementTable* page_element() noexcept { return registered_page.load(std::memory_order_acquire); }

} // namespace tessary::introspection
