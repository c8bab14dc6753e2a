// show_selector.hpp - the selectors that may head a show rule.
//
// A show rule transforms elements as realization meets them, so its selector must name
// what realization can match one content at a time: elements, labels, and text through a
// regex of its own. Locations, capabilities and the before/after combinators depend on
// where an element ends up and cannot head a show rule.
#pragma once

#include "tessary/foundations/selectors/selector_value.hpp"

namespace tessary::model {

// A selector that passed the show check.
struct ShowableSelector {
    foundations::Selector selector;
};

// Element and label selectors pass; a regex passes on its own but not inside an `or` or
// an `and`, whose members are checked in order; locations, capabilities, `before` and
// `after` fail. The one failure is "this selector cannot be used with show".
[[nodiscard]] diag::StrResult<void> check_showable(const foundations::Selector& selector);

// The target of a show rule: a symbol, string, label, function, type, regex, location or
// selector, cast to a selector (a string as its literal text) and then checked. Other
// values fail naming symbol, string, label, function, regex and selector.
[[nodiscard]] diag::HintedResult<ShowableSelector> showable_selector_from_value(foundations::Value value);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct Cast<model::ShowableSelector> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Selector>::is(v); }
    [[nodiscard]] static diag::HintedResult<model::ShowableSelector> cast(Value v)
    {
        return model::showable_selector_from_value(std::move(v));
    }
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
