// glyph_run.cpp - width, hash and debug text of glyph runs.
#include "tessary/text_elements/glyph_run.hpp"

#include <bit>

namespace tessary::text {

namespace {

// Negative zero compares equal to zero, so both are written as positive zero; hashing the raw bits
// would separate equal values.
void write_double(platform::memo::SipHasher& hasher, double value)
{
    hasher.write_u64(std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value));
}

} // namespace

// Advances are summed in em and scaled once by the run's size: 0.5em and 0.25em at 12pt give 9pt.
// A run without glyphs has width 0.
layout::AbsLength glyph_run_width(const GlyphRun& run) noexcept
{
    double em = 0.0;
    for (const Glyph& glyph : run.glyphs)
        em += glyph.advance_x.get();
    return layout::AbsLength::raw(em * run.size.to_raw());
}

void hash_glyph_run(platform::memo::SipHasher& hasher, const GlyphRun& run)
{
    const platform::memo::Hash128 font = run.font.hash128();
    hasher.write_u64(font.low);
    hasher.write_u64(font.high);
    write_double(hasher, run.size.to_raw());
    visualize::hash_paint(run.fill, hasher);
    hasher.write_u8(run.stroke.has_value() ? 1 : 0);
    if (run.stroke)
        visualize::hash_fixed_stroke(hasher, *run.stroke);
    hasher.write_str(run.lang.as_str());
    hasher.write_str(run.region ? run.region->as_str() : std::string_view());
    hasher.write_str(run.text.view());
    hasher.write_u64(run.glyphs.size());
    // Six words a glyph: its four 16-bit fields share one.
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        // Span and rise are asked of the run by index, not read from the glyph, hence the counting
        // loop.
        const Glyph& glyph = run.glyphs[i];
        const GlyphRise rise = run.rise(i);
        hasher.write_u64(run.glyph_span(i).raw());
        write_double(hasher, glyph.advance_x.get());
        write_double(hasher, rise.offset_x.get());
        write_double(hasher, rise.advance_y);
        write_double(hasher, rise.offset_y);
        // The widening to 64 bits must precede the shifts, since a 16-bit field would otherwise be
        // shifted as an int. Values 1, 2, 5 and 7 pack to 0x0001000200050007.
        hasher.write_u64((std::uint64_t{glyph.span_offset} << 48) | (std::uint64_t{glyph.text_start} << 32)
                         | (std::uint64_t{glyph.text_end} << 16) | glyph.glyph_index);
    }
}

std::string debug_glyph_run(const GlyphRun& run) { return "Text(" + foundations::repr_str(run.text.view()) + ")"; }

} // namespace tessary::text
