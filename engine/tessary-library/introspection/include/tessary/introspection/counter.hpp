// counter.hpp - counters as script values: the type `counter` and its casts.
//
// A counter value holds one CounterSubject and nothing else, so two counters made from
// the same key are the same counter. It travels as a dynamic value of the type `counter`.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/introspection/counter_subject.hpp"

#include "platform/memo/hash128.hpp"

namespace tessary::introspection {

// The identity of the counter type; its low word starts the hash of every counter.
inline constexpr platform::memo::Hash128 counter_type_id{0x636f756e74657231ULL, 0x9e3779b97f4a7c15ULL};

[[nodiscard]] const foundations::TypeTable& counter_type() noexcept;
// counter(key): the counter of a key.
extern const foundations::FuncTable counter_constructor;
[[nodiscard]] foundations::Value counter_value(CounterSubject subject);
// The subject of a counter value; none for any other value.
[[nodiscard]] const CounterSubject* value_counter(const foundations::Value& value) noexcept;

// "counter(page)", "counter(\"fig\")", "counter(heading)".
[[nodiscard]] std::string counter_repr(const CounterSubject& subject);

// Strings and symbols name a counter; labels, element functions and other selectors give
// the counter of what they select (which must be locatable); the page element gives the
// page counter. Else the cast failure naming str, label, function, location, selector.
[[nodiscard]] diag::HintedResult<CounterSubject> counter_subject_from_value(foundations::Value value);
[[nodiscard]] foundations::CastSpec counter_subject_cast_spec();
// The subject as a script value: the page element's function for the page counter, the
// selector as a selector value, the name as a string.
[[nodiscard]] foundations::Value counter_subject_value(const CounterSubject& subject);

// The page element, whose function is the page counter's key. It lives in the layout
// library, above this one, so the library that binds the document's scope tells us which
// table it is; until then no function keys the page counter, and its key reads as none.
void register_page_element(const foundations::ElementTable& page) noexcept;
[[nodiscard]] const foundations::ElementTable* page_element() noexcept;

} // namespace tessary::introspection

namespace tessary::foundations {

// A counter value (the type `counter` only).
template <>
struct Cast<introspection::CounterSubject> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return introspection::value_counter(v) != nullptr; }
    [[nodiscard]] static diag::HintedResult<introspection::CounterSubject> cast(Value v)
    {
        return *introspection::value_counter(v);
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(introspection::counter_type()); }
};

} // namespace tessary::foundations
