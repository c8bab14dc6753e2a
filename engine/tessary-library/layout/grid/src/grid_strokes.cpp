// grid_strokes.cpp - making open strokes drawable, and comparing, hashing and telling the
// drawn strokes of a resolved grid.
#include "tessary/layout/grid_strokes.hpp"

namespace tessary::layout {

// An open stroke has its gaps filled with the defaults and goes into a shared record. The other
// functions take a side that may hold such a record or be absent, and judge it by the stroke's
// value, not by which record holds it. The printing of four sides depends on that equality to
// choose its short form.
SharedStroke fixed_shared(const text::ResolvedStroke& stroke)
{
    return SharedStroke::make(text::stroke_unwrap_or_default(stroke));
}

bool drawn_equal(const DrawnStroke& a, const DrawnStroke& b)
{
    if (!a || !b)
        return !a && !b;
    // Sides drawn from one record are settled by address; separate records can still hold equal
    // strokes.
    return a->get() == b->get() || **a == **b;
}

bool drawn_sides_equal(const DrawnSides& a, const DrawnSides& b)
{
    return drawn_equal(a.left, b.left) && drawn_equal(a.top, b.top) && drawn_equal(a.right, b.right) &&
           drawn_equal(a.bottom, b.bottom);
}

void hash_drawn(platform::memo::SipHasher& h, const DrawnStroke& stroke)
{
    h.write_u8(stroke ? 1 : 0);
    if (stroke)
        visualize::hash_fixed_stroke(h, **stroke);
}

void debug_drawn(std::string& out, const DrawnStroke& stroke)
{
    out += stroke ? "Some(" + visualize::debug_fixed_stroke(**stroke) + ")" : std::string("None");
}

void debug_drawn_sides(std::string& out, const DrawnSides& sides)
{
    // Three neighbouring comparisons cover all four sides, so four absent ones print as
    // Sides::splat(None).
    if (drawn_equal(sides.left, sides.top) && drawn_equal(sides.top, sides.right) &&
        drawn_equal(sides.right, sides.bottom)) {
        out += "Sides::splat(";
        debug_drawn(out, sides.left);
        out += ')';
        return;
    }
    out += "Sides { left: ";
    debug_drawn(out, sides.left);
    out += ", top: ";
    debug_drawn(out, sides.top);
    out += ", right: ";
    debug_drawn(out, sides.right);
    out += ", bottom: ";
    debug_drawn(out, sides.bottom);
    out += " }";
}

} // namespace tessary::layout
