// math_layouters.hpp - what the tests of the math layouters share: Latin Modern Math's
// MATH constants read straight from HarfBuzz, one element laid out alone in a size, and
// the glyph runs and rules of a frame at their places.
#pragma once

#include "math_world.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/visualize/shape.hpp"

#include <hb-ot.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace math_testing {

namespace lm = tessary::layout::math;
namespace tmath = tessary::math;

// A MATH constant of Latin Modern Math in points at a font size; percentages as they are.
inline double lm_pt(hb_ot_math_constant_t constant, double size_pt)
{
    const text::Font& font = shared_world().at(0);
    return hb_ot_math_get_constant(font.hb_font(), constant) / static_cast<double>(font.units_per_em()) * size_pt;
}

inline double lm_percent(hb_ot_math_constant_t constant)
{
    return hb_ot_math_get_constant(shared_world().at(0).hb_font(), constant);
}

// The text size the tests lay out at, and its script sizes in Latin Modern Math.
inline constexpr double text_pt = 11.0;
inline double script_pt() { return text_pt * lm_percent(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0; }

// Styles in Latin Modern Math at a math size (and cramped when asked).
inline const fnd::StyleChain& math_styles(Chains& chains, tmath::MathSize size, bool cramped = false)
{
    return chains.make([&](fnd::Styles& s) {
        font_list(s, {text::font_family_new("new computer modern math")}, false);
        s.push(tmath::equation_size_property(size));
        if (cramped)
            s.push(tmath::equation_cramped_property(true));
    });
}

// A symbol per UTF-8 character of the text, in a sequence when there are several.
inline fnd::Content symbols(std::string_view text)
{
    std::vector<fnd::Content> items;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        items.push_back(fnd::content_symbol(fnd::Str(std::string(text.substr(at, len)))));
        at += len;
    }
    return fnd::content_sequence(std::move(items));
}

// The one piece that laying out the element appends.
inline const lm::MathPiece& laid_out(MathStateRun& run, const fnd::Content& element, const fnd::StyleChain& styles)
{
    const auto done = lm::layout_math_element(element, run.state, styles);
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error().front().message.str());
    EXPECT_EQ(run.state.pieces.size(), 1U);
    return run.state.pieces.at(0);
}

// Any content as one piece, as a layouter lays out its parts.
inline lm::MathPiece piece_of(MathStateRun& run, const fnd::Content& content, const fnd::StyleChain& styles)
{
    auto piece = lm::layout_math_piece(run.state, content, styles);
    EXPECT_TRUE(piece.has_value());
    return piece ? std::move(*piece) : lm::MathPiece(lm::SpacePiece{});
}

inline const tessary::layout::Frame& frame_of(const lm::MathPiece& piece)
{
    const auto* frame = piece.as<lm::FramePiece>();
    EXPECT_NE(frame, nullptr);
    static const tessary::layout::Frame empty;
    return frame ? frame->frame : empty;
}

// A glyph run at the origin of its baseline, in points from the frame's top left.
struct PlacedRun {
    std::string text;
    double x;
    double y;
    double size;    // font size
    double width;   // advances
    double ascent;  // of the run's glyphs' boxes
    double height;
};
struct PlacedRule {
    double x;
    double y;
    double length;
    double thickness;
};
struct FrameContent {
    std::vector<PlacedRun> runs;
    std::vector<PlacedRule> rules;
    // The first run of the text; fails the test when there is none.
    [[nodiscard]] const PlacedRun& run(std::string_view text) const
    {
        for (const PlacedRun& r : runs)
            if (r.text == text)
                return r;
        ADD_FAILURE() << "no run of " << text;
        static const PlacedRun none{};
        return none;
    }
};

inline void collect_frame(const tessary::layout::Frame& frame, double x, double y, FrameContent& out)
{
    for (const tessary::layout::FrameEntry& entry : frame.entries()) {
        const double ex = x + entry.position.x.to_pt();
        const double ey = y + entry.position.y.to_pt();
        if (const auto* group = entry.item.as_group()) {
            collect_frame(group->frame, ex, ey, out);
        } else if (const auto* run = entry.item.as<text::GlyphRun>()) {
            double advance = 0, ascent = 0, descent = 0;
            const double upem = run->font.units_per_em();
            for (const text::Glyph& g : run->glyphs) {
                advance += g.advance_x.get();
                if (const auto box = run->font.glyph_box(g.glyph_index)) {
                    ascent = std::max(ascent, box->y_max / upem);
                    descent = std::max(descent, -box->y_min / upem);
                }
            }
            const double size = run->size.to_pt();
            out.runs.push_back({std::string(run->text.view()), ex, ey, size, advance * size, ascent * size,
                                (ascent + descent) * size});
        } else if (const auto* shape = entry.item.as<tessary::visualize::Shape>()) {
            if (const auto* line = std::get_if<tessary::visualize::LineGeometry>(&shape->geometry))
                out.rules.push_back({ex, ey, line->to.x.to_pt(), shape->stroke ? shape->stroke->thickness.to_pt() : 0});
        }
    }
}

inline FrameContent frame_content(const tessary::layout::Frame& frame)
{
    FrameContent out;
    collect_frame(frame, 0, 0, out);
    return out;
}

// Math italic letters as the glyph runs hold them.
inline constexpr const char* italic_x = "\U0001D465";
inline constexpr const char* italic_f = "\U0001D453";

} // namespace math_testing
