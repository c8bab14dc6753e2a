// selector_value.hpp - selectors as script values: the type `selector`, its casts and checks.
//
// A selector travels as a dynamic value of the type `selector`. Wherever a parameter
// takes a selector, strings, labels, element functions, regexes and locations are cast
// into one; a locatable selector must in addition resolve to positions in the document.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/selectors/selector.hpp"

namespace tessary::foundations {

[[nodiscard]] const TypeTable& selector_type() noexcept;
// selector(target): the target cast to a selector.
extern const FuncTable selector_constructor;
[[nodiscard]] Value selector_value(Selector selector);
// The selector held by a value; none for any other value.
[[nodiscard]] const Selector* value_selector(const Value& value) noexcept;

// A selector that matches the text literally: its regex meta characters are escaped.
// "text selector is empty" for the empty text.
[[nodiscard]] diag::StrResult<Selector> selector_text(std::string_view text);
// "regex selector is empty", "regex matches empty text".
[[nodiscard]] diag::StrResult<Selector> selector_regex(Regex regex);
// Selector values as they are; strings and symbols as text selectors; element functions
// and element types as element selectors; labels, regexes and locations. Else the cast
// failure naming string, function, label, regex, location and selector.
[[nodiscard]] diag::HintedResult<Selector> selector_from_value(Value value);
// "{element} is not locatable", "text is not locatable", "capability is not locatable".
[[nodiscard]] diag::StrResult<void> selector_check_locatable(const Selector& selector);
// As selector_from_value, then the locatable check. Values of other kinds fail naming
// label, function, location and selector only.
[[nodiscard]] diag::HintedResult<LocatableSelector> locatable_selector_from_value(Value value);

// The body of `where` on a function value: the named arguments (all taken from `args`)
// become the field filter of an element selector. Positional arguments stay.
[[nodiscard]] diag::StrResult<Selector> function_where_body(const Func& func, Arguments& args);

// The element of an element function; none for every other function.
[[nodiscard]] const ElementTable* func_element(const Func& func) noexcept;

template <>
struct Cast<Selector> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<Selector> cast(Value v) { return selector_from_value(std::move(v)); }
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<LocatableSelector> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Selector>::is(v); }
    [[nodiscard]] static diag::HintedResult<LocatableSelector> cast(Value v)
    {
        return locatable_selector_from_value(std::move(v));
    }
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
