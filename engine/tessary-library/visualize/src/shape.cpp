// shape.cpp - hashes and debug texts of fixed strokes and shapes.
#include "tessary/visualize/shape.hpp"

#include <bit>
#include <cstdint>

namespace tessary::visualize {

namespace {

// Feeds fixed strokes and shapes to a hasher field by field and renders the same data as debug
// text. The shape functions call the stroke functions for the outline, and both go through shared
// helpers for lengths and numbers. Optional parts are announced by a presence byte in the hash,
// and by a label or keyword in the text.
void write_length(platform::memo::SipHasher& hasher, layout::AbsLength length)
{
    const double raw = length.to_raw();
    // -0.0 compares equal to 0.0 but has other bits; replacing it keeps equal lengths on equal
    // hashes.
    hasher.write_u64(std::bit_cast<std::uint64_t>(raw == 0.0 ? 0.0 : raw));
}

std::string number_debug(double value)
{
    // std::to_string prints six decimals, so 4.0 goes from "4.000000" to "4." to "4", and 2.5 ends
    // as "2.5". Digits beyond the sixth are lost.
    std::string out = std::to_string(value);
    while (out.size() > 1 && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

} // namespace

void hash_fixed_stroke(platform::memo::SipHasher& hasher, const FixedStroke& stroke)
{
    hash_paint(stroke.paint, hasher);
    write_length(hasher, stroke.thickness);
    hasher.write_u8(static_cast<std::uint8_t>(stroke.cap));
    hasher.write_u8(static_cast<std::uint8_t>(stroke.join));
    hasher.write_u8(stroke.dash.has_value() ? 1 : 0);
    if (stroke.dash) {
        // The count marks where the array ends, so its last entry can't be confused with the phase
        // that follows.
        hasher.write_u64(stroke.dash->array.size());
        for (layout::AbsLength length : stroke.dash->array)
            write_length(hasher, length);
        write_length(hasher, stroke.dash->phase);
    }
    // Same treatment of negative zero as in write_length.
    hasher.write_u64(std::bit_cast<std::uint64_t>(stroke.miter_limit == 0.0 ? 0.0 : stroke.miter_limit));
}

std::string debug_fixed_stroke(const FixedStroke& stroke)
{
    std::string out = "FixedStroke(" + repr_paint(stroke.paint) + ", " + layout::abs_length_debug(stroke.thickness) +
                      ", " + std::string(line_cap_name(stroke.cap)) + ", " + std::string(line_join_name(stroke.join)) +
                      ", ";
    if (stroke.dash) {
        out += "dash([";
        for (std::size_t n = 0; n < stroke.dash->array.size(); ++n) {
            if (n > 0)
                out += ", ";
            out += layout::abs_length_debug(stroke.dash->array[n]);
        }
        out += "], " + layout::abs_length_debug(stroke.dash->phase) + ")";
    } else {
        out += "solid";
    }
    out += ", " + number_debug(stroke.miter_limit) + ")";
    return out;
}

void hash_shape(platform::memo::SipHasher& hasher, const Shape& shape)
{
    // The variant index comes first, so a line to (3pt, 4pt) and a 3pt by 4pt rectangle feed
    // different bytes.
    hasher.write_u8(static_cast<std::uint8_t>(shape.geometry.index()));
    if (const auto* line = std::get_if<LineGeometry>(&shape.geometry)) {
        write_length(hasher, line->to.x);
        write_length(hasher, line->to.y);
    } else if (const auto* rect = std::get_if<RectGeometry>(&shape.geometry)) {
        write_length(hasher, rect->size.x);
        write_length(hasher, rect->size.y);
    } else {
        // A third alternative is assumed to be the curve; std::get throws if the variant holds
        // anything else.
        layout::curve_hash(hasher, std::get<layout::Curve>(shape.geometry));
    }
    hasher.write_u8(shape.fill.has_value() ? 1 : 0);
    if (shape.fill)
        hash_paint(*shape.fill, hasher);
    hasher.write_u8(static_cast<std::uint8_t>(shape.fill_rule));
    hasher.write_u8(shape.stroke.has_value() ? 1 : 0);
    if (shape.stroke)
        hash_fixed_stroke(hasher, *shape.stroke);
    // The source span is part of the hash, so identical shapes from different places feed
    // different bytes. debug_shape leaves it out.
    hasher.write_u64(shape.span.raw());
}

std::string debug_shape(const Shape& shape)
{
    std::string out = "Shape(";
    if (const auto* line = std::get_if<LineGeometry>(&shape.geometry))
        out += "Line(" + layout::point_debug(line->to) + ")";
    else if (const auto* rect = std::get_if<RectGeometry>(&shape.geometry))
        out += "Rect(" + layout::size_debug(rect->size) + ")";
    else
        out += layout::curve_debug(std::get<layout::Curve>(shape.geometry));
    if (shape.fill) {
        out += ", fill: " + repr_paint(*shape.fill);
        // The rule is shown only beside a fill and only when it is even-odd, while the hash takes
        // it in every case.
        if (shape.fill_rule == FillRule::EvenOdd)
            out += ", fill-rule: even-odd";
    }
    if (shape.stroke)
        out += ", stroke: " + debug_fixed_stroke(*shape.stroke);
    out += ")";
    return out;
}

} // namespace tessary::visualize
