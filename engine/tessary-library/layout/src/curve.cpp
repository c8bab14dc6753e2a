// curve.cpp - equality, hash and debug text of curves.
#include "tessary/layout/curve.hpp"

#include "tessary/layout/size.hpp"

#include <bit>

namespace tessary::layout {

// Compares, hashes and prints curves item by item. The number of points that count for each kind
// of item is decided here, and the other functions loop only up to it: one point for a move or a
// line, three for a cubic, none for a close.
int curve_item_point_count(CurveItem::Kind kind) noexcept
{
    switch (kind) {
    case CurveItem::Kind::Move:
    case CurveItem::Kind::Line: return 1;
    case CurveItem::Kind::Cubic: return 3;
    case CurveItem::Kind::Close: return 0;
    }
    return 0;
}

bool operator==(const CurveItem& a, const CurveItem& b) noexcept
{
    if (a.kind != b.kind)
        return false;
    // Slots beyond the count are left out, so two close items are equal whatever their points
    // hold.
    for (int i = 0; i < curve_item_point_count(a.kind); ++i)
        if (!(a.points[i] == b.points[i]))
            return false;
    return true;
}

void curve_hash(platform::memo::SipHasher& hasher, const Curve& curve)
{
    auto write = [&](AbsLength v) {
        const double raw = v.to_raw();
        // Negative zero equals zero but has other bits, so both are hashed as positive zero.
        hasher.write_u64(std::bit_cast<std::uint64_t>(raw == 0.0 ? 0.0 : raw));
    };
    // The length goes first, so that curves hashed one after another keep their boundaries.
    hasher.write_u64(curve.items.size());
    for (const CurveItem& item : curve.items) {
        hasher.write_u8(static_cast<std::uint8_t>(item.kind));
        for (int i = 0; i < curve_item_point_count(item.kind); ++i) {
            write(item.points[i].x);
            write(item.points[i].y);
        }
    }
}

std::string point_debug(Point point)
{
    return "Point(" + abs_length_debug(point.x) + ", " + abs_length_debug(point.y) + ")";
}

std::string curve_debug(const Curve& curve)
{
    // Indexed by the numeric value of the kind, so the order must match the enumerators.
    static constexpr const char* names[] = {"Move", "Line", "Cubic", "Close"};
    std::string out = "Curve([";
    for (std::size_t n = 0; n < curve.items.size(); ++n) {
        const CurveItem& item = curve.items[n];
        if (n > 0)
            out += ", ";
        out += names[static_cast<int>(item.kind)];
        const int count = curve_item_point_count(item.kind);
        // An item without points is printed as a bare name: `Curve([Move(..), Close])`.
        if (count == 0)
            continue;
        out += "(";
        for (int i = 0; i < count; ++i)
            out += (i > 0 ? ", " : "") + point_debug(item.points[i]);
        out += ")";
    }
    return out + "])";
}

} // namespace tessary::layout
