// shape_elems.cpp - the tables, constructors and set entries of rect, square, ellipse and
// circle.
#include "tessary/visualize/shape_elems.hpp"

#include "tessary/foundations/args_access.hpp"

#include "shape_defaults.hpp"

namespace tessary::visualize {

namespace fnd = tessary::foundations;
using shape_defaults::push_given;

namespace {

fnd::Smart<layout::Rel> auto_width() { return {}; }
layout::Sizing auto_height() { return layout::Sizing{layout::SizingAuto{}}; }
fnd::CornerRadii no_corners() { return {}; }
layout::RelSides five_points() { return layout::RelSides::splat(layout::Rel{layout::Ratio{}, layout::Length::from_pt(5)}); }
layout::RelSides no_sides() { return {}; }

fnd::CastSpec length_info() { return fnd::CastSpec::of_kind(fnd::ValueKind::Length); }
fnd::CastSpec length_or_auto_info() { return fnd::Cast<fnd::Smart<layout::Length>>::describe(); }
std::optional<fnd::Value> zero_points() { return fnd::Value(layout::Length{}); }
std::optional<fnd::Value> auto_value() { return fnd::Value::auto_(); }

} // namespace

#define FOLVANE_SHAPE_COMMON_HEAD(E, F, noun)                                                                       \
    fnd::settable_field<E, &F::width, "width", &auto_width>("The " noun "'s width."),                                \
        fnd::settable_field<E, &F::height, "height", &auto_height>("The " noun "'s height."),                        \
        fnd::settable_field<E, &F::fill, "fill", &shape_defaults::no_fill>(                                         \
            "How to fill the " noun ".\n\nWhen setting a fill, the default stroke disappears. To create a " noun     \
            " with both fill and stroke, you have to configure both.")

#define FOLVANE_SHAPE_COMMON_TAIL(E, F, noun)                                                                       \
    fnd::settable_field<E, &F::inset, "inset", &five_points>("How much to pad the " noun "'s content."),            \
        fnd::settable_field<E, &F::outset, "outset", &no_sides>(                                                    \
            "How much to expand the " noun "'s size without affecting the layout."),                                \
        fnd::settable_field<E, &F::body, "body", &shape_defaults::no_body>(                                         \
            "The content to place into the " noun ".", static_cast<std::uint64_t>(fnd::FieldFlag::Positional))

#define FOLVANE_RECT_FIELDS(E, noun)                                                                                \
    FOLVANE_SHAPE_COMMON_HEAD(E, RectFields, noun),                                                                 \
        fnd::settable_field<E, &RectFields::stroke, "stroke", &shape_defaults::auto_sides>(                         \
            "How to stroke the " noun ". This can be:\n\n- `{none}` to disable stroking\n- `{auto}` for a stroke "   \
            "of `{1pt + black}` if and only if no fill is given.\n- Any kind of [stroke]\n- A dictionary describing " \
            "the stroke for each side individually."),                                                              \
        fnd::settable_field<E, &RectFields::radius, "radius", &no_corners>("How much to round the " noun "'s corners."), \
        FOLVANE_SHAPE_COMMON_TAIL(E, RectFields, noun)

#define FOLVANE_ELLIPSE_FIELDS(E, noun)                                                                             \
    FOLVANE_SHAPE_COMMON_HEAD(E, EllipseFields, noun),                                                              \
        fnd::settable_field<E, &EllipseFields::stroke, "stroke", &shape_defaults::auto_stroke>(                    \
            "How to stroke the " noun ". This can be:\n\n- `{none}` to disable stroking\n- `{auto}` for a stroke "   \
            "of `{1pt + black}` if and only if no fill is given.\n- Any kind of [stroke]"),                         \
        FOLVANE_SHAPE_COMMON_TAIL(E, EllipseFields, noun)

constexpr fnd::FieldTableEntry RectElem::fields[] = {FOLVANE_RECT_FIELDS(RectElem, "rectangle")};

constexpr fnd::FieldTableEntry SquareElem::fields[] = {
    shape_defaults::parameter_only("size",
                                   "The square's side length. This is mutually exclusive with `width` and `height`.",
                                   &length_or_auto_info, &auto_value),
    FOLVANE_RECT_FIELDS(SquareElem, "square")};

constexpr fnd::FieldTableEntry EllipseElem::fields[] = {FOLVANE_ELLIPSE_FIELDS(EllipseElem, "ellipse")};

constexpr fnd::FieldTableEntry CircleElem::fields[] = {
    shape_defaults::parameter_only("radius",
                                   "The circle's radius. This is mutually exclusive with `width` and `height`.",
                                   &length_info, &zero_points),
    FOLVANE_ELLIPSE_FIELDS(CircleElem, "circle")};

#undef FOLVANE_RECT_FIELDS
#undef FOLVANE_ELLIPSE_FIELDS
#undef FOLVANE_SHAPE_COMMON_HEAD
#undef FOLVANE_SHAPE_COMMON_TAIL

namespace {

// How an element's size parameter sets its width and height: the parameter's name (none
// for rect and ellipse) and the factor from it to the side (2 for a radius).
struct SizeParameter {
    std::string_view name;
    double factor = 1.0;
};

// Reads the size parameter, else the width and the height. A width or height beside a
// given size parameter stays in the arguments, so the call reports it as unexpected.
template <typename F>
diag::SourceResult<void> read_size(fnd::Arguments& args, SizeParameter size, F& f)
{
    if (!size.name.empty()) {
        auto given = TESSARY_TRY(args.named<fnd::Smart<layout::Length>>(size.name));
        if (given) {
            if (given->is_auto()) {
                f.width = fnd::Smart<layout::Rel>();
                f.height = auto_height();
            } else {
                const layout::Rel side{layout::Ratio{}, given->custom() * size.factor};
                f.width = fnd::Smart<layout::Rel>(side);
                f.height = layout::Sizing{side};
            }
            return {};
        }
    }
    f.width = TESSARY_TRY(args.named<fnd::Smart<layout::Rel>>("width"));
    f.height = TESSARY_TRY(args.named<layout::Sizing>("height"));
    return {};
}

// Every argument of the shape in the order the constructor and the set rule read them.
template <typename F>
diag::SourceResult<F> read_shape(fnd::Arguments& args, SizeParameter size)
{
    F f;
    TESSARY_TRY(read_size(args, size, f));
    f.fill = TESSARY_TRY(args.named<std::optional<Paint>>("fill"));
    f.stroke = TESSARY_TRY(args.named<typename decltype(F::stroke)::value_type>("stroke"));
    if constexpr (std::is_same_v<F, RectFields>)
        f.radius = TESSARY_TRY(args.named<fnd::CornerRadii>("radius"));
    f.inset = TESSARY_TRY(args.named<layout::RelSides>("inset"));
    f.outset = TESSARY_TRY(args.named<layout::RelSides>("outset"));
    f.body = TESSARY_TRY(args.find<fnd::ContentOrNone>());
    return f;
}

template <typename E>
void push_shape(fnd::Styles& styles, const typename E::Fields& f)
{
    push_given<E, "width">(styles, f.width);
    push_given<E, "height">(styles, f.height);
    push_given<E, "fill">(styles, f.fill);
    push_given<E, "stroke">(styles, f.stroke);
    if constexpr (std::is_same_v<typename E::Fields, RectFields>)
        push_given<E, "radius">(styles, f.radius);
    push_given<E, "inset">(styles, f.inset);
    push_given<E, "outset">(styles, f.outset);
    push_given<E, "body">(styles, f.body);
}

template <typename E, SizeParameter const* Size>
diag::SourceResult<fnd::Content> shape_elems_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    return fnd::content_new<E>(TESSARY_TRY(read_shape<typename E::Fields>(args, *Size)));
}

template <typename E, SizeParameter const* Size>
diag::SourceResult<fnd::Styles> shape_elems_set(fnd::EngineContext&, fnd::Arguments& args)
{
    const auto f = TESSARY_TRY(read_shape<typename E::Fields>(args, *Size));
    fnd::Styles styles;
    push_shape<E>(styles, f);
    return styles;
}

constexpr SizeParameter no_size{};
constexpr SizeParameter square_size{"size", 1.0};
constexpr SizeParameter circle_radius{"radius", 2.0};

template <typename E, SizeParameter const* Size>
constexpr fnd::ElementTable shape_elems_make_table(std::string_view name, std::string_view title, std::string_view docs)
{
    fnd::ElementTable t = fnd::element_table<E>(name, title, docs, E::fields);
    t.element_construct = &shape_elems_construct<E, Size>;
    t.element_set = &shape_elems_set<E, Size>;
    return t;
}

} // namespace

constinit const fnd::ElementTable RectElem::table =
    shape_elems_make_table<RectElem, &no_size>("rect", "Rectangle", "A rectangle with optional content.");
constinit const fnd::ElementTable SquareElem::table =
    shape_elems_make_table<SquareElem, &square_size>("square", "Square", "A square with optional content.");
constinit const fnd::ElementTable EllipseElem::table =
    shape_elems_make_table<EllipseElem, &no_size>("ellipse", "Ellipse", "An ellipse with optional content.");
constinit const fnd::ElementTable CircleElem::table =
    shape_elems_make_table<CircleElem, &circle_radius>("circle", "Circle", "A circle with optional content.");

} // namespace tessary::visualize
