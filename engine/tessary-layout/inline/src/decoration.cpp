// decoration.cpp - decoration lines and highlights.
//
// Notes: offsets are measured downwards from the baseline, as frame y is. A glyph's outline
// is read only when its box reaches the line, into a fresh path that is dropped after its
// crossings are taken; the font file is opened once per call, on the first such glyph.
#include "tessary/layout/inline/decoration.hpp"

#include "tessary/layout/inline/box_shapes.hpp"
#include "tessary/layout/inline/glyph_outline.hpp"
#include "tessary/layout/inline/sides_corners.hpp"
#include "tessary/visualize/shape.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessary::layout::inline_ {

namespace {

// Draws highlights, underlines, overlines and strikethroughs for a glyph run, and cuts positioned
// glyphs into runs. draw_decoration picks the kind: a highlight becomes a box behind the frame's
// content, while a line gets its offset and stroke in draw_line and is placed by
// push_decoration_segment. A line that evades glyphs is first split at the points where outlines
// cross it. next_glyph_run is independent of this and is called repeatedly on the same span until
// it is empty. Font-relative lengths go through finite_product, which turns NaN and infinity into
// 0.
AbsLength finite_product(double a, AbsLength b)
{
    const double product = a * b.to_raw();
    return AbsLength::raw(std::isfinite(product) ? product : 0.0);
}

void draw_highlight(Frame& frame, const text::Highlight& highlight, AbsLength extent, const text::GlyphRun& run,
                    AbsLength width, AbsLength shift, Point position)
{
    AbsLength top;
    AbsLength bottom;
    for (const text::Glyph& glyph : run.glyphs) {
        const text::TextEdges edges =
            text::font_text_edges(run.font, highlight.top_edge, highlight.bottom_edge, run.size, glyph.glyph_index);
        // Both edges start at 0, so the box always reaches the baseline, and the tallest and
        // deepest glyphs set its height. Edges of 8pt above and 2pt below give a box 10pt high
        // that starts 8pt above the baseline.
        top = AbsLength::raw(std::max(top.to_raw(), edges.top.to_raw()));
        bottom = AbsLength::raw(std::max(bottom.to_raw(), edges.bottom.to_raw()));
    }
    const Size size{width + 2.0 * extent, top + bottom};
    std::vector<FrameItem> items;
    for (visualize::Shape& shape :
         build_box_shapes(size, highlight.radius, highlight.fill, complete_side_strokes(highlight.stroke)))
        items.push_back(frame_item_of(std::move(shape)));
    // Prepended so that the highlight lies behind what the frame already holds. The extent widens
    // the box on both sides, hence the shift to the left by one extent.
    frame_prepend_all(frame, Point{position.x - extent, position.y - top - shift}, std::move(items));
}

// The x of every crossing of the line at `offset` under `run` with its glyphs' outlines.
std::vector<AbsLength> outline_crossings(const text::GlyphRun& run, AbsLength width, AbsLength offset, AbsLength x)
{
    // Filled glyph by glyph and not sorted; draw_line sorts it after adding the ends.
    std::vector<AbsLength> xs;
    std::optional<GlyphOutlineReader> reader;
    const double units_per_em = run.font.units_per_em();
    const HorizontalLine line{offset, x, x + width};
    AbsLength pen = x;
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        const text::Glyph& glyph = run.glyphs[i];
        // The glyph's own offset moves its outline but not the pen. The pen advances before the
        // checks below, so that skipped glyphs still take up their width.
        const AbsLength glyph_x = pen + finite_product(run.rise(i).offset_x.get(), run.size);
        pen = pen + finite_product(glyph.advance_x.get(), run.size);
        const std::optional<text::GlyphBox> box = run.font.glyph_box(glyph.glyph_index);
        if (!box)
            continue;
        // Font units point up and frame units down, so the signs flip. With 1000 units per em at
        // 10pt, y_max 700 and y_min −200 give −7pt to 2pt: a line at 1pt touches this box, but not
        // one whose y_min is 0.
        const AbsLength top = -finite_product(box->y_max / units_per_em, run.size);
        const AbsLength bottom = -finite_product(box->y_min / units_per_em, run.size);
        if (offset.to_raw() < top.to_raw() || offset.to_raw() > bottom.to_raw())
            continue;
        if (!reader)
            reader.emplace(run.font);
        GlyphOutlinePath path(units_per_em, run.size, glyph_x);
        if (reader->read(glyph.glyph_index, path))
            collect_line_intersections(path.take_path(), line, xs);
    }
    return xs;
}

// The pointers borrow from the decoration, so this must not outlive the draw call.
struct LineSettings {
    const foundations::Smart<text::ResolvedStroke>* stroke;
    const std::optional<AbsLength>* offset;
    bool evade;
    bool background;
    text::LineMetrics metrics;
};

void draw_line(Frame& frame, const LineSettings& line, AbsLength extent, const text::GlyphRun& run, AbsLength width,
               AbsLength shift, Point position)
{
    AbsLength offset = *line.offset ? **line.offset : -finite_product(line.metrics.position, run.size);
    offset = offset - shift;

    visualize::FixedStroke fallback;
    fallback.paint = visualize::paint_for_decoration(run.fill);
    fallback.thickness = finite_product(line.metrics.thickness, run.size);
    fallback.cap = visualize::LineCap::Butt;
    fallback.join = visualize::LineJoin::Miter;
    fallback.dash = std::nullopt;
    fallback.miter_limit = 4.0;
    // An automatic stroke takes the fallback whole, with the text's paint and the font's
    // thickness. A custom one is completed from it.
    const visualize::FixedStroke stroke =
        line.stroke->is_auto() ? fallback : text::stroke_unwrap_or(line.stroke->custom(), fallback);

    const AbsLength start = position.x - extent;
    const AbsLength end = position.x + width + extent;
    const AbsLength y = position.y + offset;
    const AbsLength min_width = decoration_min_segment_em * run.size;
    if (!line.evade) {
        push_decoration_segment(frame, start, end, y, stroke, min_width, false, line.background);
        return;
    }

    // The space kept free on either side of each crossing.
    const AbsLength clearance = decoration_clearance_em * run.size;
    std::vector<AbsLength> xs = outline_crossings(run, width, offset, position.x);
    // The two ends are pushed outwards by one clearance, which the loop takes off again, so the
    // outer segments reach exactly to start and end. For a line from 0 to 100 with clearance 1 and
    // crossings at 40 and 46, the candidates are 0 to 39, 41 to 45 and 47 to 100.
    xs.push_back(start - clearance);
    xs.push_back(end + clearance);
    std::sort(xs.begin(), xs.end(), [](AbsLength a, AbsLength b) { return a.to_raw() < b.to_raw(); });
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const AbsLength l = xs[i];
        const AbsLength r = xs[i + 1];
        // Gaps below one clearance are dropped here. A gap of 1.5 clearances passes but comes out
        // with negative length, and is left to the minimum length check in
        // push_decoration_segment.
        if ((r - l).to_raw() < clearance.to_raw())
            continue;
        push_decoration_segment(frame, l + clearance, r - clearance, y, stroke, min_width, true, line.background);
    }
}

} // namespace

void push_decoration_segment(Frame& frame, AbsLength from, AbsLength to, AbsLength y,
                             const visualize::FixedStroke& stroke, AbsLength min_width, bool evade, bool background)
{
    const AbsLength length = to - from;
    // The minimum applies only to pieces of a split line; an unbroken line is drawn however short
    // it is.
    if (evade && length.to_raw() < min_width.to_raw())
        return;
    visualize::Shape shape{visualize::LineGeometry{Point{length, AbsLength()}}, std::nullopt,
                           visualize::FillRule::NonZero, stroke, syntax::Span::detached()};
    const Point at{from, y};
    // Front of the frame's list means drawn first, and so beneath the text.
    if (background)
        frame_push_front(frame, at, frame_item_of(std::move(shape)));
    else
        frame_push(frame, at, frame_item_of(std::move(shape)));
}

void draw_decoration(Frame& frame, const text::Decoration& decoration, const text::GlyphRun& run, AbsLength width,
                     AbsLength shift, Point position)
{
    const text::FontMetrics& metrics = run.font.metrics();
    std::visit(
        [&](const auto& line) {
            using Line = std::decay_t<decltype(line)>;
            if constexpr (std::is_same_v<Line, text::Highlight>) {
                draw_highlight(frame, line, decoration.extent, run, width, shift, position);
            } else if constexpr (std::is_same_v<Line, text::Strikethrough>) {
                // Strikethrough passes false for evasion, since it is meant to run through the
                // glyphs.
                draw_line(frame, {&line.stroke, &line.offset, false, line.background, metrics.strikethrough},
                          decoration.extent, run, width, shift, position);
            } else {
                // This branch takes every kind not handled above, so a new line type would get the
                // overline metrics unless it has a branch of its own.
                const text::LineMetrics& m =
                    std::is_same_v<Line, text::Underline> ? metrics.underline : metrics.overline;
                draw_line(frame, {&line.stroke, &line.offset, line.evade, line.background, m}, decoration.extent, run,
                          width, shift, position);
            }
        },
        decoration.line);
}

// Takes the longest leading group with one font, vertical offset and draw size, and shortens the
// caller's span by it. The slice's glyphs are a view into the caller's storage.
std::optional<GlyphRunSlice> next_glyph_run(std::span<const PositionedGlyph>& glyphs)
{
    if (glyphs.empty())
        return std::nullopt;
    const PositionedGlyph& first = glyphs.front();
    const text::Font* const font = first.font;
    const double offset_y = first.offset_y;
    const double draw_size = first.draw_size;
    std::size_t text_start = first.cluster_start;
    std::size_t text_end = first.cluster_end;
    const PositionedGlyph* const end = glyphs.data() + glyphs.size();
    // Starts at the second glyph, so a run holds at least one and repeated calls always come to an
    // end. Offsets and sizes are compared exactly; the pointer test avoids the fuller font
    // comparison in the usual case.
    const PositionedGlyph* g = glyphs.data() + 1;
    for (; g != end && (g->font == font || text::font_eq(*g->font, *font)) && g->offset_y == offset_y &&
           g->draw_size == draw_size;
         ++g) {
        // Clusters may run backwards in right-to-left text, so the range is widened at both ends:
        // 6 to 9, 3 to 6 and 0 to 3 give 0 to 9.
        text_start = std::min(text_start, g->cluster_start);
        text_end = std::max(text_end, g->cluster_end);
    }
    const auto n = static_cast<std::size_t>(g - glyphs.data());
    GlyphRunSlice slice{*font, offset_y, draw_size, glyphs.first(n), text_start, text_end};
    glyphs = glyphs.subspan(n);
    return slice;
}

} // namespace tessary::layout::inline_
