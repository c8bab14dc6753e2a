// place_elem.cpp - the place element's table, constructor, set entry, scope (flush) and
// the placement check of the flow layout.
#include "tessary/layout/place_elem.hpp"

#include "tessary/diag/diagnostic_hints.hpp"
#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/func.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/layout/pagebreak_elem.hpp"

#include "tessary/foundations/element_helpers.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

fnd::Smart<Alignment> start_default() { return fnd::Smart<Alignment>(Alignment::horizontal(HAlignment::Start)); }
PlacementScope column_default() { return PlacementScope::Column; }
bool place_false_default() { return false; }
Length clearance_default() { return Length{AbsLength(), Em(1.5)}; }
Rel place_zero_default() { return Rel{}; }

} // namespace

constexpr fnd::FieldTableEntry PlaceElem::fields[] = {
    fnd::settable_field<PlaceElem, &Fields::alignment, "alignment", &start_default>(
        "Relative to which position in the parent container to place the content.",
        static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
    fnd::settable_field<PlaceElem, &Fields::scope, "scope", &column_default>(
        "Relative to which containing scope something is placed."),
    fnd::settable_field<PlaceElem, &Fields::float_, "float", &place_false_default>(
        "Whether the placed content floats to the top or bottom of its parent."),
    fnd::settable_field<PlaceElem, &Fields::clearance, "clearance", &clearance_default>(
        "The spacing between floating content and the other content."),
    fnd::settable_field<PlaceElem, &Fields::dx, "dx", &place_zero_default>("The horizontal displacement of the placed content."),
    fnd::settable_field<PlaceElem, &Fields::dy, "dy", &place_zero_default>("The vertical displacement of the placed content."),
    fnd::stored_field<PlaceElem, &Fields::body>("body", "The content to place.",
                                                fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

diag::HintedResult<void> place_check(bool floating, PlacementScope scope, fnd::Smart<Alignment> alignment)
{
    static constexpr std::string_view float_hint = "you can enable floating placement with `place(float: true, ..)`";
    if (floating) {
        if (alignment.is_auto())
            return {};
        const auto y = alignment.custom().y();
        if (y == VAlignment::Top || y == VAlignment::Bottom)
            return {};
        return std::unexpected(diag::HintedString("vertical floating placement must be `auto`, `top`, or `bottom`"));
    }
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

struct PlaceArgs {
    fnd::Settable<fnd::Smart<Alignment>> alignment;
    fnd::Settable<PlacementScope> scope;
    fnd::Settable<bool> floating;
    fnd::Settable<Length> clearance;
    fnd::Settable<Rel> dx, dy;
};

diag::SourceResult<PlaceArgs> read_place(fnd::Arguments& args)
{
    PlaceArgs a;
    a.alignment = TESSARY_TRY(args.find<fnd::Smart<Alignment>>());
    a.scope = TESSARY_TRY(args.named<PlacementScope>("scope"));
    a.floating = TESSARY_TRY(args.named<bool>("float"));
    a.clearance = TESSARY_TRY(args.named<Length>("clearance"));
    a.dx = TESSARY_TRY(args.named<Rel>("dx"));
    a.dy = TESSARY_TRY(args.named<Rel>("dy"));
    return a;
}

diag::SourceResult<fnd::Content> place_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    PlaceArgs a = TESSARY_TRY(read_place(args));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<PlaceElem>({a.alignment, a.scope, a.floating, a.clearance, a.dx, a.dy, std::move(body)});
}

diag::SourceResult<fnd::Styles> place_set(fnd::EngineContext&, fnd::Arguments& args)
{
    PlaceArgs a = TESSARY_TRY(read_place(args));
    fnd::Styles styles;
    push_given<PlaceElem, "alignment">(styles, a.alignment);
    push_given<PlaceElem, "scope">(styles, a.scope);
    push_given<PlaceElem, "float">(styles, a.floating);
    push_given<PlaceElem, "clearance">(styles, a.clearance);
    push_given<PlaceElem, "dx">(styles, a.dx);
    push_given<PlaceElem, "dy">(styles, a.dy);
    return styles;
}

fnd::Scope place_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    scope.define(fnd::Str("flush"), fnd::Value(fnd::Func(FlushElem::table)));
    return scope;
}

constexpr fnd::ElementTable place_make_table()
{
    fnd::ElementTable t = fnd::element_table<PlaceElem>(
        "place", "Place", "Places content relatively to its parent container.", PlaceElem::fields);
    t.element_construct = &place_construct;
    t.element_set = &place_set;
    t.element_scope = &place_scope;
    // Realization gives every place a location, yet no locatable selector may name it.
    t.element_capability = &markers<fnd::Locatable, fnd::Taggable, fnd::QueryHidden>;
    return t;
}

} // namespace

constinit const fnd::ElementTable PlaceElem::table = place_make_table();

} // namespace tessary::layout
