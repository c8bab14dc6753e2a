// container_fields.hpp - what box and block share: the defaults of their fields, and the
// reading and pushing of their paint, corner and side arguments.
#pragma once

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_or_none.hpp"
#include "tessary/foundations/corners_value.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/visualize/paint_field.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/visualize/stroke_sides.hpp"

#include "tessary/foundations/element_helpers.hpp"

namespace tessary::layout::container {

namespace fnd = tessary::foundations;

// Supplies the default values, paint arguments and style entries that two container elements have
// in common. The defaults are small functions that can be named where a field declares its
// default. Arguments are read into one record, which is then pushed onto a style list for
// whichever element type is named.
inline Sizing sizing_auto() { return Sizing{SizingAuto{}}; }
inline fnd::Smart<Rel> smart_auto() { return {}; }
inline Rel rel_zero() { return Rel{}; }
inline std::optional<visualize::Paint> no_paint() { return std::nullopt; }
inline StrokeSides no_strokes() { return {}; }
inline fnd::CornerRadii no_corners() { return {}; }
inline RelSides no_sides() { return {}; }
inline bool no() { return false; }
inline bool yes() { return true; }
inline fnd::ContentOrNone no_content() { return {}; }

// fill, stroke, radius, inset and outset, in the order both containers read them.
struct Paints {
    // Two levels are kept apart here: whether a fill was given, and whether the given fill is no
    // paint at all.
    fnd::Settable<std::optional<visualize::Paint>> fill;
    fnd::Settable<StrokeSides> stroke;
    fnd::Settable<fnd::CornerRadii> radius;
    fnd::Settable<RelSides> inset;
    fnd::Settable<RelSides> outset;
};

[[nodiscard]] inline diag::SourceResult<Paints> read_paints(fnd::Arguments& args)
{
    // Each read returns at once on a failed cast, so with two bad arguments the first in this
    // order is reported and no partly filled record gets out.
    Paints p;
    p.fill = TESSARY_TRY(args.named<std::optional<visualize::Paint>>("fill"));
    p.stroke = TESSARY_TRY(args.named<StrokeSides>("stroke"));
    p.radius = TESSARY_TRY(args.named<fnd::CornerRadii>("radius"));
    p.inset = TESSARY_TRY(args.named<RelSides>("inset"));
    p.outset = TESSARY_TRY(args.named<RelSides>("outset"));
    return p;
}

template <typename E>
void push_paints(fnd::Styles& styles, Paints p)
{
    // The field is looked up by name in the element type, so the type must have fields of these
    // five names. The record is taken by value, which lets each member be moved out once.
    push_given<E, "fill">(styles, std::move(p.fill));
    push_given<E, "stroke">(styles, std::move(p.stroke));
    push_given<E, "radius">(styles, std::move(p.radius));
    push_given<E, "inset">(styles, std::move(p.inset));
    push_given<E, "outset">(styles, std::move(p.outset));
}

} // namespace tessary::layout::container
