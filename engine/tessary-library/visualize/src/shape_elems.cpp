// shape_elems.cpp - the tables of rect, square, ellipse and circle, and the reading of a
// square's size and a circle's radius into their width and height.
#include "tessary/visualize/shape_elems.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::visualize {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<RectElem::Fields> RectElem::fields = fnd::field_table<RectElem>();
constexpr fnd::FieldTableOf<SquareElem> SquareElem::fields = fnd::field_table<SquareElem>();
constexpr fnd::FieldTableOf<EllipseElem::Fields> EllipseElem::fields = fnd::field_table<EllipseElem>();
constexpr fnd::FieldTableOf<CircleElem> CircleElem::fields = fnd::field_table<CircleElem>();

namespace {

// The size parameter's value (auto, or a length times `factor`), as the width and as the
// height: auto for both, or the same side.
std::optional<fnd::Smart<layout::Rel>> shape_size_width(const fnd::Smart<layout::Length>& given, double factor)
{
    if (given.is_auto())
        return fnd::Smart<layout::Rel>();
    return fnd::Smart<layout::Rel>(layout::Rel{layout::Ratio{}, given.custom() * factor});
}

std::optional<layout::Sizing> shape_size_height(const fnd::Smart<layout::Length>& given, double factor)
{
    if (given.is_auto())
        return layout::Sizing{layout::SizingAuto{}};
    return layout::Sizing{layout::Rel{layout::Ratio{}, given.custom() * factor}};
}

// The width is read first and only looks at the size parameter, which the height then
// takes: a failing size fails at the width, as the first argument read.
template <fnd::FieldName Parameter, int Factor>
diag::SourceResult<std::optional<fnd::Smart<layout::Rel>>> shape_sized_width(fnd::Arguments& args)
{
    fnd::Arguments probe = args;
    auto given = TESSARY_TRY(probe.named<fnd::Smart<layout::Length>>(Parameter.view()));
    if (given)
        return shape_size_width(*given, Factor);
    return args.named<fnd::Smart<layout::Rel>>("width");
}

template <fnd::FieldName Parameter, int Factor>
diag::SourceResult<std::optional<layout::Sizing>> shape_sized_height(fnd::Arguments& args)
{
    auto given = TESSARY_TRY(args.named<fnd::Smart<layout::Length>>(Parameter.view()));
    if (given)
        return shape_size_height(*given, Factor);
    return args.named<layout::Sizing>("height");
}

} // namespace

diag::SourceResult<std::optional<fnd::Smart<layout::Rel>>> square_width(fnd::Arguments& args)
{
    return shape_sized_width<"size", 1>(args);
}

diag::SourceResult<std::optional<layout::Sizing>> square_height(fnd::Arguments& args)
{
    return shape_sized_height<"size", 1>(args);
}

diag::SourceResult<std::optional<fnd::Smart<layout::Rel>>> circle_width(fnd::Arguments& args)
{
    return shape_sized_width<"radius", 2>(args);
}

diag::SourceResult<std::optional<layout::Sizing>> circle_height(fnd::Arguments& args)
{
    return shape_sized_height<"radius", 2>(args);
}

constinit const fnd::ElementTable RectElem::table =
    fnd::declared_element_table<RectElem>("rect", "Rectangle", "A rectangle with optional content.");
constinit const fnd::ElementTable SquareElem::table =
    fnd::declared_element_table<SquareElem>("square", "Square", "A square with optional content.");
constinit const fnd::ElementTable EllipseElem::table =
    fnd::declared_element_table<EllipseElem>("ellipse", "Ellipse", "An ellipse with optional content.");
constinit const fnd::ElementTable CircleElem::table =
    fnd::declared_element_table<CircleElem>("circle", "Circle", "A circle with optional content.");

} // namespace tessary::visualize
