// curve_elem.cpp - the tables, constructors and set entries of the curve and its five
// pen commands, and the cast of a curve's components.
#include "tessary/visualize/curve_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/scope.hpp"

#include "shape_defaults.hpp"

namespace tessary::visualize {

namespace fnd = tessary::foundations;
using shape_defaults::push_given;

namespace {

constexpr std::uint64_t positional_required =
    fnd::FieldFlag::Positional | fnd::FieldFlag::Required;
constexpr std::string_view relative_docs =
    "Whether the coordinates are relative to the previous point.";

CloseMode smooth() { return CloseMode::Smooth; }

} // namespace

constexpr fnd::FieldTableEntry CurveElem::fields[] = {
    fnd::settable_field<CurveElem, &Fields::fill, "fill", &shape_defaults::no_fill>(
        "How to fill the curve.\n\nWhen setting a fill, the default stroke disappears. To create a curve with both "
        "fill and stroke, you have to configure both."),
    fnd::settable_field<CurveElem, &Fields::fill_rule, "fill-rule", &shape_defaults::non_zero>(
        "The drawing rule used to fill the curve."),
    fnd::settable_field<CurveElem, &Fields::stroke, "stroke", &shape_defaults::auto_stroke>(
        "How to [stroke] the curve.\n\nCan be set to `{none}` to disable the stroke or to `{auto}` for a stroke of "
        "`{1pt}` black if and only if no fill is given."),
    fnd::stored_field<CurveElem, &Fields::components>(
        "components", "The components of the curve, in the form of moves, line and Bézier segment, and closes.",
        positional_required | fnd::FieldFlag::Variadic),
};

constexpr fnd::FieldTableEntry CurveMove::fields[] = {
    fnd::stored_field<CurveMove, &Fields::start>("start", "The starting point for the new component.",
                                                 positional_required),
    fnd::settable_field<CurveMove, &Fields::relative, "relative", &shape_defaults::no>(relative_docs),
};

constexpr fnd::FieldTableEntry CurveLine::fields[] = {
    fnd::stored_field<CurveLine, &Fields::end>("end", "The point at which the line shall end.", positional_required),
    fnd::settable_field<CurveLine, &Fields::relative, "relative", &shape_defaults::no>(relative_docs),
};

constexpr fnd::FieldTableEntry CurveQuad::fields[] = {
    fnd::stored_field<CurveQuad, &Fields::control>(
        "control",
        "The control point of the quadratic Bézier curve.\n\n- If `{auto}` and this segment follows another "
        "quadratic Bézier curve, the previous control point will be mirrored.\n- If `{none}`, the control point "
        "defaults to `end`, and the curve will be a straight line.",
        positional_required),
    fnd::stored_field<CurveQuad, &Fields::end>("end", "The point at which the segment shall end.",
                                               positional_required),
    fnd::settable_field<CurveQuad, &Fields::relative, "relative", &shape_defaults::no>(relative_docs),
};

constexpr fnd::FieldTableEntry CurveCubic::fields[] = {
    fnd::stored_field<CurveCubic, &Fields::control_start>(
        "control-start",
        "The control point going out from the start of the curve segment.\n\n- If `{auto}` and this element "
        "follows another `curve.cubic` element, the last control point will be mirrored.\n- If `{none}`, defaults "
        "to the curve's starting point.",
        positional_required),
    fnd::stored_field<CurveCubic, &Fields::control_end>(
        "control-end", "The control point going into the end point of the curve segment.\n\nIf set to `{none}`, "
                       "defaults to the segment's end point.",
        positional_required),
    fnd::stored_field<CurveCubic, &Fields::end>("end", "The point at which the curve segment shall end.",
                                                positional_required),
    fnd::settable_field<CurveCubic, &Fields::relative, "relative", &shape_defaults::no>(relative_docs),
};

constexpr fnd::FieldTableEntry CurveClose::fields[] = {
    fnd::settable_field<CurveClose, &Fields::mode, "mode", &smooth>("How to close the curve."),
};

namespace {

// --- the components ---

diag::SourceResult<fnd::Content> construct_move(fnd::EngineContext&, fnd::Arguments& args)
{
    auto start = TESSARY_TRY(args.expect<layout::RelPoint>("start"));
    auto relative = TESSARY_TRY(args.named<bool>("relative"));
    return fnd::content_new<CurveMove>({start, relative});
}

diag::SourceResult<fnd::Content> construct_line(fnd::EngineContext&, fnd::Arguments& args)
{
    auto end = TESSARY_TRY(args.expect<layout::RelPoint>("end"));
    auto relative = TESSARY_TRY(args.named<bool>("relative"));
    return fnd::content_new<CurveLine>({end, relative});
}

diag::SourceResult<fnd::Content> construct_quad(fnd::EngineContext&, fnd::Arguments& args)
{
    auto control = TESSARY_TRY(args.expect<fnd::Smart<std::optional<layout::RelPoint>>>("control"));
    auto end = TESSARY_TRY(args.expect<layout::RelPoint>("end"));
    auto relative = TESSARY_TRY(args.named<bool>("relative"));
    return fnd::content_new<CurveQuad>({control, end, relative});
}

diag::SourceResult<fnd::Content> construct_cubic(fnd::EngineContext&, fnd::Arguments& args)
{
    auto control_start = TESSARY_TRY(args.expect<std::optional<fnd::Smart<layout::RelPoint>>>("control-start"));
    auto control_end = TESSARY_TRY(args.expect<std::optional<layout::RelPoint>>("control-end"));
    auto end = TESSARY_TRY(args.expect<layout::RelPoint>("end"));
    auto relative = TESSARY_TRY(args.named<bool>("relative"));
    return fnd::content_new<CurveCubic>({control_start, control_end, end, relative});
}

diag::SourceResult<fnd::Content> construct_close(fnd::EngineContext&, fnd::Arguments& args)
{
    auto mode = TESSARY_TRY(args.named<CloseMode>("mode"));
    return fnd::content_new<CurveClose>({mode});
}

template <typename E>
diag::SourceResult<fnd::Styles> set_relative(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<E, bool, "relative">(args, styles)));
    return styles;
}

diag::SourceResult<fnd::Styles> set_close(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<CurveClose, CloseMode, "mode">(args, styles)));
    return styles;
}

template <typename E>
constexpr fnd::ElementTable component_table(std::string_view name, std::string_view title, std::string_view docs,
                                            diag::SourceResult<fnd::Content> (*construct)(fnd::EngineContext&,
                                                                                          fnd::Arguments&),
                                            diag::SourceResult<fnd::Styles> (*set)(fnd::EngineContext&,
                                                                                   fnd::Arguments&))
{
    fnd::ElementTable t = fnd::element_table<E>(name, title, docs, E::fields);
    t.element_construct = construct;
    t.element_set = set;
    return t;
}

// --- the curve ---

diag::SourceResult<fnd::Content> construct_curve(fnd::EngineContext&, fnd::Arguments& args)
{
    shape_defaults::Outline o = TESSARY_TRY(shape_defaults::read_outline(args));
    auto components = TESSARY_TRY(args.all<CurveComponent>());
    return fnd::content_new<CurveElem>({std::move(o.fill), o.fill_rule, std::move(o.stroke), std::move(components)});
}

diag::SourceResult<fnd::Styles> set_curve(fnd::EngineContext&, fnd::Arguments& args)
{
    shape_defaults::Outline o = TESSARY_TRY(shape_defaults::read_outline(args));
    fnd::Styles styles;
    shape_defaults::push_outline<CurveElem>(styles, std::move(o));
    return styles;
}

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
    fnd::ElementTable t = fnd::element_table<CurveElem>(
        "curve", "Curve", "A curve consisting of movements, lines, and Bézier segments.", CurveElem::fields);
    t.element_construct = &construct_curve;
    t.element_set = &set_curve;
    t.element_scope = &curve_scope;
    return t;
}

} // namespace

constinit const fnd::ElementTable CurveElem::table = make_curve_table();
constinit const fnd::ElementTable CurveMove::table = component_table<CurveMove>(
    "move", "Curve Move", "Starts a new curve component.", &construct_move, &set_relative<CurveMove>);
constinit const fnd::ElementTable CurveLine::table = component_table<CurveLine>(
    "line", "Curve Line", "Adds a straight line from the current point to a following one.", &construct_line,
    &set_relative<CurveLine>);
constinit const fnd::ElementTable CurveQuad::table = component_table<CurveQuad>(
    "quad", "Curve Quadratic Segment", "Adds a quadratic Bézier curve segment from the last point to `end`, using "
                                       "`control` as the control point.",
    &construct_quad, &set_relative<CurveQuad>);
constinit const fnd::ElementTable CurveCubic::table = component_table<CurveCubic>(
    "cubic", "Curve Cubic Segment", "Adds a cubic Bézier curve segment from the last point to `end`, using "
                                    "`control-start` and `control-end` as the control points.",
    &construct_cubic, &set_relative<CurveCubic>);
constinit const fnd::ElementTable CurveClose::table = component_table<CurveClose>(
    "close", "Curve Close", "Closes the curve by adding a segment from the last point to the start of the curve "
                            "(or the last preceding `curve.move` point).",
    &construct_close, &set_close);

std::optional<CurveComponent> curve_component_from_content(fnd::Content content)
{
    using Kind = CurveComponent::Kind;
    const std::pair<const fnd::ElementTable*, Kind> kinds[] = {
        {&CurveMove::table, Kind::Move},   {&CurveLine::table, Kind::Line},   {&CurveQuad::table, Kind::Quad},
        {&CurveCubic::table, Kind::Cubic}, {&CurveClose::table, Kind::Close},
    };
    for (const auto& [table, kind] : kinds)
        if (content.is(*table))
            return CurveComponent{kind, std::move(content)};
    return std::nullopt;
}

} // namespace tessary::visualize

namespace tessary::foundations {

diag::HintedResult<visualize::CurveComponent> Cast<visualize::CurveComponent>::cast(Value v)
{
    Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
    auto component = visualize::curve_component_from_content(std::move(content));
    if (!component)
        return std::unexpected(diag::HintedString(visualize::curve_component_message));
    return std::move(*component);
}

} // namespace tessary::foundations
