// curve_elem.cpp - the tables of the curve and its five pen commands, and the cast of a
// curve's components.
#include "tessary/visualize/curve_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/scope.hpp"

namespace tessary::visualize {

namespace fnd = tessary::foundations;

// Defines the tables of the curve element and its five pen commands, and turns script values into
// typed curve components. The curve's table carries a function that builds the scope holding the
// commands, so `curve.move` and its siblings are reached through the curve itself. In the other
// direction, a value is cast to content, the content is matched against the same five command
// tables, and the result pairs the matching kind with that content.
constexpr fnd::FieldTableOf<CurveElem::Fields> CurveElem::fields = fnd::field_table<CurveElem>();
constexpr fnd::FieldTableOf<CurveMove::Fields> CurveMove::fields = fnd::field_table<CurveMove>();
constexpr fnd::FieldTableOf<CurveLine::Fields> CurveLine::fields = fnd::field_table<CurveLine>();
constexpr fnd::FieldTableOf<CurveQuad::Fields> CurveQuad::fields = fnd::field_table<CurveQuad>();
constexpr fnd::FieldTableOf<CurveCubic::Fields> CurveCubic::fields = fnd::field_table<CurveCubic>();
constexpr fnd::FieldTableOf<CurveClose::Fields> CurveClose::fields = fnd::field_table<CurveClose>();

namespace {

// Builds a fresh scope on each call and binds every command under the name in its own table, such
// as `move` or `cubic`. A new pen command has to be added to this list and to the one in
// `curve_component_from_content`.
fnd::Scope curve_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    for (const fnd::ElementTable* element :
         {&CurveMove::table, &CurveLine::table, &CurveQuad::table, &CurveCubic::table, &CurveClose::table})
        scope.define(fnd::Str(element->name), fnd::Value(fnd::Func(*element)));
    return scope;
}

constexpr fnd::ElementTable make_curve_table()
{
    fnd::ElementTable t = fnd::declared_element_table<CurveElem>(
        "curve", "Curve", "A curve consisting of movements, lines, and Bézier segments.");
    // Only the function's address is stored, and the scope is built when it is called; the table
    // can therefore still be a compile-time constant, as `constinit` demands.
    t.element_scope = &curve_scope;
    return t;
}

} // namespace

constinit const fnd::ElementTable CurveElem::table = make_curve_table();
constinit const fnd::ElementTable CurveMove::table = fnd::declared_element_table<CurveMove>(
    "move", "Curve Move", "Starts a new curve component.");
constinit const fnd::ElementTable CurveLine::table = fnd::declared_element_table<CurveLine>(
    "line", "Curve Line", "Adds a straight line from the current point to a following one.");
constinit const fnd::ElementTable CurveQuad::table = fnd::declared_element_table<CurveQuad>(
    "quad", "Curve Quadratic Segment", "Adds a quadratic Bézier curve segment from the last point to `end`, using "
                                       "`control` as the control point.");
constinit const fnd::ElementTable CurveCubic::table = fnd::declared_element_table<CurveCubic>(
    "cubic", "Curve Cubic Segment", "Adds a cubic Bézier curve segment from the last point to `end`, using "
                                    "`control-start` and `control-end` as the control points.");
constinit const fnd::ElementTable CurveClose::table = fnd::declared_element_table<CurveClose>(
    "close", "Curve Close", "Closes the curve by adding a segment from the last point to the start of the curve "
                            "(or the last preceding `curve.move` point).");

std::optional<CurveComponent> curve_component_from_content(fnd::Content content)
{
    using Kind = CurveComponent::Kind;
    const std::pair<const fnd::ElementTable*, Kind> kinds[] = {
        {&CurveMove::table, Kind::Move},   {&CurveLine::table, Kind::Line},   {&CurveQuad::table, Kind::Quad},
        {&CurveCubic::table, Kind::Cubic}, {&CurveClose::table, Kind::Close},
    };
    // The content is moved only after a match, so failed tests leave it intact for the next one;
    // other content gives an empty result.
    for (const auto& [table, kind] : kinds)
        if (content.is(*table))
            return CurveComponent{kind, std::move(content)};
    return std::nullopt;
}

} // namespace tessary::visualize

namespace tessary::foundations {

diag::HintedResult<visualize::CurveComponent> Cast<visualize::CurveComponent>::cast(Value v)
{
    // A value that cannot become content fails here with the error of the content cast.
    Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
    auto component = visualize::curve_component_from_content(std::move(content));
    // Content that is not one of the five commands gets the curve's own message instead.
    if (!component)
        return std::unexpected(diag::HintedString(visualize::curve_component_message));
    return std::move(*component);
}

} // namespace tessary::foundations
