// glyph_run.hpp - GlyphRun: shaped text as a frame draws it.
//
// A run holds glyphs of one font at one size, placed one after another from the item's
// position on the baseline; advances and offsets are in em of the run's size. Inline
// layout and math layout make runs; the exporters draw them and map each glyph back to
// the text it came from through its byte range within the run's text.
#pragma once

#include "tessary/foundations/values/str.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/text/font.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"
#include "tessary/visualize/fixed_stroke.hpp"
#include "tessary/visualize/stroke.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary::text {

// A book holds millions of glyphs: a glyph keeps only what differs from glyph to glyph in
// text. Its source and its offsets are kept by its run (GlyphRun::glyph_span and rise).
struct Glyph {
    layout::Em advance_x;
    // The byte offset of the glyph's text into its source's.
    std::uint16_t span_offset = 0;
    // The glyph's bytes within the run's text, start and end.
    std::uint16_t text_start = 0;
    std::uint16_t text_end = 0;
    std::uint16_t glyph_index = 0;

    friend bool operator==(const Glyph&, const Glyph&) = default;
};
static_assert(sizeof(Glyph) == 16);

// A glyph's offsets from where the pen stands and its vertical advance, in em: none but in
// math and in justified CJK text. The vertical ones are at the precision a PDF draws glyphs
// with, and nothing measures with them.
struct GlyphRise {
    layout::Em offset_x;
    float advance_y = 0;
    float offset_y = 0;

    friend bool operator==(const GlyphRise&, const GlyphRise&) = default;
};

// The stroke of a run's glyphs, if any, held apart from the run: text is seldom stroked,
// and a book lays out a run for every word. Copies share the stroke, which never changes.
class RunStroke {
public:
    RunStroke() = default;
    RunStroke(std::nullopt_t) noexcept {}  // NOLINT(google-explicit-constructor)
    RunStroke(visualize::FixedStroke stroke)  // NOLINT(google-explicit-constructor)
        : m_stroke(std::make_shared<const visualize::FixedStroke>(std::move(stroke)))
    {
    }
    RunStroke(std::optional<visualize::FixedStroke> stroke)  // NOLINT(google-explicit-constructor)
    {
        if (stroke)
            m_stroke = std::make_shared<const visualize::FixedStroke>(std::move(*stroke));
    }

    [[nodiscard]] bool has_value() const noexcept { return m_stroke != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    [[nodiscard]] const visualize::FixedStroke& operator*() const noexcept { return *m_stroke; }
    [[nodiscard]] const visualize::FixedStroke* operator->() const noexcept { return m_stroke.get(); }

    friend bool operator==(const RunStroke& a, const RunStroke& b) noexcept
    {
        return a.m_stroke == b.m_stroke || (a && b && *a == *b);
    }

private:
    std::shared_ptr<const visualize::FixedStroke> m_stroke;
};

struct GlyphRun {
    Font font;
    layout::AbsLength size;
    visualize::Paint fill;
    RunStroke stroke;
    Lang lang = Lang::english;
    std::optional<Region> region;
    foundations::Str text;
    std::vector<Glyph> glyphs;
    // The source of every glyph, unless `spans` holds one for each: the glyphs of a run
    // seldom come from more than one.
    syntax::Span span = syntax::Span::detached();
    std::vector<syntax::Span> spans;
    // The rises of the first glyphs, by index; every glyph past them has none. Empty but
    // in math and in justified CJK text.
    std::vector<GlyphRise> rises;

    [[nodiscard]] GlyphRise rise(std::size_t i) const noexcept { return i < rises.size() ? rises[i] : GlyphRise{}; }
    [[nodiscard]] syntax::Span glyph_span(std::size_t i) const noexcept { return spans.empty() ? span : spans[i]; }
};

// The sum of the glyphs' horizontal advances at the run's size.
[[nodiscard]] layout::AbsLength glyph_run_width(const GlyphRun& run) noexcept;

void hash_glyph_run(platform::memo::SipHasher& hasher, const GlyphRun& run);
// "Text(\"abc\")": the run's text, quoted.
[[nodiscard]] std::string debug_glyph_run(const GlyphRun& run);

} // namespace tessary::text

namespace tessary::layout {

template <>
struct FrameItemPayload<text::GlyphRun> {
    static constexpr FrameItemKind kind = FrameItemKind::Text;
    static void hash(platform::memo::SipHasher& hasher, const text::GlyphRun& run) { text::hash_glyph_run(hasher, run); }
    static void debug(std::string& out, const text::GlyphRun& run) { out += text::debug_glyph_run(run); }
};

} // namespace tessary::layout
