// decoration.cpp - the debug form, hash and read of the decorations property.
#include "tessary/text_elements/decoration.hpp"

#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::text {

namespace fnd = foundations;
using layout::AbsLength;

namespace {

// The absolute length is wrapped as a Length whose em part is zero, so it prints through the same
// formatter as user-facing lengths.
std::string length_text(AbsLength length) { return fnd::repr_length(layout::Length{length, {}}); }

// Every property of a resolved stroke is optional, and an unset one prints as "Auto" rather than
// being left out, so the debug form has the same six labels for any stroke.
std::string stroke_text(const ResolvedStroke& s)
{
    // The text comes in as a callable and not as a ready string, because the callers dereference
    // an optional inside it. It runs only when the property is set; building the string up front
    // would read an empty optional.
    auto part = [](bool set, auto text) { return set ? text() : std::string("Auto"); };
    std::string dash = "Auto";
    // The dash has two levels of absence. An unset outer optional leaves "Auto", an outer one
    // holding an empty inner one means "None", and a pattern in both prints its array and phase.
    if (s.dash && !*s.dash) {
        dash = "None";
    } else if (s.dash) {
        dash = "[";
        for (std::size_t i = 0; i < (*s.dash)->array.size(); ++i) {
            const auto& entry = (*s.dash)->array[i];
            // A line-width entry is tested first because its length must not be read; the other
            // entries carry a length. A line-width entry followed by a length prints as
            // "[LineWidth, " and then that length.
            dash += (i == 0 ? "" : ", ") + (entry.is_line_width() ? std::string("LineWidth") : length_text(*entry.length));
        }
        dash += "] at " + length_text((*s.dash)->phase);
    }
    return "Stroke { paint: " + part(s.paint.has_value(), [&] { return fnd::value_debug(s.paint->value()); }) +
           ", thickness: " + part(s.thickness.has_value(), [&] { return length_text(*s.thickness); }) +
           ", cap: " + part(s.cap.has_value(), [&] { return std::string(visualize::line_cap_name(*s.cap)); }) +
           ", join: " + part(s.join.has_value(), [&] { return std::string(visualize::line_join_name(*s.join)); }) +
           ", dash: " + dash + ", miter_limit: " +
           part(s.miter_limit.has_value(), [&] { return fnd::value_repr(fnd::Value(*s.miter_limit)); }) + " }";
}

std::string smart_stroke_text(const fnd::Smart<ResolvedStroke>& s)
{
    return s.is_auto() ? "Auto" : "Custom(" + stroke_text(s.custom()) + ")";
}

std::string offset_text(const std::optional<AbsLength>& offset)
{
    return offset ? "Some(" + length_text(*offset) + ")" : "None";
}

const char* flag(bool b) { return b ? "true" : "false"; }

void hash_length(platform::memo::SipHasher& h, AbsLength length) { fnd::detail::hash_float(h, length.to_raw()); }

// Each optional property writes a presence byte before its payload. Without these bytes, a stroke
// with only a thickness of raw value 4 and one with only a miter limit of 4 would feed the same
// number and hash alike.
void hash_stroke(platform::memo::SipHasher& h, const ResolvedStroke& s)
{
    h.write_u8(s.paint ? 1 : 0);
    if (s.paint)
        visualize::hash_paint(*s.paint, h);
    h.write_u8(s.thickness ? 1 : 0);
    if (s.thickness)
        hash_length(h, *s.thickness);
    // Presence and value share one byte here and for the join: 0 is unset, otherwise the
    // enumerator plus one. The enumerator with value 0 is therefore written as 1 and stays
    // distinct from unset.
    h.write_u8(s.cap ? static_cast<std::uint8_t>(*s.cap) + 1 : 0);
    h.write_u8(s.join ? static_cast<std::uint8_t>(*s.join) + 1 : 0);
    // The three dash states get separate tags: 0 for unset, 1 for explicitly none, 2 for a
    // pattern, whose contents follow.
    h.write_u8(!s.dash ? 0 : !*s.dash ? 1 : 2);
    if (s.dash && *s.dash) {
        // The entry count goes in before the entries, so the end of the array is marked and the
        // phase after it cannot be taken for another entry.
        h.write_u64((*s.dash)->array.size());
        for (const auto& entry : (*s.dash)->array) {
            h.write_u8(entry.is_line_width() ? 0 : 1);
            if (!entry.is_line_width())
                hash_length(h, *entry.length);
        }
        hash_length(h, (*s.dash)->phase);
    }
    h.write_u8(s.miter_limit ? 1 : 0);
    if (s.miter_limit)
        fnd::detail::hash_float(h, *s.miter_limit);
}

void hash_smart_stroke(platform::memo::SipHasher& h, const fnd::Smart<ResolvedStroke>& s)
{
    h.write_u8(s.is_auto() ? 0 : 1);
    if (!s.is_auto())
        hash_stroke(h, s.custom());
}

void hash_offset(platform::memo::SipHasher& h, const std::optional<AbsLength>& offset)
{
    h.write_u8(offset ? 1 : 0);
    if (offset)
        hash_length(h, *offset);
}

// A null `evade` means the kind of line has no such setting, and the label is then omitted
// altogether instead of printing a false value.
void line_debug(std::string& out, const char* name, const fnd::Smart<ResolvedStroke>& stroke,
                const std::optional<AbsLength>& offset, const bool* evade, bool background)
{
    out += name;
    out += " { stroke: " + smart_stroke_text(stroke) + ", offset: " + offset_text(offset);
    if (evade != nullptr)
        out += std::string(", evade: ") + flag(*evade);
    out += std::string(", background: ") + flag(background) + " }";
}

void highlight_debug(std::string& out, const Highlight& h)
{
    out += "Highlight { fill: ";
    out += h.fill ? "Some(" + fnd::value_debug(h.fill->value()) + ")" : std::string("None");
    out += ", stroke: ";
    layout::sides_debug(out, h.stroke, [](std::string& o, const std::optional<ResolvedStroke>& side) {
        o += side ? "Some(" + stroke_text(*side) + ")" : std::string("None");
    });
    out += ", top_edge: ";
    fnd::FieldTraits<TopEdgeSetting>::debug(out, h.top_edge);
    out += ", bottom_edge: ";
    fnd::FieldTraits<BottomEdgeSetting>::debug(out, h.bottom_edge);
    out += ", radius: ";
    // The highlight holds four plain radii, so they are repacked as CornerRadii to reuse that
    // type's debug form. The initialiser is positional and runs clockwise from the top left;
    // swapping two entries would mislabel the corners.
    fnd::FieldTraits<fnd::CornerRadii>::debug(
        out, fnd::CornerRadii{h.radius.top_left, h.radius.top_right, h.radius.bottom_right, h.radius.bottom_left});
    out += " }";
}

} // namespace

// Appends to `out` without clearing it, which lets the list form below write several decorations
// into one string.
void decoration_debug(std::string& out, const Decoration& d)
{
    out += "Decoration { line: ";
    std::visit(
        [&](const auto& line) {
            using L = std::decay_t<decltype(line)>;
            if constexpr (std::is_same_v<L, Underline>)
                line_debug(out, "Underline", line.stroke, line.offset, &line.evade, line.background);
            else if constexpr (std::is_same_v<L, Overline>)
                line_debug(out, "Overline", line.stroke, line.offset, &line.evade, line.background);
            else if constexpr (std::is_same_v<L, Strikethrough>)
                line_debug(out, "Strikethrough", line.stroke, line.offset, nullptr, line.background);
            else
                highlight_debug(out, line);
        },
        d.line);
    out += ", extent: " + length_text(d.extent) + " }";
}

void decoration_hash(platform::memo::SipHasher& h, const Decoration& d)
{
    // The variant index is hashed first. Underline and overline feed the same sequence of fields
    // after it, so two of them with equal settings would otherwise collide. Reordering the
    // variant's alternatives changes the hashes.
    h.write_u8(static_cast<std::uint8_t>(d.line.index()));
    std::visit(
        [&](const auto& line) {
            using L = std::decay_t<decltype(line)>;
            if constexpr (std::is_same_v<L, Highlight>) {
                h.write_u8(line.fill ? 1 : 0);
                if (line.fill)
                    visualize::hash_paint(*line.fill, h);
                // The sides are visited through pointers, which avoids copying the strokes. Each
                // writes its own presence byte, so a stroke on the left alone differs from the
                // same stroke on the top alone.
                for (const auto* side : {&line.stroke.left, &line.stroke.top, &line.stroke.right, &line.stroke.bottom}) {
                    h.write_u8(*side ? 1 : 0);
                    if (*side)
                        hash_stroke(h, **side);
                }
                fnd::FieldTraits<TopEdgeSetting>::hash(h, line.top_edge);
                fnd::FieldTraits<BottomEdgeSetting>::hash(h, line.bottom_edge);
                for (const auto* corner : {&line.radius.top_left, &line.radius.top_right, &line.radius.bottom_right,
                                           &line.radius.bottom_left})
                    fnd::FieldTraits<layout::Rel>::hash(h, *corner);
            } else {
                hash_smart_stroke(h, line.stroke);
                hash_offset(h, line.offset);
                if constexpr (!std::is_same_v<L, Strikethrough>)
                    h.write_u8(line.evade ? 1 : 0);
                h.write_u8(line.background ? 1 : 0);
            }
        },
        d.line);
    hash_length(h, d.extent);
}

// Whether the innermost entry wins or all entries are folded is decided inside text_style, by
// whether Decorations counts as a folding type.
Decorations get_text_decorations(const fnd::StyleChain& styles)
{
    return text_style<Decorations, "#decorations">(styles);
}

} // namespace tessary::text

namespace tessary::foundations {

// Decorations have no structured value form: each becomes a string holding its debug text, in list
// order. A fresh string is needed per item because decoration_debug appends.
Value FieldTraits<text::Decorations>::to_value(const text::Decorations& v)
{
    Array out;
    for (const text::Decoration& d : v.items) {
        std::string text;
        text::decoration_debug(text, d);
        out.push(Value(Str(text)));
    }
    return Value(std::move(out));
}

void FieldTraits<text::Decorations>::hash(platform::memo::SipHasher& h, const text::Decorations& v)
{
    h.write_u64(v.items.size());
    for (const text::Decoration& d : v.items)
        text::decoration_hash(h, d);
}

void FieldTraits<text::Decorations>::debug(std::string& out, const text::Decorations& v)
{
    out += "Decorations([";
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        out += i == 0 ? "" : ", ";
        text::decoration_debug(out, v.items[i]);
    }
    out += "])";
}

} // namespace tessary::foundations
