// transform_elems.cpp - the tables, constructors and set entries of move, rotate, skew,
// scale (with its factor shorthand) and hide.
#include "tessary/layout/transform_elems.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/set_entry.hpp"

#include "tessary/foundations/element_helpers.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

constexpr std::uint64_t positional = static_cast<std::uint64_t>(fnd::FieldFlag::Positional);
constexpr std::uint64_t transform_elems_positional_required = fnd::FieldFlag::Positional | fnd::FieldFlag::Required;

Rel zero_rel() { return Rel{}; }
Angle zero_angle() { return Angle{}; }
Alignment center_horizon() { return Alignment::both(HAlignment::Center, VAlignment::Horizon); }
bool no_reflow() { return false; }
ScaleAmount full_scale() { return ScaleAmount{Ratio{1.0}}; }

fnd::CastSpec factor_info() { return fnd::Cast<ScaleAmount>::describe(); }
std::optional<fnd::Value> factor_default() { return fnd::Value(Ratio{1.0}); }

constexpr std::string_view origin_docs = "The origin of the transformation.";
constexpr std::string_view reflow_docs = "Whether the transformation affects the layout.";

// scale's factor: documented with the fields, but neither stored nor found by name.
constexpr fnd::FieldTableEntry factor_parameter()
{
    return parameter_only("factor", "The scaling factor for both axes, as a positional argument.", &factor_info,
                          &factor_default, positional);
}

} // namespace

constexpr fnd::FieldTableEntry MoveElem::fields[] = {
    fnd::settable_field<MoveElem, &Fields::dx, "dx", &zero_rel>("The horizontal displacement of the content."),
    fnd::settable_field<MoveElem, &Fields::dy, "dy", &zero_rel>("The vertical displacement of the content."),
    fnd::stored_field<MoveElem, &Fields::body>("body", "The content to move.", transform_elems_positional_required),
};

constexpr fnd::FieldTableEntry RotateElem::fields[] = {
    fnd::settable_field<RotateElem, &Fields::angle, "angle", &zero_angle>("The amount of rotation.", positional),
    fnd::settable_field<RotateElem, &Fields::origin, "origin", &center_horizon>(origin_docs),
    fnd::settable_field<RotateElem, &Fields::reflow, "reflow", &no_reflow>(reflow_docs),
    fnd::stored_field<RotateElem, &Fields::body>("body", "The content to rotate.", transform_elems_positional_required),
};

constexpr fnd::FieldTableEntry SkewElem::fields[] = {
    fnd::settable_field<SkewElem, &Fields::ax, "ax", &zero_angle>("The horizontal skewing angle."),
    fnd::settable_field<SkewElem, &Fields::ay, "ay", &zero_angle>("The vertical skewing angle."),
    fnd::settable_field<SkewElem, &Fields::origin, "origin", &center_horizon>(origin_docs),
    fnd::settable_field<SkewElem, &Fields::reflow, "reflow", &no_reflow>(reflow_docs),
    fnd::stored_field<SkewElem, &Fields::body>("body", "The content to skew.", transform_elems_positional_required),
};

constexpr fnd::FieldTableEntry ScaleElem::fields[] = {
    factor_parameter(),
    fnd::settable_field<ScaleElem, &Fields::x, "x", &full_scale>("The horizontal scaling factor."),
    fnd::settable_field<ScaleElem, &Fields::y, "y", &full_scale>("The vertical scaling factor."),
    fnd::settable_field<ScaleElem, &Fields::origin, "origin", &center_horizon>(origin_docs),
    fnd::settable_field<ScaleElem, &Fields::reflow, "reflow", &no_reflow>(reflow_docs),
    fnd::stored_field<ScaleElem, &Fields::body>("body", "The content to scale.", transform_elems_positional_required),
};

constexpr fnd::FieldTableEntry HideElem::fields[] = {
    fnd::stored_field<HideElem, &Fields::body>("body", "The content to hide.", transform_elems_positional_required),
};

namespace {

// --- move ---

diag::SourceResult<fnd::Content> move_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto dx = TESSARY_TRY(args.named<Rel>("dx"));
    auto dy = TESSARY_TRY(args.named<Rel>("dy"));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<MoveElem>({dx, dy, std::move(body)});
}

diag::SourceResult<fnd::Styles> move_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<MoveElem, Rel, "dx">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<MoveElem, Rel, "dy">(args, styles)));
    return styles;
}

// --- rotate ---

struct RotateArgs {
    fnd::Settable<Angle> angle;
    fnd::Settable<Alignment> origin;
    fnd::Settable<bool> reflow;
};

diag::SourceResult<RotateArgs> read_rotate(fnd::Arguments& args)
{
    RotateArgs a;
    a.angle = TESSARY_TRY(args.find<Angle>());
    a.origin = TESSARY_TRY(args.named<Alignment>("origin"));
    a.reflow = TESSARY_TRY(args.named<bool>("reflow"));
    return a;
}

diag::SourceResult<fnd::Content> rotate_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    RotateArgs a = TESSARY_TRY(read_rotate(args));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<RotateElem>({a.angle, a.origin, a.reflow, std::move(body)});
}

diag::SourceResult<fnd::Styles> rotate_set(fnd::EngineContext&, fnd::Arguments& args)
{
    RotateArgs a = TESSARY_TRY(read_rotate(args));
    fnd::Styles styles;
    push_given<RotateElem, "angle">(styles, a.angle);
    push_given<RotateElem, "origin">(styles, a.origin);
    push_given<RotateElem, "reflow">(styles, a.reflow);
    return styles;
}

// --- skew: its angles only by name ---

struct SkewArgs {
    fnd::Settable<Angle> ax, ay;
    fnd::Settable<Alignment> origin;
    fnd::Settable<bool> reflow;
};

diag::SourceResult<SkewArgs> read_skew(fnd::Arguments& args)
{
    SkewArgs a;
    a.ax = TESSARY_TRY(args.named<Angle>("ax"));
    a.ay = TESSARY_TRY(args.named<Angle>("ay"));
    a.origin = TESSARY_TRY(args.named<Alignment>("origin"));
    a.reflow = TESSARY_TRY(args.named<bool>("reflow"));
    return a;
}

diag::SourceResult<fnd::Content> skew_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    SkewArgs a = TESSARY_TRY(read_skew(args));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<SkewElem>({a.ax, a.ay, a.origin, a.reflow, std::move(body)});
}

diag::SourceResult<fnd::Styles> skew_set(fnd::EngineContext&, fnd::Arguments& args)
{
    SkewArgs a = TESSARY_TRY(read_skew(args));
    fnd::Styles styles;
    push_given<SkewElem, "ax">(styles, a.ax);
    push_given<SkewElem, "ay">(styles, a.ay);
    push_given<SkewElem, "origin">(styles, a.origin);
    push_given<SkewElem, "reflow">(styles, a.reflow);
    return styles;
}

// --- scale: the positional factor fills whichever axis is not named ---

struct ScaleArgs {
    fnd::Settable<ScaleAmount> x, y;
    fnd::Settable<Alignment> origin;
    fnd::Settable<bool> reflow;
};

diag::SourceResult<ScaleArgs> read_scale(fnd::Arguments& args)
{
    auto factor = TESSARY_TRY(args.find<ScaleAmount>());
    ScaleArgs a;
    auto x = TESSARY_TRY(args.named<ScaleAmount>("x"));
    auto y = TESSARY_TRY(args.named<ScaleAmount>("y"));
    a.x = x ? x : factor;
    a.y = y ? y : factor;
    a.origin = TESSARY_TRY(args.named<Alignment>("origin"));
    a.reflow = TESSARY_TRY(args.named<bool>("reflow"));
    return a;
}

diag::SourceResult<fnd::Content> scale_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    ScaleArgs a = TESSARY_TRY(read_scale(args));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<ScaleElem>({a.x, a.y, a.origin, a.reflow, std::move(body)});
}

diag::SourceResult<fnd::Styles> scale_set(fnd::EngineContext&, fnd::Arguments& args)
{
    ScaleArgs a = TESSARY_TRY(read_scale(args));
    fnd::Styles styles;
    push_given<ScaleElem, "x">(styles, a.x);
    push_given<ScaleElem, "y">(styles, a.y);
    push_given<ScaleElem, "origin">(styles, a.origin);
    push_given<ScaleElem, "reflow">(styles, a.reflow);
    return styles;
}

std::optional<std::uint8_t> scale_field_id(std::string_view name)
{
    if (name == "factor")
        return std::nullopt;
    return fnd::element_entries::field_id<ScaleElem>(name);
}

// --- hide ---

diag::SourceResult<fnd::Content> hide_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<HideElem>({std::move(body)});
}

template <typename E>
constexpr fnd::ElementTable table_of(std::string_view name, std::string_view title, std::string_view docs,
                                     diag::SourceResult<fnd::Content> (*construct)(fnd::EngineContext&, fnd::Arguments&),
                                     diag::SourceResult<fnd::Styles> (*set)(fnd::EngineContext&, fnd::Arguments&))
{
    fnd::ElementTable t = fnd::element_table<E>(name, title, docs, E::fields);
    t.element_construct = construct;
    if (set != nullptr)
        t.element_set = set;
    return t;
}

constexpr fnd::ElementTable scale_table()
{
    fnd::ElementTable t = table_of<ScaleElem>("scale", "Scale", "Scales content without affecting layout.",
                                              &scale_construct, &scale_set);
    t.element_field_id = &scale_field_id;
    return t;
}

// Realization gives every hide a location, though it is not locatable.
constexpr fnd::ElementTable hide_table()
{
    fnd::ElementTable t = table_of<HideElem>("hide", "Hide", "Hides content without affecting layout.",
                                             &hide_construct, nullptr);
    t.element_capability = &markers<fnd::Taggable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable MoveElem::table =
    table_of<MoveElem>("move", "Move", "Moves content without affecting layout.", &move_construct, &move_set);
constinit const fnd::ElementTable RotateElem::table = table_of<RotateElem>(
    "rotate", "Rotate", "Rotates content without affecting layout.", &rotate_construct, &rotate_set);
constinit const fnd::ElementTable SkewElem::table =
    table_of<SkewElem>("skew", "Skew", "Skews content.", &skew_construct, &skew_set);
constinit const fnd::ElementTable ScaleElem::table = scale_table();
constinit const fnd::ElementTable HideElem::table = hide_table();

} // namespace tessary::layout
