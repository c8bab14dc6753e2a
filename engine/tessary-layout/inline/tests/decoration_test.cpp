// decoration_test.cpp - underlines that evade descenders, plain lines, background lines,
// shifted baselines and highlights over real glyphs; glyph runs split by font and size.
#include "tessary/layout/inline/decoration.hpp"

#include "tessary/layout/inline/glyph_outline.hpp"
#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/shape.hpp"

#include "font_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tessary::layout::inline_ {
namespace {

using visualize::Color;
using visualize::Paint;
using visualize::Shape;

AbsLength decoration_pt(double v) { return AbsLength::pt(v); }
Point decoration_at(double x, double y) { return {decoration_pt(x), decoration_pt(y)}; }

const Paint green(Color::rgb(0, 0.5F, 0));

// A run of the characters at `size` pt in DejaVu Sans, each glyph advancing by its own
// advance.
text::GlyphRun run_of(const text::Font& font, std::u32string_view chars, double size = 10, Paint fill = green)
{
    text::GlyphRun run{font, decoration_pt(size), std::move(fill)};
    for (char32_t c : chars) {
        text::Glyph glyph;
        // A character the font lacks becomes glyph 0, and a glyph without an advance gets width 0.
        // The run thus keeps one glyph per character.
        glyph.glyph_index = font.glyph_of(c).value_or(0);
        // The advance is a share of the font size, so it has to be multiplied by the size to give
        // points, as the pen does in the descender test.
        glyph.advance_x = Em(text::font_glyph_advance(font, glyph.glyph_index).value_or(0));
        run.glyphs.push_back(glyph);
    }
    return run;
}

struct Segment {
    // Counts all entries of the frame and not just the lines, so it tells whether a line lies
    // before or after the text.
    std::size_t index;  // in the frame
    double x, y, length;
    // Borrowed from the frame, which must outlive the segment.
    const Shape* shape;
};

// The horizontal lines of the frame, in item order.
std::vector<Segment> segments(const Frame& frame)
{
    std::vector<Segment> out;
    for (std::size_t i = 0; i < frame.entry_count(); ++i) {
        const FrameEntry& e = frame.entries()[i];
        const Shape* shape = e.item.as<Shape>();
        // Text runs and other items are not shapes and are passed over, though they still advance
        // the index.
        if (shape == nullptr)
            continue;
        // The end point is relative to the entry's position, so its x is the length. It is
        // negative for a line drawn from right to left.
        if (const auto* line = std::get_if<visualize::LineGeometry>(&shape->geometry))
            out.push_back({i, e.position.x.to_pt(), e.position.y.to_pt(), line->to.x.to_pt(), shape});
    }
    return out;
}

// The extent lengthens the line at both ends. Offset and stroke stay unset, so the line takes its
// position and thickness from the font and its paint from the text.
text::Decoration underline(bool evade, double extent = 0, bool background = false)
{
    text::Underline u;
    u.evade = evade;
    u.background = background;
    return {u, decoration_pt(extent)};
}

// Declares font in the enclosing scope, so it can stand once per test. The assertion returns from
// the function on failure, which keeps the dereference after it from running without a font and
// requires a body that returns void.
#define REQUIRE_DEJAVU()                                                                 \
    ASSERT_TRUE(dejavu().has_value()) << "install the Debian package fonts-dejavu-core"; \
    const text::Font& font = *dejavu()

// Compares the pieces with crossings that the test gathers itself from the glyph outlines, so the
// gaps are checked against the shapes and not against fixed numbers.
TEST(Decorations, AnEvadingUnderlineBreaksAroundDescenders)
{
    REQUIRE_DEJAVU();
    const double size = 20;
    const text::GlyphRun run = run_of(font, U"aagaayaagaa", size);
    const AbsLength width = text::glyph_run_width(run);
    const Point origin = decoration_at(5, 30);
    Frame frame = frame_new({decoration_pt(200), decoration_pt(50)});
    draw_decoration(frame, underline(true), run, width, AbsLength(), origin);

    // Font metrics count upward from the baseline and frame coordinates downward, hence the sign.
    const double offset = -font.metrics().underline.position * size;
    const std::vector<Segment> lines = segments(frame);
    // Three descenders leave at least four pieces. The count is a lower bound, since a wide enough
    // opening within one glyph may hold a piece of its own.
    ASSERT_GE(lines.size(), 4U) << "broken at the g, the y and the second g";
    for (const Segment& s : lines) {
        // At 20 pt the limit is 0.162 × 20 = 3.24 pt.
        EXPECT_GE(s.length, 0.162 * size - 1e-9) << "no piece shorter than 0.162 em";
        EXPECT_NEAR(s.y, 30 + offset, 1e-9);
        EXPECT_EQ(s.shape->stroke->thickness, decoration_pt(font.metrics().underline.thickness * size));
        // With no stroke given, the line takes the fill of the text.
        EXPECT_EQ(s.shape->stroke->paint, green);
        EXPECT_FALSE(s.shape->fill.has_value());
    }
    EXPECT_NEAR(lines.front().x, 5, 1e-9) << "the first piece starts at the run";
    // The last piece must reach the end of the run. The run begins and ends with the letter a, so
    // no gap touches either end.
    EXPECT_NEAR(lines.back().x + lines.back().length, 5 + width.to_pt(), 1e-9);

    // Every crossing of the line with an outline keeps 0.08 em of air to every piece.
    std::vector<AbsLength> xs;
    // The outlines are read again here glyph by glyph, each placed at the pen, and the crossings
    // of the whole run are gathered in xs.
    GlyphOutlineReader reader(font);
    AbsLength pen = origin.x;
    for (const text::Glyph& g : run.glyphs) {
        GlyphOutlinePath path(font.units_per_em(), run.size, pen);
        reader.read(g.glyph_index, path);
        // The outline's y is relative to the baseline, so the line is given as the bare offset,
        // without the 30 of the origin. Its x values include the origin, as the pen started there.
        collect_line_intersections(path.take_path(), {decoration_pt(offset), origin.x, origin.x + width}, xs);
        // Without this step the outlines would all lie on top of each other at the start of the
        // run.
        pen = pen + g.advance_x.get() * run.size;
    }
    // Each of the three descenders is crossed at least twice, going in and coming out. The
    // assertion also keeps the loop below from passing on an empty list.
    ASSERT_GE(xs.size(), 6U);
    for (AbsLength x : xs)
        for (const Segment& s : lines) {
            // A crossing is clear when it lies at least 0.08 × 20 = 1.6 pt before the start of the
            // piece or after its end. A crossing inside a piece meets neither condition.
            const bool clear = x.to_pt() <= s.x - 0.08 * size + 1e-9 || x.to_pt() >= s.x + s.length + 0.08 * size - 1e-9;
            EXPECT_TRUE(clear) << "crossing at " << x.to_pt() << " against the piece at " << s.x;
        }
}

// All three letters of the text have descenders, so an underline that evaded them would show as
// more than one piece.
TEST(Decorations, LinesThatDoNotEvadeAreOneSegment)
{
    REQUIRE_DEJAVU();
    const text::FontMetrics& m = font.metrics();
    text::Strikethrough strike;
    text::Overline over;
    over.evade = false;
    struct Case {
        const char* name;
        text::Decoration decoration;
        // The font's own position for this kind of line, in em and upward from the baseline. The
        // test multiplies it by the size of 10.
        double position;
    } cases[] = {
        {"an underline with evade off", underline(false, 2), m.underline.position},
        {"a strike-through, which never evades", {strike, decoration_pt(2)}, m.strikethrough.position},
        {"an overline with evade off", {over, decoration_pt(2)}, m.overline.position},
    };
    const text::GlyphRun run = run_of(font, U"gyp", 10);
    const AbsLength width = text::glyph_run_width(run);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame = frame_new({decoration_pt(100), decoration_pt(50)});
        draw_decoration(frame, c.decoration, run, width, AbsLength(), decoration_at(10, 20));
        const std::vector<Segment> lines = segments(frame);
        ASSERT_EQ(lines.size(), 1U);
        // The run starts at 10 and the extent is 2, so the line starts at 8.
        EXPECT_NEAR(lines[0].x, 8, 1e-9) << "the extent before the run";
        EXPECT_NEAR(lines[0].length, width.to_pt() + 4, 1e-9) << "run width + 2 × extent";
        EXPECT_NEAR(lines[0].y, 20 - c.position * 10, 1e-9);
        // The cap, miter limit and dash were not set by the case, so these are the values that an
        // unset stroke resolves to.
        EXPECT_EQ(lines[0].shape->stroke->cap, visualize::LineCap::Butt);
        EXPECT_EQ(lines[0].shape->stroke->miter_limit, 4.0);
        EXPECT_FALSE(lines[0].shape->stroke->dash.has_value());
    }
}

TEST(Decorations, BackgroundLinesGoBehindAndTheShiftMovesEverythingUp)
{
    REQUIRE_DEJAVU();
    const text::GlyphRun run = run_of(font, U"ab", 10);
    const AbsLength width = text::glyph_run_width(run);
    const double offset = -font.metrics().underline.position * 10;

    struct Case {
        const char* name;
        bool background;
        double shift;
        // The frame holds two entries, the text and the line. Index 1 puts the line after the text
        // and so on top of it, and index 0 behind it.
        std::size_t index;
        double y;
    } cases[] = {
        {"on top of the text", false, 0, 1, 20 + offset},
        {"in the background", true, 0, 0, 20 + offset},
        {"under text shifted up by 3pt", false, 3, 1, 17 + offset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame = frame_new({decoration_pt(100), decoration_pt(50)});
        // The text must go in first: a background line then has to be inserted before an entry
        // that is already there.
        frame_push(frame, decoration_at(10, 20), frame_item_of(run));
        // The letters a and b have no descender, so the underline stays in one piece although it
        // evades.
        draw_decoration(frame, underline(true, 0, c.background), run, width, decoration_pt(c.shift), decoration_at(10, 20));
        const std::vector<Segment> lines = segments(frame);
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_EQ(lines[0].index, c.index);
        EXPECT_NEAR(lines[0].y, c.y, 1e-9);
    }
}

TEST(Decorations, AnOffsetAndAPartialStrokeOverrideTheFont)
{
    REQUIRE_DEJAVU();
    text::Underline u;
    u.evade = false;
    // An explicit offset counts downward from the baseline and replaces the font's position: 20 +
    // 2 - 1 = 21 with the shift of 1.
    u.offset = decoration_pt(2);
    // Just the paint is set. The thickness stays open and has to be filled in from the font when
    // the line is drawn.
    text::ResolvedStroke red;
    red.paint = Paint(Color::rgb(1, 0, 0));
    u.stroke = foundations::Smart<text::ResolvedStroke>(red);
    const text::GlyphRun run = run_of(font, U"a", 10);
    Frame frame = frame_new({decoration_pt(100), decoration_pt(50)});
    draw_decoration(frame, {u, AbsLength()}, run, text::glyph_run_width(run), decoration_pt(1), decoration_at(0, 20));
    const std::vector<Segment> lines = segments(frame);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NEAR(lines[0].y, 21, 1e-9) << "2pt below the baseline, less the 1pt shift";
    EXPECT_EQ(lines[0].shape->stroke->paint, Paint(Color::rgb(1, 0, 0)));
    EXPECT_EQ(lines[0].shape->stroke->thickness, decoration_pt(font.metrics().underline.thickness * 10))
        << "the thickness still from the font";

    // A gradient the text lays over its parent is laid over the line itself.
    visualize::GradientData gradient;
    gradient.stops = {{Color::luma(0), 0}, {Color::rgb(1, 0, 0), 1}};
    // Relative to the parent would stretch the colours over whatever contains the line, so drawing
    // has to change this setting in the stroke's paint.
    gradient.relative = visualize::RelativeTo::Parent;
    const Paint over_parent = *Paint::from_value(visualize::gradient_value(gradient));
    Frame painted = frame_new({decoration_pt(100), decoration_pt(50)});
    draw_decoration(painted, underline(false), run_of(font, U"a", 10, over_parent), decoration_pt(5), AbsLength(), decoration_at(0, 0));
    // The vector of segments is gone after this statement, but the shape belongs to the frame, so
    // the reference stays valid.
    const Paint& paint = segments(painted)[0].shape->stroke->paint;
    EXPECT_EQ(visualize::value_gradient(paint.value())->relative, visualize::RelativeTo::Self_);
}

TEST(Decorations, HighlightsSpanTheTallestAndDeepestGlyph)
{
    REQUIRE_DEJAVU();
    text::Highlight h;
    h.fill = Paint(Color::rgb(1, 1, 0));
    // Bounds takes each glyph's own outline box in place of a font-wide metric, so the height
    // depends on the letters in the run.
    h.top_edge = text::TopEdgeSetting::of_metric(text::TopMetric::Bounds);
    h.bottom_edge = text::BottomEdgeSetting::of_metric(text::BottomMetric::Bounds);
    const text::Decoration decoration{h, decoration_pt(1)};
    const double size = 10;
    // Turns font units into points: a height of one full em becomes 10 pt.
    const double scale = size / font.units_per_em();

    struct Case {
        const char* name;
        std::u32string text;
        double shift;
    } cases[] = {
        {"mixed heights", U"xHp", 0},
        {"shifted up", U"xHp", 2},
        {"an empty run", U"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const text::GlyphRun run = run_of(font, c.text, size);
        double top = 0, bottom = 0;
        for (const text::Glyph& g : run.glyphs) {
            const text::GlyphBox box = *font.glyph_box(g.glyph_index);
            // The two maxima may come from different glyphs: in xHp the H sets the top and the p
            // sets the bottom.
            top = std::max(top, box.y_max * scale);
            // Below the baseline y_min is negative, hence the sign. Starting from 0 keeps a glyph
            // that ends above the baseline from making the depth negative.
            bottom = std::max(bottom, -box.y_min * scale);
        }
        const AbsLength width = text::glyph_run_width(run);
        Frame frame = frame_new({decoration_pt(100), decoration_pt(50)});
        frame_push(frame, decoration_at(10, 20), frame_item_of(run));
        draw_decoration(frame, decoration, run, width, decoration_pt(c.shift), decoration_at(10, 20));
        // The empty run gets a rectangle too, with the extent of 1 on each side as its width of 2
        // and a height of 0.
        ASSERT_EQ(frame.entry_count(), 2U);
        const Shape* shape = frame.entries()[0].item.as<Shape>();
        ASSERT_NE(shape, nullptr) << "the highlight lies behind the text";
        const auto* rect = std::get_if<visualize::RectGeometry>(&shape->geometry);
        ASSERT_NE(rect, nullptr);
        EXPECT_NEAR(rect->size.x.to_pt(), width.to_pt() + 2, 1e-9);
        EXPECT_NEAR(rect->size.y.to_pt(), top + bottom, 1e-9);
        EXPECT_NEAR(frame.entries()[0].position.x.to_pt(), 9, 1e-9);
        // The position is the rectangle's upper left corner, so the height above the baseline and
        // the shift are both taken off the baseline at 20.
        EXPECT_NEAR(frame.entries()[0].position.y.to_pt(), 20 - top - c.shift, 1e-9);
        EXPECT_EQ(shape->fill, h.fill);
        if (c.text.empty()) {
            EXPECT_EQ(rect->size.y, AbsLength()) << "no glyph, no height";
        } else {
            // The expected height comes from the same glyph boxes, so this check makes sure that
            // it is not a trivial zero.
            EXPECT_GT(top, 0.7 * size) << "the H reaches the cap height";
        }
    }
}

// The minimum width is 2 and is inclusive: 1 to 3 is drawn and 1 to 2.9 is dropped. Without
// evading no length is checked, so even a reversed segment of length -2 is drawn.
TEST(Decorations, ASegmentBelowTheMinimumWidthIsDroppedOnlyWhenEvading)
{
    visualize::FixedStroke stroke;
    struct Case {
        const char* name;
        double from, to;
        bool evade;
        bool drawn;
    } cases[] = {
        {"exactly the minimum width", 1, 3, true, true},
        {"shorter, evading", 1, 2.9, true, false},
        {"shorter, not evading", 1, 2.9, false, true},
        {"reversed, not evading", 3, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame = frame_new({decoration_pt(10), decoration_pt(10)});
        push_decoration_segment(frame, decoration_pt(c.from), decoration_pt(c.to), decoration_pt(4), stroke, decoration_pt(2), c.evade, false);
        const std::vector<Segment> lines = segments(frame);
        ASSERT_EQ(lines.size(), c.drawn ? 1U : 0U);
        if (c.drawn) {
            EXPECT_NEAR(lines[0].x, c.from, 1e-9);
            EXPECT_NEAR(lines[0].y, 4, 1e-9);
            EXPECT_NEAR(lines[0].length, c.to - c.from, 1e-9);
            EXPECT_EQ(lines[0].shape->stroke, stroke);
            // A decoration line has no place in the source to point to, so its span is detached.
            EXPECT_EQ(lines[0].shape->span, syntax::Span::detached());
        }
    }
}

TEST(GlyphRuns, SplitWhereTheFontOffsetOrSizeChanges)
{
    REQUIRE_DEJAVU();
    const std::optional<text::Font> other = load_font_file(libertine, "fonts-linuxlibertine");
    ASSERT_TRUE(other.has_value());
    auto glyph = [](const text::Font& f, double offset_y, double size) {
        // The glyph holds a pointer to its font, so both fonts must outlive the cases.
        PositionedGlyph g{&f};
        g.offset_y = offset_y;
        g.draw_size = size;
        return g;
    };
    struct Case {
        const char* name;
        std::vector<PositionedGlyph> glyphs;
        // Runs join neighbours and never reorder: the main font, a fallback and the main font
        // again make three runs and not two. A change of size with the same font and offset splits
        // as well.
        std::vector<std::size_t> runs;  // glyph counts
    } cases[] = {
        {"one run", {glyph(font, 0, 11), glyph(font, 0, 11), glyph(font, 0, 11)}, {3}},
        {"a synthesized superscript", {glyph(font, 0, 11), glyph(font, 0.3, 6.6), glyph(font, 0.3, 6.6)}, {1, 2}},
        {"a size alone", {glyph(font, 0, 11), glyph(font, 0, 12)}, {1, 1}},
        {"a fallback font", {glyph(font, 0, 11), glyph(*other, 0, 11), glyph(font, 0, 11)}, {1, 1, 1}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::span<const PositionedGlyph> rest(c.glyphs);
        std::vector<std::size_t> counts;
        // Each call cuts the next run off the front of rest and returns nothing once rest is
        // empty, which ends the loop. An empty list of glyphs thus gives no run at all.
        while (std::optional<GlyphRunSlice> run = next_glyph_run(rest)) {
            counts.push_back(run->glyphs.size());
            // A run takes its font and size from its first glyph, which stands for the others
            // because they share them.
            EXPECT_TRUE(text::font_eq(run->font, *run->glyphs.front().font));
            EXPECT_EQ(run->draw_size, run->glyphs.front().draw_size);
        }
        EXPECT_EQ(counts, c.runs);
        EXPECT_TRUE(rest.empty());
    }
}

} // namespace
} // namespace tessary::layout::inline_
