// glyph_outline_test.cpp - outline calls become paths in frame lengths; FreeType reads
// TrueType and CFF outlines; lines, quadratic and cubic segments cross a horizontal line.
#include "tessary/layout/inline/glyph_outline.hpp"

#include "font_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace tessary::layout::inline_ {
namespace {

using GlyphOutlineKind = GlyphPathElement::Kind;

AbsLength glyph_outline_pt(double v) { return AbsLength::pt(v); }
// Points are given in frame coordinates, where y grows downwards, so a negative y lies above the
// baseline.
Point at(double x, double y) { return {glyph_outline_pt(x), glyph_outline_pt(y)}; }

TEST(GlyphOutlinePath, ScalesFontUnitsAndTurnsTheYAxisDown)
{
    // With 1000 units per em, a size of 10pt and an offset of 2pt, x becomes x / 1000 · 10 + 2 and
    // y becomes −y / 1000 · 10. The first point, (500, 250), so lands at (7, −2.5). The offset
    // moves x alone.
    GlyphOutlinePath builder(1000, glyph_outline_pt(10), glyph_outline_pt(2));
    builder.move_to(500, 250);
    builder.line_to(0, -100);
    builder.quad_to(100, 0, 200, 300);
    builder.curve_to(1000, 0, 0, 1000, -500, 0);
    builder.close();
    const GlyphPath path = builder.take_path();
    ASSERT_EQ(path.elements.size(), 5U);
    EXPECT_EQ(path.elements[0], (GlyphPathElement{GlyphOutlineKind::Move, {at(7, -2.5)}}));
    EXPECT_EQ(path.elements[1], (GlyphPathElement{GlyphOutlineKind::Line, {at(2, 1)}}));
    EXPECT_EQ(path.elements[2], (GlyphPathElement{GlyphOutlineKind::Quad, {at(3, 0), at(4, -3)}}));
    EXPECT_EQ(path.elements[3], (GlyphPathElement{GlyphOutlineKind::Cubic, {at(12, 0), at(2, -10), at(-3, 0)}}));
    EXPECT_EQ(path.elements[4].kind, GlyphOutlineKind::Close);
    // Taking the path empties the builder, so a second take without new calls gives no elements.
    EXPECT_TRUE(builder.take_path().elements.empty());

    // Units per em of 0 make every quotient NaN or infinite: the points fall to the offset.
    GlyphOutlinePath broken(0, glyph_outline_pt(10), glyph_outline_pt(2));
    broken.move_to(0, 5);
    // An infinite coordinate takes the same way out as the zero divisor: x falls back to the
    // offset of 2pt and y to 0.
    broken.line_to(std::numeric_limits<float>::infinity(), 0);
    const GlyphPath zeroed = broken.take_path();
    EXPECT_EQ(zeroed.elements[0].points[0], at(2, 0));
    EXPECT_EQ(zeroed.elements[1].points[0], at(2, 0));

    EXPECT_TRUE(GlyphOutlinePath(1000, glyph_outline_pt(10), glyph_outline_pt(0)).take_path().elements.empty()) << "no calls, no path";
}

// Runs the collector over one path and returns the crossings in points. They are sorted because
// the cases list them from left to right, while the collector appends them to its output in an
// order these tests do not fix.
std::vector<double> crossings(std::vector<GlyphPathElement> elements, double y, double x0 = -1000, double x1 = 1000)
{
    std::vector<AbsLength> xs;
    collect_line_intersections(GlyphPath{std::move(elements)}, {glyph_outline_pt(y), glyph_outline_pt(x0), glyph_outline_pt(x1)}, xs);
    std::vector<double> out;
    for (AbsLength x : xs)
        out.push_back(x.to_pt());
    std::sort(out.begin(), out.end());
    return out;
}

void expect_values(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // The sizes must agree before the loop indexes both vectors. A failed ASSERT leaves only this
    // helper, so the caller still goes on to its next case.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << "value " << i;
}

TEST(LineIntersections, CrossLinesQuadraticsAndCubics)
{
    // Each path in the table opens with this move to the origin, which gives its first segment a
    // start point.
    const GlyphPathElement start{GlyphOutlineKind::Move, {at(0, 0)}};
    // Some expected values, worked out: the touched arch has a double root at t = 1/2, which
    // counts once, at x = 5. The S curve has x = 30t and roots at t = 0, 1/2 and 1, hence 0, 15
    // and 30. In the closed triangle the line y = 5 meets the upright side at x = 10 and the
    // closing diagonal from (10, 10) back to the origin at x = 5; its flat bottom side adds
    // nothing.
    struct Case {
        const char* name;
        std::vector<GlyphPathElement> path;
        double y, x0, x1;
        std::vector<double> expected;
    } cases[] = {
        {"a slanted line", {start, {GlyphOutlineKind::Line, {at(10, 10)}}}, 4, -100, 100, {4}},
        {"a line the line misses", {start, {GlyphOutlineKind::Line, {at(10, 10)}}}, 11, -100, 100, {}},
        {"a line along the line adds nothing", {start, {GlyphOutlineKind::Line, {at(10, 0)}}}, 0, -100, 100, {}},
        // y(t) = 20t(1 − t): y = 3.75 at t = 1/4 and 3/4, x = 10t.
        {"a quadratic arch crossed twice", {start, {GlyphOutlineKind::Quad, {at(5, 10), at(10, 0)}}}, 3.75, -100, 100, {2.5, 7.5}},
        {"a quadratic arch touched at its top", {start, {GlyphOutlineKind::Quad, {at(5, 10), at(10, 0)}}}, 5, -100, 100, {5}},
        // y(t) = 3t(1−t)(1−2t)·k style S curve: 0 → up → down → 0 crosses y = 0 three times.
        {"a cubic S crossed three times",
         {start, {GlyphOutlineKind::Cubic, {at(10, 10), at(20, -10), at(30, 0)}}},
         0, -100, 100, {0, 15, 30}},
        {"crossings outside the x range are dropped",
         {start, {GlyphOutlineKind::Quad, {at(5, 10), at(10, 0)}}}, 3.75, 0, 5, {2.5}},
        {"a point where two segments meet counts once",
         {start, {GlyphOutlineKind::Line, {at(10, 10)}}, {GlyphOutlineKind::Line, {at(20, 0)}}, {GlyphOutlineKind::Line, {at(30, 10)}}},
         10, -100, 100, {10, 30}},
        {"the closing line of a subpath counts",
         {start, {GlyphOutlineKind::Line, {at(10, 0)}}, {GlyphOutlineKind::Line, {at(10, 10)}}, {GlyphOutlineKind::Close, {}}},
         5, -100, 100, {5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_values(crossings(c.path, c.y, c.x0, c.x1), c.expected);
    }
}

TEST(GlyphOutlineReader, ReadsTrueTypeAndCffOutlines)
{
    // The table below keeps pointers into both optionals, so each is checked for a value before it
    // is dereferenced, and both live until the end of the test.
    const std::optional<text::Font>& sans = dejavu();
    ASSERT_TRUE(sans.has_value()) << "install fonts-dejavu-core";
    const std::optional<text::Font> serif = load_font_file(libertine, "fonts-linuxlibertine");
    ASSERT_TRUE(serif.has_value());

    // The curve kind tells the two formats apart: the TrueType face must deliver quadratic
    // segments and the CFF face cubic ones. Each letter here has an outer contour and one counter,
    // hence two contours.
    struct Case {
        const text::Font* font;
        char32_t c;
        GlyphOutlineKind curve;
        std::size_t contours;
    } cases[] = {
        {&*sans, U'o', GlyphOutlineKind::Quad, 2},
        {&*sans, U'g', GlyphOutlineKind::Quad, 2},
        {&*serif, U'o', GlyphOutlineKind::Cubic, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        GlyphOutlineReader reader(*c.font);
        const std::optional<std::uint16_t> glyph = c.font->glyph_of(c.c);
        ASSERT_TRUE(glyph.has_value());
        // An offset of 0 lets the points be compared with the glyph's box directly.
        GlyphOutlinePath builder(c.font->units_per_em(), glyph_outline_pt(10), glyph_outline_pt(0));
        ASSERT_TRUE(reader.read(*glyph, builder));
        const GlyphPath path = builder.take_path();
        const auto count = [&](GlyphOutlineKind k) {
            return static_cast<std::size_t>(std::count_if(path.elements.begin(), path.elements.end(),
                                                          [&](const GlyphPathElement& e) { return e.kind == k; }));
        };
        // Each contour opens with one move and ends with one close, so both counts equal the
        // number of contours.
        EXPECT_EQ(count(GlyphOutlineKind::Move), c.contours);
        EXPECT_EQ(count(GlyphOutlineKind::Close), c.contours);
        EXPECT_GT(count(c.curve), 0U);
        // Every point on the outline lies within the glyph's box, scaled and turned.
        const text::GlyphBox box = *c.font->glyph_box(*glyph);
        // Points per font unit at a size of 10pt; a face with 1000 units per em gives 0.01.
        const double scale = 10.0 / c.font->units_per_em();
        for (const GlyphPathElement& e : path.elements) {
            if (e.kind == GlyphOutlineKind::Close)
                continue;
            // The end point comes after the control points: index 1 for a quadratic, 2 for a
            // cubic, 0 for a move or line. Only end points are checked, since control points may
            // lie off the curve.
            const Point end = e.points[e.kind == GlyphOutlineKind::Cubic ? 2 : e.kind == GlyphOutlineKind::Quad ? 1 : 0];
            EXPECT_GE(end.x.to_pt(), box.x_min * scale - 1e-9);
            EXPECT_LE(end.x.to_pt(), box.x_max * scale + 1e-9);
            // Turning the y axis swaps the bounds: the top of the box, y_max, becomes the smallest
            // frame y. The 1e-9 allows for rounding.
            EXPECT_GE(end.y.to_pt(), -box.y_max * scale - 1e-9);
            EXPECT_LE(end.y.to_pt(), -box.y_min * scale + 1e-9);
        }
        // A horizontal line through the middle of an "o" crosses both contours twice.
        if (c.c == U'o') {
            // The mean of the box's top and bottom, turned and scaled. A box from −10 to 510 at
            // 1000 units per em gives −2.5pt.
            const AbsLength middle = AbsLength::pt(-(box.y_max + box.y_min) * 0.5 * scale);
            std::vector<AbsLength> xs;
            // The range of −100 to 100pt is far wider than a letter set at 10pt, so no crossing is
            // cut off.
            collect_line_intersections(path, {middle, glyph_outline_pt(-100), glyph_outline_pt(100)}, xs);
            EXPECT_EQ(xs.size(), 4U);
        }
    }

    GlyphOutlineReader reader(*sans);
    GlyphOutlinePath space(sans->units_per_em(), glyph_outline_pt(10), glyph_outline_pt(0));
    // A glyph without an outline makes the read return false and leaves the builder untouched.
    EXPECT_FALSE(reader.read(*sans->glyph_of(U' '), space)) << "a space has no outline";
    EXPECT_TRUE(space.take_path().elements.empty());
    GlyphOutlinePath past(sans->units_per_em(), glyph_outline_pt(10), glyph_outline_pt(0));
    // The same reader is asked again after a read that returned false; an index out of range is
    // reported the same way.
    EXPECT_FALSE(reader.read(60000, past)) << "a glyph past the face's count";
}

} // namespace
} // namespace tessary::layout::inline_
