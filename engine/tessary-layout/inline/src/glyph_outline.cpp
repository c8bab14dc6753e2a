// glyph_outline.cpp - glyph paths from FreeType outlines, and their crossings with a
// horizontal line.
//
// Notes: the font's data is opened as a FreeType memory face over the font's own bytes,
// which the reader's copy of the font keeps alive; outlines are loaded unscaled and
// unhinted (FT_LOAD_NO_SCALE), so their points are font units. FreeType has no close call:
// a contour ends where the next one moves, and at the end of the outline, and its last
// segment already returns to the contour's start.
//
// A segment's crossings are the roots in [0, 1) of y(t) − line y (1 included where an open
// subpath ends, so that a point where two segments meet counts once): the parameter range is
// cut at the roots of y′(t), so that y is monotonic on every piece, and each piece whose
// ends lie on both sides of the line is bisected down to the root.
#include "tessary/layout/inline/glyph_outline.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>

namespace tessary::layout::inline_ {

Point GlyphOutlinePath::convert(float x, float y) const noexcept
{
    auto scale = [this](double v) {
        double ratio = v / m_units_per_em;
        if (std::isnan(ratio))
            ratio = 0.0;
        const double product = ratio * m_font_size.to_raw();
        return std::isfinite(product) ? product : 0.0;
    };
    return {AbsLength::raw(scale(x)) + m_x_offset, AbsLength::raw(-scale(y))};
}

void GlyphOutlinePath::push(GlyphPathElement::Kind kind, Point a, Point b, Point c)
{
    GlyphPathElement element;
    element.kind = kind;
    element.points[0] = a;
    element.points[1] = b;
    element.points[2] = c;
    m_path.elements.push_back(element);
}

void GlyphOutlinePath::move_to(float x, float y) { push(GlyphPathElement::Kind::Move, convert(x, y)); }
void GlyphOutlinePath::line_to(float x, float y) { push(GlyphPathElement::Kind::Line, convert(x, y)); }
void GlyphOutlinePath::quad_to(float x1, float y1, float x, float y)
{
    push(GlyphPathElement::Kind::Quad, convert(x1, y1), convert(x, y));
}
void GlyphOutlinePath::curve_to(float x1, float y1, float x2, float y2, float x, float y)
{
    push(GlyphPathElement::Kind::Cubic, convert(x1, y1), convert(x2, y2), convert(x, y));
}
void GlyphOutlinePath::close() { push(GlyphPathElement::Kind::Close); }

// --- reading outlines ---

struct GlyphOutlineReader::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;  // null when the data could not be opened
    ~State()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

GlyphOutlineReader::GlyphOutlineReader(text::Font font) : m_font(std::move(font)) {}
GlyphOutlineReader::~GlyphOutlineReader() = default;

namespace {

struct Walk {
    GlyphOutlinePath* path;
    bool open = false;  // a contour has been started
};

float coordinate(FT_Pos v) { return static_cast<float>(v); }

int on_move(const FT_Vector* to, void* user)
{
    auto* walk = static_cast<Walk*>(user);
    if (walk->open)
        walk->path->close();
    walk->path->move_to(coordinate(to->x), coordinate(to->y));
    walk->open = true;
    return 0;
}
int on_line(const FT_Vector* to, void* user)
{
    static_cast<Walk*>(user)->path->line_to(coordinate(to->x), coordinate(to->y));
    return 0;
}
int on_conic(const FT_Vector* control, const FT_Vector* to, void* user)
{
    static_cast<Walk*>(user)->path->quad_to(coordinate(control->x), coordinate(control->y), coordinate(to->x),
                                            coordinate(to->y));
    return 0;
}
int on_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    static_cast<Walk*>(user)->path->curve_to(coordinate(c1->x), coordinate(c1->y), coordinate(c2->x),
                                             coordinate(c2->y), coordinate(to->x), coordinate(to->y));
    return 0;
}

} // namespace

bool GlyphOutlineReader::read(std::uint16_t glyph, GlyphOutlinePath& path)
{
    if (!m_state) {
        m_state = std::make_unique<State>();
        const foundations::Bytes& data = m_font.data();
        if (FT_Init_FreeType(&m_state->library) != 0) {
            m_state->library = nullptr;
        } else if (FT_New_Memory_Face(m_state->library, data.view().data(), static_cast<FT_Long>(data.size()),
                                      static_cast<FT_Long>(m_font.index()), &m_state->face) != 0) {
            m_state->face = nullptr;
        }
    }
    FT_Face face = m_state->face;
    if (face == nullptr || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0)
        return false;

    // Walk into a scratch path first, so that a failed walk adds nothing.
    GlyphOutlinePath scratch = path;
    Walk walk{&scratch};
    const FT_Outline_Funcs funcs{on_move, on_line, on_conic, on_cubic, 0, 0};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk) != 0)
        return false;
    if (walk.open)
        scratch.close();
    path = std::move(scratch);
    return true;
}

// --- crossings ---

namespace {

// A Bézier segment of degree 1 to 3 in raw units.
struct Segment {
    int degree = 1;
    std::array<double, 4> x{};
    std::array<double, 4> y{};
};

double bezier(const std::array<double, 4>& p, int degree, double t)
{
    const double s = 1.0 - t;
    switch (degree) {
    case 1: return s * p[0] + t * p[1];
    case 2: return s * s * p[0] + 2.0 * s * t * p[1] + t * t * p[2];
    default: return s * s * s * p[0] + 3.0 * s * s * t * p[1] + 3.0 * s * t * t * p[2] + t * t * t * p[3];
    }
}

// The parameters in (0, 1) where y′(t) is 0, ascending.
std::vector<double> turning_points(const Segment& s)
{
    std::vector<double> out;
    auto keep = [&](double t) {
        if (t > 0.0 && t < 1.0)
            out.push_back(t);
    };
    if (s.degree == 2) {
        const double d0 = s.y[1] - s.y[0], d1 = s.y[2] - s.y[1];
        if (d1 - d0 != 0.0)
            keep(d0 / (d0 - d1));
    } else if (s.degree == 3) {
        const double d0 = s.y[1] - s.y[0], d1 = s.y[2] - s.y[1], d2 = s.y[3] - s.y[2];
        const double a = d0 - 2.0 * d1 + d2, b = 2.0 * (d1 - d0), c = d0;
        if (a == 0.0) {
            if (b != 0.0)
                keep(-c / b);
        } else {
            const double discriminant = b * b - 4.0 * a * c;
            if (discriminant >= 0.0) {
                const double root = std::sqrt(discriminant);
                keep((-b - root) / (2.0 * a));
                keep((-b + root) / (2.0 * a));
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A crossing at the segment's end is the next segment's start: it is counted there, unless
// the subpath ends open with this segment (`include_end`).
void segment_crossings(const Segment& s, HorizontalLine line, bool include_end, std::vector<AbsLength>& xs)
{
    const double level = line.y.to_raw();
    const bool flat = std::all_of(s.y.begin(), s.y.begin() + s.degree + 1, [&](double v) { return v == level; });
    if (flat)
        return;
    auto f = [&](double t) { return bezier(s.y, s.degree, t) - level; };
    auto add = [&](double t) {
        const double x = bezier(s.x, s.degree, t);
        if (x >= line.x_start.to_raw() && x <= line.x_end.to_raw())
            xs.push_back(AbsLength::raw(x));
    };

    std::vector<double> cuts = turning_points(s);
    cuts.insert(cuts.begin(), 0.0);
    cuts.push_back(1.0);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        double lo = cuts[i], hi = cuts[i + 1];
        const double flo = f(lo), fhi = f(hi);
        if (flo == 0.0) {
            add(lo);
            continue;
        }
        if (fhi == 0.0 || (flo < 0.0) == (fhi < 0.0))
            continue;  // a root at hi is the next piece's start (or the segment's end, below)
        const bool rising = flo < 0.0;
        for (int step = 0; step < 80 && hi - lo > 1e-15; ++step) {
            const double mid = 0.5 * (lo + hi);
            ((f(mid) < 0.0) == rising ? lo : hi) = mid;
        }
        add(0.5 * (lo + hi));
    }
    if (include_end && f(1.0) == 0.0)
        add(1.0);
}

} // namespace

void collect_line_intersections(const GlyphPath& path, HorizontalLine line, std::vector<AbsLength>& xs)
{
    Point current{};
    Point subpath_start{};
    const std::vector<GlyphPathElement>& elements = path.elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const GlyphPathElement& e = elements[i];
        Segment s;
        switch (e.kind) {
        case GlyphPathElement::Kind::Move:
            current = subpath_start = e.points[0];
            continue;
        case GlyphPathElement::Kind::Line:
        case GlyphPathElement::Kind::Close: {
            const Point end = e.kind == GlyphPathElement::Kind::Line ? e.points[0] : subpath_start;
            s.degree = 1;
            s.x = {current.x.to_raw(), end.x.to_raw()};
            s.y = {current.y.to_raw(), end.y.to_raw()};
            current = end;
            break;
        }
        case GlyphPathElement::Kind::Quad:
            s.degree = 2;
            s.x = {current.x.to_raw(), e.points[0].x.to_raw(), e.points[1].x.to_raw()};
            s.y = {current.y.to_raw(), e.points[0].y.to_raw(), e.points[1].y.to_raw()};
            current = e.points[1];
            break;
        case GlyphPathElement::Kind::Cubic:
            s.degree = 3;
            s.x = {current.x.to_raw(), e.points[0].x.to_raw(), e.points[1].x.to_raw(), e.points[2].x.to_raw()};
            s.y = {current.y.to_raw(), e.points[0].y.to_raw(), e.points[1].y.to_raw(), e.points[2].y.to_raw()};
            current = e.points[2];
            break;
        }
        const bool open_end = e.kind != GlyphPathElement::Kind::Close &&
                              (i + 1 == elements.size() || elements[i + 1].kind == GlyphPathElement::Kind::Move);
        segment_crossings(s, line, open_end, xs);
    }
}

} // namespace tessary::layout::inline_
