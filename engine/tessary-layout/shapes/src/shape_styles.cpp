// shape_styles.cpp - the shape getters, one per element and field, over the plain and
// folded reads of style_field.hpp.
#include "tessary/layout/shapes/shape_styles.hpp"

#include "tessary/visualize/curve_elem.hpp"
#include "tessary/visualize/line_elem.hpp"
#include "tessary/visualize/path_elem.hpp"
#include "tessary/visualize/polygon_elem.hpp"
#include "tessary/visualize/shape_elems.hpp"

#include "tessary/foundations/elements/style_field.hpp"

namespace tessary::layout::shapes {

namespace fnd = foundations;
namespace vis = visualize;

namespace {

// Reads shape style fields from a style chain by two routes. Fills go through fill_of, which is
// given the chain but no element, so the answer is what the chain yields for that element type's
// table. Strokes, radii, insets and outsets go through folded_of, which hands over the element's
// own field as well. Each public getter just fixes the element type, value type and, for the
// second route, the member pointer and field name. The functions hold no state, so they can be
// called in any order.
template <typename E>
std::optional<vis::Paint> fill_of(const fnd::StyleChain& styles)
{
    return foundations::style_field<std::optional<vis::Paint>>(styles, E::table, "fill");
}

// E must be the content's real element type, since content_fields<E> reads the record as that type
// and E::table picks the styles to look in. E and T are written out by the caller, while Member is
// deduced from the pointer. The pointer and the name must mean the same field: pairing the inset
// member with the name "outset" would still compile and would mix one field's own value with
// another field's styles.
template <typename E, typename T, typename Member>
T folded_of(const fnd::Content& element, const fnd::StyleChain& styles, Member member, std::string_view name)
{
    // The own field is not tested here for being set; own_or_style_field receives it together with
    // the chain and settles the result from both.
    return foundations::own_or_style_field<T>(fnd::content_fields<E>(element).*member, styles, E::table, name);
}

} // namespace

// The optional belongs to the field's value type, so the result can be empty and has to be tested
// before the paint is used.
std::optional<vis::Paint> rect_fill(const fnd::StyleChain& styles) { return fill_of<vis::RectElem>(styles); }
std::optional<vis::Paint> square_fill(const fnd::StyleChain& styles) { return fill_of<vis::SquareElem>(styles); }
std::optional<vis::Paint> circle_fill(const fnd::StyleChain& styles) { return fill_of<vis::CircleElem>(styles); }
std::optional<vis::Paint> ellipse_fill(const fnd::StyleChain& styles) { return fill_of<vis::EllipseElem>(styles); }
std::optional<vis::Paint> polygon_fill(const fnd::StyleChain& styles) { return fill_of<vis::PolygonElem>(styles); }

// The value type follows the element: SidedStroke for rect and square, StrokeValue for line,
// ShapeStroke for the others.
vis::SidedStroke rect_stroke(const fnd::Content& rect, const fnd::StyleChain& styles)
{
    return folded_of<vis::RectElem, vis::SidedStroke>(rect, styles, &vis::RectFields::stroke, "stroke");
}
// Square shares the RectFields members with rect but is looked up through SquareElem::table, so
// the first template argument is what keeps the two apart.
vis::SidedStroke square_stroke(const fnd::Content& square, const fnd::StyleChain& styles)
{
    return folded_of<vis::SquareElem, vis::SidedStroke>(square, styles, &vis::RectFields::stroke, "stroke");
}
// Circle and ellipse share EllipseFields in the same way, each with its own table.
vis::ShapeStroke circle_stroke(const fnd::Content& circle, const fnd::StyleChain& styles)
{
    return folded_of<vis::CircleElem, vis::ShapeStroke>(circle, styles, &vis::EllipseFields::stroke, "stroke");
}
vis::ShapeStroke ellipse_stroke(const fnd::Content& ellipse, const fnd::StyleChain& styles)
{
    return folded_of<vis::EllipseElem, vis::ShapeStroke>(ellipse, styles, &vis::EllipseFields::stroke, "stroke");
}
vis::ShapeStroke polygon_stroke(const fnd::Content& polygon, const fnd::StyleChain& styles)
{
    return folded_of<vis::PolygonElem, vis::ShapeStroke>(polygon, styles, &vis::PolygonElem::Fields::stroke, "stroke");
}
vis::ShapeStroke path_stroke(const fnd::Content& path, const fnd::StyleChain& styles)
{
    return folded_of<vis::PathElem, vis::ShapeStroke>(path, styles, &vis::PathElem::Fields::stroke, "stroke");
}
vis::ShapeStroke curve_stroke(const fnd::Content& curve, const fnd::StyleChain& styles)
{
    return folded_of<vis::CurveElem, vis::ShapeStroke>(curve, styles, &vis::CurveElem::Fields::stroke, "stroke");
}
vis::StrokeValue line_stroke(const fnd::Content& line, const fnd::StyleChain& styles)
{
    return folded_of<vis::LineElem, vis::StrokeValue>(line, styles, &vis::LineElem::Fields::stroke, "stroke");
}

fnd::CornerRadii rect_radius(const fnd::Content& rect, const fnd::StyleChain& styles)
{
    return folded_of<vis::RectElem, fnd::CornerRadii>(rect, styles, &vis::RectFields::radius, "radius");
}
fnd::CornerRadii square_radius(const fnd::Content& square, const fnd::StyleChain& styles)
{
    return folded_of<vis::SquareElem, fnd::CornerRadii>(square, styles, &vis::RectFields::radius, "radius");
}

RelSides rect_inset(const fnd::Content& rect, const fnd::StyleChain& styles)
{
    return folded_of<vis::RectElem, RelSides>(rect, styles, &vis::RectFields::inset, "inset");
}
RelSides square_inset(const fnd::Content& square, const fnd::StyleChain& styles)
{
    return folded_of<vis::SquareElem, RelSides>(square, styles, &vis::RectFields::inset, "inset");
}
RelSides circle_inset(const fnd::Content& circle, const fnd::StyleChain& styles)
{
    return folded_of<vis::CircleElem, RelSides>(circle, styles, &vis::EllipseFields::inset, "inset");
}
RelSides ellipse_inset(const fnd::Content& ellipse, const fnd::StyleChain& styles)
{
    return folded_of<vis::EllipseElem, RelSides>(ellipse, styles, &vis::EllipseFields::inset, "inset");
}
RelSides rect_outset(const fnd::Content& rect, const fnd::StyleChain& styles)
{
    return folded_of<vis::RectElem, RelSides>(rect, styles, &vis::RectFields::outset, "outset");
}
RelSides square_outset(const fnd::Content& square, const fnd::StyleChain& styles)
{
    return folded_of<vis::SquareElem, RelSides>(square, styles, &vis::RectFields::outset, "outset");
}
// Inset and outset have the same value type, so swapping their members or names gives no compile
// error.
RelSides circle_outset(const fnd::Content& circle, const fnd::StyleChain& styles)
{
    return folded_of<vis::CircleElem, RelSides>(circle, styles, &vis::EllipseFields::outset, "outset");
}
RelSides ellipse_outset(const fnd::Content& ellipse, const fnd::StyleChain& styles)
{
    return folded_of<vis::EllipseElem, RelSides>(ellipse, styles, &vis::EllipseFields::outset, "outset");
}

} // namespace tessary::layout::shapes
