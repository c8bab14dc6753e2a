// math_world.hpp - the world the math tests lay out in: Latin Modern Math (filed under
// "new computer modern math"), Linux Libertine and DejaVu Sans Mono (a text font without
// MATH), loaded once; an engine context over it with a sink of its own.
#pragma once

#include "font_file.hpp"
#include "style_chains.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_host.hpp"
#include "tessary/text/font_index.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace math_testing {

namespace fnd = tessary::foundations;
namespace text = tessary::text;
using Chains = tessary::layout::inline_::testing::Chains;

inline constexpr const char* latin_modern_math = "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf";
inline constexpr const char* libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
// A text font without a MATH table.
inline constexpr const char* dejavu_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

using tessary::layout::inline_::load_font_file;

// A world of the given faces, in this order in the book.
class MathWorld final : public fnd::World, public text::FontHost {
public:
    using Files = std::vector<std::pair<const char*, const char*>>;
    // Latin Modern Math (0), Linux Libertine (1), DejaVu Sans Mono (2).
    static Files both()
    {
        return {{latin_modern_math, "fonts-lmodern"},
                {libertine, "fonts-linuxlibertine"},
                {dejavu_mono, "fonts-dejavu-core"}};
    }

    explicit MathWorld(const Files& files = both())
    {
        for (const auto& [path, package] : files) {
            auto font = load_font_file(path, package);
            if (!font)
                continue;
            auto description = text::describe_font_data(font->data().view(), 0);
            if (!description) {
                ADD_FAILURE() << path << " cannot be described";
                continue;
            }
            m_book.push(std::move(*description));
            m_fonts.push_back(std::move(*font));
        }
    }
    [[nodiscard]] std::expected<fnd::Bytes, tessary::diag::FileError> file(tessary::syntax::FileId) const override
    {
        return std::unexpected(tessary::diag::FileError::not_found(""));
    }
    [[nodiscard]] const text::FontIndex* font_book_or_none() const noexcept override { return &m_book; }
    [[nodiscard]] const text::FontIndex& font_book() const override { return m_book; }
    [[nodiscard]] std::optional<text::Font> font(text::FontId id) const override
    {
        if (id.index >= m_fonts.size())
            return std::nullopt;
        return m_fonts[id.index];
    }
    [[nodiscard]] const text::Font& at(std::size_t i) const { return m_fonts.at(i); }

private:
    text::FontIndex m_book;
    std::vector<text::Font> m_fonts;
};

// The world of the three faces, loaded once for the whole test binary.
inline const MathWorld& shared_world()
{
    static const MathWorld world;
    return world;
}

struct MathEngine {
    const MathWorld& world;
    fnd::Sink sink;
    tessary::diag::RecursionTrack route;
    fnd::EngineContext context{sink, route};
    explicit MathEngine(const MathWorld& w = shared_world()) : world(w) { context.world = &world; }
    MathEngine(const MathEngine&) = delete;
};

// An engine that can realize and lay out content, with a locator of its own.
struct RoutedEngine {
    MathEngine engine;
    fnd::Routines routines;
    tessary::introspection::LocationSplitter locator{tessary::introspection::LocationSource{}};
    RoutedEngine()
    {
        tessary::realize::realize_install(routines);
        tessary::layout::flow::install_flow_layout(routines);
        // As building the library does: text inside math scripts is set at their size.
        tessary::math::install_equation_script_sizing();
        engine.context.routines = &routines;
    }
};

inline void font_list(fnd::Styles& s, std::vector<text::FontFamily> families, bool fallback)
{
    fnd::set_field<fnd::TextElem, "font">(s, text::FontList{std::move(families)});
    fnd::set_field<fnd::TextElem, "fallback">(s, fallback);
}

// The messages of the sink's warnings, one a line, hints after "hint: ".
inline std::string warning_lines(const fnd::Sink& sink)
{
    std::string out;
    for (const auto& w : sink.warnings()) {
        out += std::string(w.message.view()) + "\n";
        for (const auto& h : w.hints)
            out += "  hint: " + std::string(h.view()) + "\n";
    }
    return out;
}

// A routed engine with the layout state of one equation in Latin Modern Math, in a
// region of 300 pt square.
struct MathStateRun : RoutedEngine {
    tessary::layout::math::MathLayoutState state{{engine.world.at(0)}, {}, {}, engine.context, locator};
    MathStateRun() { state.region.size = {tessary::layout::AbsLength::pt(300), tessary::layout::AbsLength::pt(300)}; }
};

} // namespace math_testing
