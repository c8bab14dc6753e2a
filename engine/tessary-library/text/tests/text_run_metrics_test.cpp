// Text-run width and the box its glyph outlines cover.
#include "tessary/text/text_run_metrics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace tessary::text;

// Checks the bounding box and width of a text run against hand-computed numbers, with a stub in
// place of a real font's outlines. Each case goes through view(), which ties the glyph list to
// that stub. Advances and offsets are in ems and boxes in font units, while results are scaled by
// the size with y growing downwards. Inputs that are not finite are expected to give finite
// results.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Glyph 1 has the box of the worked example, glyph 2 a box reaching left of its origin,
// glyph 3 (a space) none.
std::optional<GlyphBox> boxes(const void*, std::uint16_t id)
{
    switch (id) {
    case 1: return GlyphBox{50, -10, 450, 700};
    case 2: return GlyphBox{-100, 0, 100, 500};
    default: return std::nullopt;
    }
}

TextRunView view(const std::vector<RunGlyph>& glyphs, double size = 10.0, double units_per_em = 1000.0)
{
    // boxes() never reads its first parameter, so a null context is enough.
    return TextRunView{size, units_per_em, glyphs, &boxes, nullptr};
}

TEST(TextRunBbox, Cases)
{
    // A run without boxes keeps the inverted start values, infinite on each side. In the space
    // case the pen moves 0.25 × 10 = 2.5, and the glyph's left edge at 50 / 1000 × 10 = 0.5 lands
    // on 3.0.
    struct Case {
        const char* name;
        std::vector<RunGlyph> glyphs;
        double size;
        TextRunBox expected;
    } cases[] = {
        {"no glyphs", {}, 10.0, {inf, -inf, -inf, inf}},
        {"only glyphs without boxes", {{3, 0.5, 0, 0, 0}, {3, 0.5, 0, 0, 0}}, 10.0, {inf, -inf, -inf, inf}},
        {"one glyph", {{1, 0.5, 0, 0, 0}}, 10.0, {0.5, 0.1, 4.5, -7.0}},
        {"the pen moves past a space", {{3, 0.25, 0, 0, 0}, {1, 0.5, 0, 0, 0}}, 10.0, {3.0, 0.1, 7.0, -7.0}},
        {"a negative offset extends to the left", {{1, 0.5, -0.2, 0, 0}}, 10.0, {-1.5, 0.1, 2.5, -7.0}},
        {"a vertical advance moves later boxes", {{2, 0, 0, 0.5, 0}, {2, 0, 0, 0, 0}}, 10.0, {-1.0, -0.0, 1.0, -10.0}},
        {"a vertical offset moves the glyph", {{1, 0, 0, 0, -0.1}}, 10.0, {0.5, 1.1, 4.5, -6.0}},
        {"an infinite offset counts as 0", {{1, 0.5, inf, 0, nan}}, 10.0, {0.5, 0.1, 4.5, -7.0}},
        {"an infinite size counts as 0", {{1, 0.5, 0, 0, 0}}, inf, {0.0, 0.0, 0.0, 0.0}},
    };
    for (const auto& c : cases) {
        const TextRunBox box = text_run_bbox(view(c.glyphs, c.size));
        // This comparison accepts equal infinities and treats -0.0 as 0.0, which the expected
        // boxes rely on.
        EXPECT_DOUBLE_EQ(box.x0, c.expected.x0) << c.name;
        EXPECT_DOUBLE_EQ(box.y0, c.expected.y0) << c.name;
        EXPECT_DOUBLE_EQ(box.x1, c.expected.x1) << c.name;
        EXPECT_DOUBLE_EQ(box.y1, c.expected.y1) << c.name;
    }
}

TEST(TextRunBbox, UnitsPerEmOfZeroGivesNoInfiniteCorner)
{
    // Only finiteness is required here, not particular corners.
    const std::vector<RunGlyph> glyphs{{1, 0.5, 0, 0, 0}};
    const TextRunBox box = text_run_bbox(view(glyphs, 10.0, 0.0));
    for (double v : {box.x0, box.y0, box.x1, box.y1})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(TextRunWidth, Cases)
{
    // The advances are summed and then scaled: (0.5 + 0.25) × 12 = 9. A sum or product that is not
    // finite gives 0.
    struct Case {
        const char* name;
        std::vector<RunGlyph> glyphs;
        double size;
        double expected;
    } cases[] = {
        {"no glyphs", {}, 12.0, 0.0},
        {"advances times the size", {{1, 0.5, 0, 0, 0}, {3, 0.25, 0, 0, 0}}, 12.0, 9.0},
        {"a sum that is not a number", {{1, nan, 0, 0, 0}, {1, 0.5, 0, 0, 0}}, 12.0, 0.0},
        {"an infinite product", {{1, 0.5, 0, 0, 0}}, inf, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(text_run_width(view(c.glyphs, c.size)), c.expected) << c.name;
}

} // namespace
