// glyph_source.hpp - GlyphSource: a run's glyphs as its caller keeps them, drawn without
// being copied into Glyph records first.
//
// Design notes:
//  1. A run is drawn on two roads. The short road writes the glyphs that stand alone for
//     text they are known to stand for, on the open line's baseline: most glyphs of a
//     book. It reads the caller's glyphs where they lie, through write_known_glyphs, a
//     template over the caller's glyph type that a source calls from its write_known.
//     Everything else (a line's start, a glyph drawn for the first time, a cluster of
//     several glyphs, a glyph that rises) goes the general road, which asks for each
//     glyph whole (GlyphSource::glyph).
//  2. Both roads write the same bytes for a glyph that either could write, so where one
//     hands over to the other never shows in the content.
//  3. What the short road reads of the writer's fonts (detail::KnownGlyphs) is laid out
//     here only because the template is compiled with its caller; nothing else outside
//     the writer uses it.
#pragma once

#include "platform/pdf/font.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace platform::pdf {

namespace detail {

// What drawing reads of one glyph of a font: its id as a run writes it ("<XXXX> " in the
// word's first seven bytes) and its advance in em, by which drawing moves the pen.
struct DrawnGlyph {
    std::uint64_t shown = 0;
    float em_advance = 0;
};

// What a document's knowledge of a glyph holds when the glyph's known text is one byte:
// this with the byte. A drawing of it standing for that byte need not look at the text.
inline constexpr std::uint16_t glyph_one_byte = 0x100;

// An adjustment written lately, with the space after it, by the bits of the float: a
// book's runs move the pen by a few kerning amounts again and again, and a justified line
// by the same amount at each of its spaces. An empty entry holds the bits of zero, which
// is never written as an adjustment.
struct AdjustmentText {
    std::uint32_t bits = 0;
    std::uint32_t size = 0;
    char text[16] = {};
};
inline constexpr unsigned adjustment_slot_bits = 8;  // the table is direct-mapped
[[nodiscard]] constexpr std::size_t adjustment_slot(std::uint32_t bits) noexcept
{
    return (bits * 0x9E3779B1U) >> (32 - adjustment_slot_bits);
}

// Writes the adjustment and the space after it at `at`, when it is a common number, and
// keeps it in `entry`; gives where it ended, or nullptr (nothing written) for any other
// number.
[[nodiscard]] char* write_new_adjustment(char* at, float adjust, AdjustmentText& entry) noexcept;

// What the short road reads of a run and of its font.
struct KnownGlyphs {
    const char* text = nullptr;  // the run's text
    std::size_t text_size = 0;
    float size = 0;                           // the font size
    const std::uint16_t* known = nullptr;     // by glyph id: 0, glyph_one_byte and a byte, or other
    const std::string* known_text = nullptr;  // by glyph id: the text it is known for
    std::uint32_t glyph_count = 0;            // of the font
    const DrawnGlyph* drawn = nullptr;        // glyph_count of them
    AdjustmentText* adjustments = nullptr;    // 1 << adjustment_slot_bits of them
};

// Where a run's pen stands on an open line: the next glyph's origin (x, y), the viewer's
// pen (cursor) and the line's baseline, y-down.
struct RunPen {
    float x = 0, y = 0, cursor = 0, line_y = 0;
};

// The bytes [start, end) of the run's text, within it.
[[nodiscard]] inline std::string_view text_cluster(std::uint32_t start, std::uint32_t end, const char* text,
                                                   std::size_t text_size) noexcept
{
    const std::size_t a = std::min<std::size_t>(start, text_size);
    const std::size_t b = std::clamp<std::size_t>(end, a, text_size);
    return {text + a, b - a};
}

[[nodiscard]] inline bool same_text(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Writes the glyphs of `all` from `i` on that stand alone on the open line for text they
// are known to stand for, on its baseline, each as its adjustment (the move of the
// viewer's pen from the cursor to the glyph) and its id, from `out` as long as one more
// fits below `last`; gives the first glyph not written and moves `out` and the pen past
// those written. What the general road writes the same with more steps is left to it: a
// glyph that is not flat (it rises or moves the pen up or down), and one whose adjustment
// is off the common road of numbers. It calls nothing but to spell an adjustment not
// written lately, so that the pen stays in registers. What it reads of the run is in
// locals, and each glyph is read whole before anything of it is written: the bytes
// written might otherwise be any of them, read again after each.
//
// `Fields` reads a glyph of type G: static id, x_advance and x_offset (em, as floats),
// text_start, text_end and flat.
template <class Fields, class G>
[[nodiscard]] std::size_t write_known_glyphs(const KnownGlyphs& run, const G* all, std::size_t count, std::size_t i,
                                             RunPen& pen, char*& out, const char* last) noexcept
{
    const char* const text = run.text;
    const std::size_t text_size = run.text_size;
    const float size = run.size;
    const std::uint16_t* const known = run.known;
    const std::uint32_t glyph_count = run.glyph_count;
    const DrawnGlyph* const drawn_glyphs = run.drawn;
    AdjustmentText* const adjustments = run.adjustments;
    // The glyphs written neither rise nor move the pen up or down: it stays on the line.
    if (!std::isfinite(pen.y) || std::abs(pen.line_y - pen.y) > 1e-4F)
        return i;
    float x_at = pen.x, cursor = pen.cursor;
    char* at = out;
    const G* const stop = all + count;
    const G* g_at = all + i;
    for (; g_at < stop && at <= last; ++g_at) {
        const G& g = *g_at;
        const std::uint16_t id = Fields::id(g);
        const std::uint32_t start = Fields::text_start(g), end = Fields::text_end(g);
        const float x_offset = Fields::x_offset(g), x_advance = Fields::x_advance(g);
        if (!Fields::flat(g))
            break;
        if (id >= glyph_count)
            break;
        const std::uint16_t drawn = known[id];
        if (drawn == 0)
            break;
        if (g_at + 1 < stop && Fields::text_start(g_at[1]) == start && Fields::text_end(g_at[1]) == end)
            break;
        // Standing for its one byte, as most glyphs do, it is known to stand for it without
        // a look at the text it is known for.
        const bool one_byte = end - start == 1 && end <= text_size &&
                              drawn == (glyph_one_byte | static_cast<unsigned char>(text[start]));
        if (!one_byte) [[unlikely]]
            if (const std::string_view cluster = text_cluster(start, end, text, text_size);
                !cluster.empty() && !same_text(run.known_text[id], cluster))
                break;
        const float x = x_at + x_offset * size;
        if (!std::isfinite(x))
            break;
        const float adjust = (cursor - x) / size * 1000;
        const DrawnGlyph& shown = drawn_glyphs[id];
        char* next = at;
        if (std::abs(adjust) > 1e-3F) {
            const auto bits = std::bit_cast<std::uint32_t>(adjust);
            AdjustmentText& entry = adjustments[adjustment_slot(bits)];
            if (entry.bits == bits) {
                std::memcpy(next, entry.text, sizeof entry.text);
                next += entry.size;
            } else if (next = write_new_adjustment(at, adjust, entry); next == nullptr) {
                break;
            }
        }
        // "<XXXX> " as one eight-byte word: the eighth byte is room the caller keeps.
        std::memcpy(next, &shown.shown, 8);
        at = next + 7;
        cursor = x + shown.em_advance * size;
        x_at += x_advance * size;
    }
    pen.x = x_at;
    pen.cursor = cursor;
    out = at;
    return static_cast<std::size_t>(g_at - all);
}

} // namespace detail

// The glyphs of one run, read where the caller keeps them. The general road asks for
// glyphs mostly in order, and for a glyph before one asked for already only rarely.
class GlyphSource {
public:
    [[nodiscard]] virtual std::size_t size() const noexcept = 0;
    // Glyph `i` whole.
    [[nodiscard]] virtual Glyph glyph(std::size_t i) const noexcept = 0;
    // The bytes of the run's text that glyph `i` stands for, start and end.
    [[nodiscard]] virtual std::pair<std::uint32_t, std::uint32_t> text_range(std::size_t i) const noexcept = 0;
    // The ids of the glyphs from `from` on, as many as fit in `out`; gives how many.
    [[nodiscard]] virtual std::size_t ids(std::size_t from, std::span<std::uint16_t> out) const noexcept = 0;
    // The short road from glyph `i`, as detail::write_known_glyphs writes it; gives the
    // first glyph not written (`i` when none is).
    [[nodiscard]] virtual std::size_t write_known(const detail::KnownGlyphs& run, std::size_t i, detail::RunPen& pen,
                                                  char*& out, const char* last) const noexcept = 0;

protected:
    GlyphSource() = default;
    GlyphSource(const GlyphSource&) = default;
    GlyphSource& operator=(const GlyphSource&) = default;
    ~GlyphSource() = default;
};

} // namespace platform::pdf
