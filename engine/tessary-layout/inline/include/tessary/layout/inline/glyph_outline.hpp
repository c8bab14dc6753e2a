// glyph_outline.hpp - glyph outlines as paths in the frame's lengths, and where a
// horizontal line crosses them.
//
// The font reader walks a glyph's outline as drawing calls in font units (move, line,
// quadratic, cubic, close); GlyphOutlinePath turns each point (x, y) into (s(x) + x offset,
// −s(y)) with s(v) = v / units per em × font size, so the path's y axis points down like the
// frame's. A quotient that is NaN counts as 0 and a product that is not finite becomes 0.
#pragma once

#include "tessary/geometry/length.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/text/font.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessary::layout::inline_ {

struct GlyphPathElement {
    enum class Kind : std::uint8_t { Move, Line, Quad, Cubic, Close };

    Kind kind = Kind::Move;
    // Move and line: points[0]. Quad: the control point, then the end. Cubic: the two
    // control points, then the end. Close: none.
    Point points[3] = {};

    friend bool operator==(const GlyphPathElement&, const GlyphPathElement&) = default;
};

struct GlyphPath {
    std::vector<GlyphPathElement> elements;
};

// Builds one glyph's path from the reader's outline calls.
class GlyphOutlinePath {
public:
    GlyphOutlinePath(double units_per_em, AbsLength font_size, AbsLength x_offset) noexcept
        : m_units_per_em(units_per_em), m_font_size(font_size), m_x_offset(x_offset)
    {
    }

    void move_to(float x, float y);
    void line_to(float x, float y);
    void quad_to(float x1, float y1, float x, float y);
    void curve_to(float x1, float y1, float x2, float y2, float x, float y);
    void close();

    // The path built so far; the builder is left empty.
    [[nodiscard]] GlyphPath take_path() noexcept { return std::move(m_path); }

private:
    [[nodiscard]] Point convert(float x, float y) const noexcept;
    void push(GlyphPathElement::Kind kind, Point a = {}, Point b = {}, Point c = {});

    GlyphPath m_path;
    double m_units_per_em;   // the font's design units per em
    AbsLength m_font_size;
    AbsLength m_x_offset;    // added to every x
};

// Reads the outlines of one font's glyphs: TrueType glyf outlines or CFF / CFF2 ones, the
// default instance of a variable font. The font file is opened on the first read; a file
// the reader cannot open yields no outlines. One reader serves one thread.
class GlyphOutlineReader {
public:
    explicit GlyphOutlineReader(text::Font font);
    GlyphOutlineReader(const GlyphOutlineReader&) = delete;
    GlyphOutlineReader& operator=(const GlyphOutlineReader&) = delete;
    ~GlyphOutlineReader();

    // Walks the glyph's outline into `path`; false, with nothing added, for a glyph that has
    // no outline or cannot be read.
    bool read(std::uint16_t glyph, GlyphOutlinePath& path);

    struct State;

private:
    text::Font m_font;
    std::unique_ptr<State> m_state;  // null until the first read
};

// A horizontal segment: y and the x range it spans.
struct HorizontalLine {
    AbsLength y;
    AbsLength x_start;
    AbsLength x_end;
};

// Appends the x of every point where a segment of the path (line, quadratic or cubic
// curve, and the closing line of each subpath) crosses or touches the line within its x
// range, a point where two segments meet once. A segment lying along the line adds
// nothing.
void collect_line_intersections(const GlyphPath& path, HorizontalLine line, std::vector<AbsLength>& xs);

} // namespace tessary::layout::inline_
