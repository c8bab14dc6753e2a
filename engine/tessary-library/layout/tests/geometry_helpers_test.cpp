// geometry_helpers_test.cpp - point subtraction, relative lengths against a size and
// regular polygon vertices.
#include "tessary/layout/length_resolve.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/regular_polygon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tessary::layout {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double pi = std::numbers::pi;

TEST(LengthArithmetic, NaNResultsStoreZero)
{
    EXPECT_EQ(AbsLength::raw(nan).to_raw(), 0.0);
    EXPECT_EQ((AbsLength::raw(inf) - AbsLength::raw(inf)).to_raw(), 0.0);
    EXPECT_EQ((0.0 * AbsLength::raw(inf)).to_raw(), 0.0);
    EXPECT_EQ((Em(inf) + Em(-inf)).get(), 0.0);
    EXPECT_EQ(AbsLength::pt(1.0).to_raw(), 127.0);
}

TEST(PointSubAssign, GuardsTheOffsetAndTheSum)
{
    struct Case {
        const char* name;
        double x, y, dx, dy;  // in points
        double want_x, want_y;
    };
    const Case cases[] = {
        {"plain", 10, 20, 3, 5, 7, 15},
        {"nan dx leaves x", 10, 20, nan, 5, 10, 15},
        {"nan dy leaves y", 10, 20, 3, nan, 7, 20},
        {"inf minus inf is zero", inf, 20, inf, 5, 0, 15},
        {"inf plus inf stays inf", inf, -inf, -inf, inf, inf, -inf},
        {"negative offset moves forward", 0, 0, -2, -4, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Point p{AbsLength::pt(c.x), AbsLength::pt(c.y)};
        point_sub_assign(p, AbsLength::pt(c.dx), AbsLength::pt(c.dy));
        EXPECT_DOUBLE_EQ(p.x.to_pt(), c.want_x);
        EXPECT_DOUBLE_EQ(p.y.to_pt(), c.want_y);
    }
}

// Each axis: the length (em parts at a 20pt text size) plus the ratio of that axis' extent;
// a ratio of an infinite extent counts 0.
TEST(RelAxesResolve, EachAxisAgainstItsExtent)
{
    struct Case {
        const char* name;
        double ratio_x, pt_x, em_x;  // x: ratio, points, ems
        double ratio_y, pt_y;        // y: ratio, points
        double width, height;        // in points
        double want_x, want_y;       // in points
    };
    const Case cases[] = {
        {"50% + 10pt of 200pt", 0.5, 10, 0, 0, 0, 200, 100, 110, 0},
        {"50% + 10pt of an infinite width", 0.5, 10, 0, 0.25, 0, inf, 100, 10, 25},
        {"0% of an infinite width", 0, 10, 0, 0, 0, inf, inf, 10, 0},
        {"negative ratio of an infinite height", 0, 0, 0, -1, 5, 100, inf, 0, 5},
        {"em part at the text size", 0.1, 0, 1.5, 1, -10, 100, 50, 40, 40},
        {"an infinite length stays", 0, inf, 0, 0, 0, 100, 100, inf, 0},
        {"an infinite length over an infinite extent", 1, -inf, 0, 0, 0, inf, 100, -inf, 0},
        {"axes kept apart", 1, 0, 0, 0.5, 0, 30, 80, 30, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const foundations::Axes<Rel> rel{Rel{Ratio{c.ratio_x}, Length{AbsLength::pt(c.pt_x), Em(c.em_x)}},
                                         Rel{Ratio{c.ratio_y}, Length::from_pt(c.pt_y)}};
        const Point p = rel_axes_resolve(rel, Size{AbsLength::pt(c.width), AbsLength::pt(c.height)},
                                         [] { return AbsLength::pt(20); });
        EXPECT_DOUBLE_EQ(p.x.to_pt(), c.want_x);
        EXPECT_DOUBLE_EQ(p.y.to_pt(), c.want_y);
    }
    // Absolute pairs never ask for the text size.
    EXPECT_EQ(rel_axes_resolve({Rel{Ratio{0.5}, Length::from_pt(1)}, Rel{}}, Size{AbsLength::pt(4), AbsLength()}),
              (Point{AbsLength::pt(3), AbsLength()}));
}

// The vertex without offsets, as a point relative to the centre, gives its angle back.
double vertex_angle(std::uint64_t i, std::uint64_t n)
{
    const Length r{AbsLength::pt(10), Em(0)};
    auto [x, y] = regular_polygon_vertex(i, n, r, Length{}, Length{});
    return std::atan2(y.abs.abs.to_pt() - 10.0, x.abs.abs.to_pt() - 10.0);
}

TEST(RegularPolygonVertex, FirstVertexAngles)
{
    struct Case {
        std::uint64_t i, n;
        double angle;
    };
    const Case cases[] = {
        {0, 3, pi / 6},
        {1, 3, pi / 6 + 2 * pi / 3},
        {0, 4, pi / 4},
        {1, 4, 3 * pi / 4},
        {0, 6, pi / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "i=" << c.i << " n=" << c.n);
        EXPECT_NEAR(vertex_angle(c.i, c.n), c.angle, 1e-12);
    }
}

TEST(RegularPolygonVertex, LastIndexClosesTheOutline)
{
    const Length r{AbsLength::pt(50), Em(1)};
    const Length h{AbsLength::pt(5), Em(0.5)};
    const Length v{AbsLength::pt(7), Em(0)};
    for (std::uint64_t n : {3u, 4u, 5u, 8u}) {
        SCOPED_TRACE(n);
        auto [x0, y0] = regular_polygon_vertex(0, n, r, h, v);
        auto [xn, yn] = regular_polygon_vertex(n, n, r, h, v);
        EXPECT_NEAR(xn.abs.abs.to_raw(), x0.abs.abs.to_raw(), 1e-9);
        EXPECT_NEAR(yn.abs.abs.to_raw(), y0.abs.abs.to_raw(), 1e-9);
        EXPECT_NEAR(xn.abs.em.get(), x0.abs.em.get(), 1e-12);
        EXPECT_EQ(x0.rel.value, 0.0);
        EXPECT_EQ(y0.rel.value, 0.0);
    }
}

TEST(RegularPolygonVertex, BothPartsAndOffsets)
{
    // Square, first vertex at pi/4: x = -h + c·r + r and y = s·r + r - v, part by part.
    const Length r{AbsLength::pt(10), Em(2)};
    const Length h{AbsLength::pt(1), Em(0.25)};
    const Length v{AbsLength::pt(3), Em(0.5)};
    auto [x, y] = regular_polygon_vertex(0, 4, r, h, v);
    const double k = std::sqrt(0.5);
    EXPECT_NEAR(x.abs.abs.to_pt(), -1 + k * 10 + 10, 1e-9);
    EXPECT_NEAR(x.abs.em.get(), -0.25 + k * 2 + 2, 1e-12);
    EXPECT_NEAR(y.abs.abs.to_pt(), k * 10 + 10 - 3, 1e-9);
    EXPECT_NEAR(y.abs.em.get(), k * 2 + 2 - 0.5, 1e-12);
}

TEST(RegularPolygonVertex, InfiniteRadiusStaysFinitelyGuarded)
{
    // c·r + r with c < 0 and r infinite is NaN and becomes 0 instead of poisoning layout.
    const Length r{AbsLength::raw(inf), Em(0)};
    auto [x, y] = regular_polygon_vertex(1, 4, r, Length{}, Length{});
    EXPECT_EQ(x.abs.abs.to_raw(), 0.0);
    EXPECT_FALSE(std::isnan(y.abs.abs.to_raw()));
    // Zero vertices: the angle is NaN, so cos and sin are taken as 0.
    auto [x0, y0] = regular_polygon_vertex(0, 0, Length{AbsLength::pt(4), Em(0)}, Length{}, Length{});
    EXPECT_DOUBLE_EQ(x0.abs.abs.to_pt(), 4.0);
    EXPECT_DOUBLE_EQ(y0.abs.abs.to_pt(), 4.0);
}

} // namespace
} // namespace tessary::layout
