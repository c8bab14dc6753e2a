// regular_polygon_test.cpp - the corners that `polygon.regular` lays out: the first one
// repeated last, moved so the smallest coordinates are zero where lengths compare.
#include "tessary/visualize/polygon_elem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessary::visualize {
namespace {

using layout::AbsLength;
using layout::Em;
using layout::Length;

// A coordinate as points and em, each expected within a thousandth.
struct Coordinate {
    double pt;
    double em;
};

void expect_near(const layout::Rel& r, Coordinate c, const char* what)
{
    EXPECT_EQ(r.rel.value, 0.0) << what;
    EXPECT_NEAR(r.abs.abs.to_pt(), c.pt, 1e-3) << what;
    EXPECT_NEAR(r.abs.em.get(), c.em, 1e-3) << what;
}

TEST(RegularPolygon, VerticesForEachCount)
{
    const Length em{AbsLength{}, Em(1.0)};
    struct Case {
        std::uint64_t n;
        Length size;
        std::vector<std::pair<Coordinate, Coordinate>> vertices;
    };
    const Case cases[] = {
        // No vertex: one point at the origin (the angle is no number, so every term is 0).
        {0, em, {{{0, 0}, {0, 0}}}},
        // One vertex: it and its repetition, both at the origin after the offsets.
        {1, em, {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}},
        // Two: a horizontal segment through the centre, out and back.
        {2, em, {{{0, 1}, {0, 0}}, {{0, 0}, {0, 0}}, {{0, 1}, {0, 0}}}},
        // Three: the bottom edge is horizontal, the apex on top.
        {3, em, {{{0, 0.866}, {0, 0.75}}, {{0, 0}, {0, 0.75}}, {{0, 0.433}, {0, 0}}, {{0, 0.866}, {0, 0.75}}}},
        {4, em,
         {{{0, 0.707}, {0, 0.707}}, {{0, 0}, {0, 0.707}}, {{0, 0}, {0, 0}}, {{0, 0.707}, {0, 0}},
          {{0, 0.707}, {0, 0.707}}}},
        {4, Length::from_pt(20),
         {{{14.142, 0}, {14.142, 0}}, {{0, 0}, {14.142, 0}}, {{0, 0}, {0, 0}}, {{14.142, 0}, {0, 0}},
          {{14.142, 0}, {14.142, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        const auto vertices = regular_polygon_vertices(c.size, c.n);
        ASSERT_EQ(vertices.size(), c.vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            expect_near(vertices[i].x, c.vertices[i].first, "x");
            expect_near(vertices[i].y, c.vertices[i].second, "y");
        }
    }
}

// With 10pt + 1em no two coordinates compare, so each offset is the last point visited:
// the repeated first vertex, which lands on (0, 0).
TEST(RegularPolygon, MixedSizeTakesTheLastPointAsOffset)
{
    const auto vertices = regular_polygon_vertices(Length{AbsLength::pt(10), Em(1.0)}, 3);
    ASSERT_EQ(vertices.size(), 4U);
    expect_near(vertices[3].x, {0, 0}, "last x");
    expect_near(vertices[3].y, {0, 0}, "last y");
    // The apex lies above and left of the first vertex by the triangle's half width.
    expect_near(vertices[2].x, {-4.330, -0.433}, "apex x");
    expect_near(vertices[2].y, {-7.5, -0.75}, "apex y");
}

} // namespace
} // namespace tessary::visualize
