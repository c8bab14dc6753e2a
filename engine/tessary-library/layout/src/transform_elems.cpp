// transform_elems.cpp - the tables of move, rotate, skew, scale (with its factor
// shorthand) and hide.
#include "tessary/layout/transform_elems.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

#include "tessary/foundations/elements/element_helpers.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

// Defines the static data behind five layout elements: a field table derived from each element's
// Fields, and an element table with its names and description. Scale also has a step that spreads
// one factor over both axes of a call's arguments, and hide's table is adjusted by a helper before
// it is stored. The element tables are constant-initialized, so they are ready before any dynamic
// initialization runs.
constexpr fnd::FieldTableOf<MoveElem::Fields> MoveElem::fields = fnd::field_table<MoveElem>();
constexpr fnd::FieldTableOf<RotateElem::Fields> RotateElem::fields = fnd::field_table<RotateElem>();
constexpr fnd::FieldTableOf<SkewElem::Fields> SkewElem::fields = fnd::field_table<SkewElem>();
constexpr fnd::FieldTableOf<ScaleElem::Fields> ScaleElem::fields = fnd::field_table<ScaleElem>();
constexpr fnd::FieldTableOf<HideElem::Fields> HideElem::fields = fnd::field_table<HideElem>();
// Ties the separately declared index to the field's real place; reordering Fields without updating
// hidden_field stops the build.
static_assert(fnd::field_id<HideElem, "#hidden"> == HideElem::hidden_field);

diag::SourceResult<void> ScaleElem::expand_shorthands(fnd::Arguments& args)
{
    auto factor = TESSARY_TRY(args.find<fnd::Spanned<ScaleAmount>>());
    // Without a factor the arguments stay as they were and the call still succeeds.
    if (!factor)
        return {};
    // One factor serves both axes: 50% becomes the default for x and for y, each carrying the
    // factor's own span.
    for (std::string_view axis : {"x", "y"})
        fnd::give_default_argument(args, axis, fnd::FieldTraits<ScaleAmount>::to_value(factor->value), factor->span);
    return {};
}

namespace {

// Realization gives every hide a location, though it is not locatable.
constexpr fnd::ElementTable hide_table()
{
    // A local copy can still be changed during constant evaluation, which constinit on
    // HideElem::table requires.
    fnd::ElementTable t =
        fnd::declared_element_table<HideElem>("hide", "Hide", "Hides content without affecting layout.");
    t.element_capability = &markers<fnd::Taggable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable MoveElem::table =
    fnd::declared_element_table<MoveElem>("move", "Move", "Moves content without affecting layout.");
constinit const fnd::ElementTable RotateElem::table =
    fnd::declared_element_table<RotateElem>("rotate", "Rotate", "Rotates content without affecting layout.");
constinit const fnd::ElementTable SkewElem::table = fnd::declared_element_table<SkewElem>("skew", "Skew", "Skews content.");
constinit const fnd::ElementTable ScaleElem::table =
    fnd::declared_element_table<ScaleElem>("scale", "Scale", "Scales content without affecting layout.");
constinit const fnd::ElementTable HideElem::table = hide_table();

} // namespace tessary::layout
