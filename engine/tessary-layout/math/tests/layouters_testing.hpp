// layouters_testing.hpp - what the tests of the math element layouters share: content of
// letters and symbols, chains in the math font at a math size, Latin Modern Math's MATH
// constants read through HarfBuzz, one element laid out into a fresh state, and the
// lines a frame draws.
#pragma once

#include "math_world.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/geometry/transform.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/visualize/shape.hpp"

#include <hb-ot.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace math_testing {

namespace lm = tessary::layout::math;
namespace tmath = tessary::math;
using tessary::layout::AbsLength;

inline fnd::Content sym(std::string_view text) { return fnd::content_symbol(fnd::Str(std::string(text))); }

// One symbol per character of ASCII text.
inline fnd::Content letters(std::string_view text)
{
    std::vector<fnd::Content> out;
    for (const char c : text)
        out.push_back(sym(std::string(1, c)));
    return out.size() == 1 ? out.front() : fnd::content_sequence(std::move(out));
}

// The math font alone, at 11pt (the default), in the given math size.
inline std::function<void(fnd::Styles&)> math_size(tmath::MathSize size)
{
    return [size](fnd::Styles& s) {
        font_list(s, {text::font_family_new("new computer modern math")}, false);
        s.push(tmath::equation_size_property(size));
    };
}

inline constexpr double text_size_raw = 11.0 * 127.0;

// A MATH constant of Latin Modern Math in raw units at a font size.
inline double lm_math_constant(hb_ot_math_constant_t constant, double size_raw = text_size_raw)
{
    const text::Font& font = shared_world().at(0);
    return hb_ot_math_get_constant(font.hb_font(), constant) / static_cast<double>(font.units_per_em()) * size_raw;
}

// One element laid out into a state of its own.
struct LaidOut {
    std::unique_ptr<MathStateRun> run = std::make_unique<MathStateRun>();
    tessary::diag::SourceResult<void> result;
    [[nodiscard]] const std::vector<lm::MathPiece>& pieces() const { return run->state.pieces; }
    [[nodiscard]] std::string warnings() const { return warning_lines(run->engine.sink); }
    [[nodiscard]] std::string error() const
    {
        return result ? std::string() : std::string(result.error().front().message.view());
    }
};

inline LaidOut lay_out(const fnd::Content& element, const fnd::StyleChain& styles)
{
    LaidOut out;
    out.result = lm::layout_math_element(element, out.run->state, styles);
    return out;
}

// Content laid out as math into one piece, as a layouter lays out its parts.
inline LaidOut lay_out_piece(const fnd::Content& content, const fnd::StyleChain& styles)
{
    LaidOut out;
    auto piece = lm::layout_math_piece(out.run->state, content, styles);
    if (piece)
        out.run->state.pieces.push_back(std::move(*piece));
    else
        out.result = std::unexpected(std::move(piece).error());
    return out;
}

// A line a frame draws, at its place in the frame (nested frames moved by their
// positions), and the transform of the group that holds it.
struct DrawnLine {
    tessary::layout::Point at;
    tessary::layout::Point to;
    tessary::visualize::FixedStroke stroke;
    tessary::layout::Transform transform;
};

inline void collect_lines(const tessary::layout::Frame& frame, tessary::layout::Point origin,
                          const tessary::layout::Transform& transform, std::vector<DrawnLine>& out)
{
    for (const auto& entry : frame.entries()) {
        const tessary::layout::Point at{origin.x + entry.position.x, origin.y + entry.position.y};
        if (const auto* group = entry.item.as_group()) {
            collect_lines(group->frame, at, group->transform, out);
            continue;
        }
        const auto* shape = entry.item.as<tessary::visualize::Shape>();
        if (shape == nullptr)
            continue;
        const auto* line = std::get_if<tessary::visualize::LineGeometry>(&shape->geometry);
        if (line != nullptr && shape->stroke)
            out.push_back(DrawnLine{at, line->to, *shape->stroke, transform});
    }
}

inline std::vector<DrawnLine> frame_lines(const tessary::layout::Frame& frame)
{
    std::vector<DrawnLine> out;
    collect_lines(frame, {}, tessary::layout::Transform{}, out);
    return out;
}

// The glyph runs a frame draws, at their places (nested frames moved by their positions).
struct DrawnRun {
    tessary::layout::Point at;
    const text::GlyphRun* run;
    [[nodiscard]] double width() const
    {
        double em = 0;
        for (const auto& g : run->glyphs)
            em += g.advance_x.get();
        return em * run->size.to_raw();
    }
};

inline void collect_runs(const tessary::layout::Frame& frame, tessary::layout::Point origin, std::vector<DrawnRun>& out)
{
    for (const auto& entry : frame.entries()) {
        const tessary::layout::Point at{origin.x + entry.position.x, origin.y + entry.position.y};
        if (const auto* group = entry.item.as_group())
            collect_runs(group->frame, at, out);
        else if (const auto* run = entry.item.as<text::GlyphRun>())
            out.push_back(DrawnRun{at, run});
    }
}

inline std::vector<DrawnRun> frame_runs(const tessary::layout::Frame& frame)
{
    std::vector<DrawnRun> out;
    collect_runs(frame, {}, out);
    return out;
}

} // namespace math_testing
