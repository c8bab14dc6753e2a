// The gradient record as painters and the engine's texts see it: the debug text of each
// kind, the stop list, and placements changed without touching other holders.
#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/stroke.hpp"
#include "tessary/visualize/tiling.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace tessary::visualize;
namespace F = tessary::foundations;
using tessary::layout::AbsLength;

// Builds a record with evenly opaque defaults apart from its kind and two stops, so a test sets
// just the fields it is about. The two colours come from different spaces, luma and rgb.
GradientData two_stops(GradientKind kind)
{
    GradientData g;
    g.kind = kind;
    g.stops = {{Color::luma(0), 0}, {Color::rgb(1, 0, 0), 1}};
    return g;
}

// A kind prints the fields that apply to it: linear has an angle but no centre, radial has centres
// and radii but no angle, and conic has both an angle and a centre. An unset relative prints as
// Auto and a set one as Custom.
TEST(GradientRecord, DebugTextOfEachKind)
{
    GradientData linear = two_stops(GradientKind::Linear);
    linear.angle = std::numbers::pi / 2;
    linear.space = ColorSpace::Hsl;
    linear.relative = RelativeTo::Parent;
    GradientData radial = two_stops(GradientKind::Radial);
    radial.focal_center = {0.25, 0.5};
    radial.focal_radius = 0.1;
    GradientData conic = two_stops(GradientKind::Conic);
    conic.relative = RelativeTo::Self_;
    conic.anti_alias = false;
    // The colour texts are taken from the formatter itself, so these rows fix the layout around
    // them and the percent format of the offsets, not how a colour is written.
    const std::string stops = "stops: [(" + fmt_color_debug(Color::luma(0)) + ", 0.0%), (" +
                              fmt_color_debug(Color::rgb(1, 0, 0)) + ", 100.0%)]";
    const struct {
        // The rows refer to the three records above, which therefore have to outlive the table.
        const GradientData& gradient;
        std::string expected;
    } cases[] = {
        {linear, "LinearGradient { " + stops + ", angle: 90.0deg, space: Hsl, relative: Custom(Parent), anti_alias: true }"},
        {radial, "RadialGradient { " + stops + ", center: Axes(50.0%, 50.0%), radius: 50.0%, focal_center: Axes(25.0%, "
                 "50.0%), focal_radius: 10.0%, space: Oklab, relative: Auto, anti_alias: true }"},
        {conic, "ConicGradient { " + stops + ", angle: 0.0deg, center: Axes(50.0%, 50.0%), space: Oklab, relative: "
                "Custom(Self_), anti_alias: false }"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fmt_gradient_debug(c.gradient), c.expected);
    // Without this line the colour formatter could change freely, since the rows above use it on
    // both sides.
    EXPECT_EQ(fmt_color_debug(Color::rgb(1, 0, 0)).substr(0, 4), "Rgb(");
}

TEST(GradientRecord, StopListHasEveryOffset)
{
    const GradientData g = two_stops(GradientKind::Linear);
    const auto stops = gradient_stop_list(g);
    // The size has to stop the test on failure, because the lines below index the list.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].offset, 0.0);
    EXPECT_EQ(stops[1].offset, 1.0);
    EXPECT_TRUE(stops[1].color.same_bits(Color::rgb(1, 0, 0)));
}

// A shared record keeps its placement for its other holders; painting with the text's
// paint lays a gradient or tiling over the parent and leaves a colour alone.
TEST(GradientRecord, PlacementChangesOnlyTheCopy)
{
    const F::Value shared = gradient_value(two_stops(GradientKind::Linear));
    // Two values now hold one record, so changing it in place would show through both.
    const F::Value other = shared;
    const F::Value parent = gradient_set_relative(shared, RelativeTo::Parent);
    EXPECT_EQ(value_gradient(parent)->relative, RelativeTo::Parent);
    EXPECT_FALSE(value_gradient(other)->relative.has_value());
    EXPECT_FALSE(value_gradient(shared)->relative.has_value());
    // Setting a placement that is already there must give back a gradient that compares equal to
    // the one passed in.
    EXPECT_EQ(value_gradient(gradient_set_relative(parent, RelativeTo::Parent)), value_gradient(parent));

    const Paint paint = *Paint::from_value(shared);
    EXPECT_EQ(value_gradient(paint.relative_to_parent().value())->relative, RelativeTo::Parent);
    EXPECT_FALSE(value_gradient(paint.value())->relative.has_value());
    // An empty frame with a size of 5pt by 5pt is enough here, since only the placement is
    // examined.
    const Paint tiled = *Paint::from_value(tiling_value(
        TilingData{tessary::layout::Frame(), {}, {AbsLength::pt(5), AbsLength::pt(5)}, {}, std::nullopt}));
    const Paint over_parent = tiled.relative_to_parent();
    EXPECT_EQ(value_tiling(over_parent.value())->relative, RelativeTo::Parent);
    EXPECT_FALSE(value_tiling(tiled.value())->relative.has_value());
    // The placement takes part in paint equality, so two paints over the same tiling differ once
    // one is laid over the parent.
    EXPECT_FALSE(over_parent == tiled);
    const Paint solid(Color::rgb(0, 0, 1));
    // A colour has no placement to change, so it must come back bit for bit.
    EXPECT_TRUE(solid.relative_to_parent().color()->same_bits(Color::rgb(0, 0, 1)));
}

} // namespace
