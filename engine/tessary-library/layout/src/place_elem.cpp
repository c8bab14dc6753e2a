// place_elem.cpp - the place element's table, constructor, set entry, scope (flush) and
// the placement check of the flow layout.
#include "tessary/layout/place_elem.hpp"

#include "tessary/diag/diagnostic_hints.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/layout/pagebreak_elem.hpp"

#include "tessary/foundations/elements/element_helpers.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

// Defines the place element and checks whether an alignment and a scope suit floating or
// non-floating placement. The check depends on its arguments alone and gives either success or an
// error with its message. The flush element is put into the scope of place, so it is reached
// through that element.
constexpr fnd::FieldTableOf<PlaceElem::Fields> PlaceElem::fields = fnd::field_table<PlaceElem>();

diag::HintedResult<void> place_check(bool floating, PlacementScope scope, fnd::Smart<Alignment> alignment)
{
    // Shared by the two errors that floating placement would avoid; the error inside the floating
    // branch goes without it.
    static constexpr std::string_view float_hint = "you can enable floating placement with `place(float: true, ..)`";
    if (floating) {
        if (alignment.is_auto())
            return {};
        // Only the vertical part is tested, so a horizontal part never causes the error. The scope
        // is not looked at for floating placement, which may therefore use the parent.
        const auto y = alignment.custom().y();
        if (y == VAlignment::Top || y == VAlignment::Bottom)
            return {};
        return std::unexpected(diag::HintedString("vertical floating placement must be `auto`, `top`, or `bottom`"));
    }
    // This test comes before the scope, so a non-floating place with both auto alignment and
    // parent scope reports the alignment.
    if (alignment.is_auto())
        return std::unexpected(
            diag::with_hint(diag::HintedString("automatic positioning is only available for floating placement"), float_hint));
    if (scope == PlacementScope::Parent)
        return std::unexpected(
            diag::with_hint(
                diag::HintedString("parent-scoped positioning is currently only available for floating placement"),
                float_hint));
    return {};
}

namespace {

fnd::Scope place_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    scope.define(fnd::Str("flush"), fnd::Value(fnd::Func(FlushElem::table)));
    return scope;
}

constexpr fnd::ElementTable place_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<PlaceElem>(
        "place", "Place", "Places content relatively to its parent container.");
    t.element_scope = &place_scope;
    // Realization gives every place a location, yet no locatable selector may name it.
    t.element_capability = &markers<fnd::Locatable, fnd::Taggable, fnd::QueryHidden>;
    return t;
}

} // namespace

constinit const fnd::ElementTable PlaceElem::table = place_make_table();

} // namespace tessary::layout
