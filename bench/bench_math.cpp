// bench_math.cpp - equations laid out per second: a generated set of display and inline
// equations of letters, digits, operators and relations (some over several lines), and
// of operator names and words between letters, in
// Latin Modern Math (Debian's fonts-lmodern; a missing file skips the benchmark naming
// its package). The font is loaded before timing starts; the glyph caches fill in the
// first iteration, as they do in a document.
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/math/equation_fields.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/font_host.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fnd = tessary::foundations;
namespace text = tessary::text;
namespace math = tessary::layout::math;
using tessary::layout::AbsLength;

constexpr const char* math_font_path = "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf";

class MathBenchWorld final : public fnd::World, public text::FontHost {
public:
    MathBenchWorld()
    {
        std::ifstream in(math_font_path, std::ios::binary);
        if (!in) {
            missing = std::string(math_font_path) + " is missing: install the Debian package fonts-lmodern";
            return;
        }
        std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
        auto description = text::describe_font_data(data, 0);
        auto font = text::Font::load(fnd::Bytes::from_vector(std::move(data)), 0);
        if (!description || !font) {
            missing = std::string(math_font_path) + " cannot be read";
            return;
        }
        m_book.push(std::move(*description));
        m_font = std::move(*font);
    }
    [[nodiscard]] std::expected<fnd::Bytes, tessary::diag::FileError> file(tessary::syntax::FileId) const override
    {
        return std::unexpected(tessary::diag::FileError::not_found(""));
    }
    [[nodiscard]] const text::FontIndex* font_book_or_none() const noexcept override { return &m_book; }
    [[nodiscard]] const text::FontIndex& font_book() const override { return m_book; }
    [[nodiscard]] std::optional<text::Font> font(text::FontId id) const override
    {
        return id.index == 0 ? m_font : std::nullopt;
    }
    std::string missing;

private:
    text::FontIndex m_book;
    std::optional<text::Font> m_font;
};

// Equations of 10 to 40 symbols: operands between binary operators and relations, a
// line break now and then.
std::vector<fnd::Content> generated_equations(std::size_t count, bool block)
{
    std::mt19937 random(77);
    const char* operands[] = {"a", "b", "x", "y", "n", "2", "\u03B1", "\u03C0", "(", ")"};
    const char* operators[] = {"+", "-", "=", "<", "\u2264", "\u00B7", "\u2192"};
    std::vector<fnd::Content> out;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<fnd::Content> items;
        const std::size_t length = 10 + random() % 31;
        for (std::size_t k = 0; k < length; ++k) {
            const char* s = k % 2 == 0 ? operands[random() % std::size(operands)] : operators[random() % std::size(operators)];
            items.push_back(fnd::content_symbol(fnd::Str(s)));
            if (block && k % 2 == 1 && random() % 12 == 0)
                items.push_back(text::shared_linebreak());
        }
        out.push_back(math::make_equation(block, fnd::content_sequence(std::move(items))));
    }
    return out;
}

// Display equations of operator names and quoted words between letters: the text of math,
// set through the paragraph layout, "sin" and "for all" again and again as in a book.
std::vector<fnd::Content> generated_text_equations(std::size_t count)
{
    std::mt19937 random(78);
    const char* words[] = {"sin", "cos", "log", "lim", "max", "for all", "if", "otherwise"};
    const char* letters[] = {"x", "y", "n", "\u03B8"};
    std::vector<fnd::Content> out;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<fnd::Content> items;
        for (std::size_t k = 0; k < 6; ++k) {
            items.push_back(fnd::content_text(fnd::Str(words[random() % std::size(words)])));
            items.push_back(fnd::content_symbol(fnd::Str(letters[random() % std::size(letters)])));
            items.push_back(fnd::content_symbol(fnd::Str("+")));
        }
        out.push_back(math::make_equation(true, fnd::content_sequence(std::move(items))));
    }
    return out;
}

void bench_equations(benchmark::State& state)
{
    static const MathBenchWorld world;
    if (!world.missing.empty()) {
        state.SkipWithError(world.missing.c_str());
        return;
    }
    const bool block = state.range(0) >= 1;
    const std::vector<fnd::Content> equations =
        state.range(0) == 2 ? generated_text_equations(200) : generated_equations(200, block);
    fnd::Routines routines;
    tessary::realize::realize_install(routines);
    tessary::layout::flow::install_flow_layout(routines);
    fnd::Styles list;
    fnd::set_field<fnd::TextElem, "font">(list, text::FontList{{text::font_family_new("new computer modern math")}});
    const fnd::StyleChain outside;
    const fnd::StyleChain styles = outside.chain(list);
    tessary::layout::LayoutRegions regions;
    regions.size = {AbsLength::pt(400), AbsLength::pt(600)};
    regions.full = regions.size.y;
    for (auto _ : state) {
        for (const fnd::Content& equation : equations) {
            fnd::Sink sink;
            tessary::diag::RecursionTrack route;
            fnd::EngineContext engine{sink, route};
            engine.world = &world;
            engine.routines = &routines;
            tessary::introspection::LocationSplitter locator{tessary::introspection::LocationSource{}};
            if (block) {
                auto out = math::layout_equation_block(equation, engine, locator, styles, regions);
                benchmark::DoNotOptimize(out);
            } else {
                auto out = math::layout_equation_inline(equation, engine, locator, styles, regions.size);
                benchmark::DoNotOptimize(out);
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * equations.size()));
    state.SetLabel(state.range(0) == 2 ? "display equations of text" : block ? "display equations" : "inline equations");
}

} // namespace

// Argument 0: inline equations, 1: display equations, 2: display equations of operator
// names and words; items per second are equations.
BENCHMARK(bench_equations)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
