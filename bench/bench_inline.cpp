// bench_inline.cpp - the time to lay out generated paragraphs with each line breaker.
//
// Four sets: justified English with hyphenation, English with Hebrew words, Chinese, and
// one long English paragraph at an unbounded width (lines only at its forced breaks).
// Argument 0 breaks first fit, 1 total fit. The fonts come from Debian's font packages
// (fonts-linuxlibertine, fonts-dejavu-core, fonts-wqy-microhei); a missing one skips the
// benchmark naming its package. Pattern sets, segmenters and fonts are loaded before
// timing starts.
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/layout/inline/layout_inline.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fnd = tessary::foundations;
namespace text = tessary::text;
using namespace tessary::layout;
using namespace tessary::layout::inline_;

struct FontFile {
    const char* path;
    const char* package;
};
constexpr FontFile font_files[] = {
    {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf", "fonts-linuxlibertine"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "fonts-wqy-microhei"},
};

// A world that lends its fonts to layout.
class BenchWorld final : public fnd::World, public FontHost {
public:
    // Loading stops at the first font that fails and leaves the reason in `missing`; the world
    // then holds only the fonts before it, so `missing` has to be checked before layout uses them.
    BenchWorld()
    {
        for (const FontFile& f : font_files) {
            std::ifstream in(f.path, std::ios::binary);
            if (!in) {
                missing = std::string(f.path) + " is missing: install the Debian package " + f.package;
                return;
            }
            std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
            // The description is read from the bytes before the next statement moves them into the
            // font. Both calls take face 0, which matters for the .ttc, a collection of faces.
            auto description = text::describe_font_data(data, 0);
            auto font = text::Font::load(fnd::Bytes::from_vector(std::move(data)), 0);
            if (!description || !font) {
                missing = std::string(f.path) + " cannot be read";
                return;
            }
            // The two lists grow together, and the failure returns come before either push, so an
            // index in the book is also the index of its font in m_fonts, as font() expects.
            m_book.push(std::move(*description));
            m_fonts.push_back(std::move(*font));
        }
    }
    [[nodiscard]] std::expected<fnd::Bytes, tessary::diag::FileError> file(tessary::syntax::FileId) const override
    {
        return std::unexpected(tessary::diag::FileError::not_found("none"));
    }
    [[nodiscard]] const text::FontIndex& font_book() const override { return m_book; }
    [[nodiscard]] std::optional<text::Font> font(text::FontId id) const override
    {
        if (id.index >= m_fonts.size())
            return std::nullopt;
        return m_fonts[id.index];
    }

    std::optional<std::string> missing;

private:
    text::FontIndex m_book;
    std::vector<text::Font> m_fonts;
};

// The fonts are read on the first call and then shared by all the benchmarks of the process.
const BenchWorld& world()
{
    static const BenchWorld w;
    return w;
}

// Words drawn with a fixed seed, joined by `separator`, up to `bytes`.
std::string generated(const std::vector<std::string>& words, const std::string& separator, std::size_t bytes)
{
    // The fixed seed gives both breakers the same text. The standard fixes the engine's numbers
    // but not the distribution's, so another standard library may draw other words.
    std::mt19937 random(11);
    // The bounds are inclusive, hence the - 1; `words` must not be empty, or the upper bound would
    // wrap around.
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string out;
    // Whole words are added until the size is reached, so no character is cut and the text may run
    // over: at 1499 of 1500 bytes, a space and "responsibility" make it 1514.
    while (out.size() < bytes) {
        if (!out.empty())
            out += separator;
        out += words[pick(random)];
    }
    return out;
}

struct Paragraph {
    std::string text;
    std::string lang;
    bool justify = false;
    double width = 0;  // pt
};

void run(benchmark::State& state, const Paragraph& paragraph)
{
    const BenchWorld& fonts = world();
    if (fonts.missing) {
        state.SkipWithError(fonts.missing->c_str());
        return;
    }
    fnd::Styles list;
    fnd::set_field<fnd::TextElem, "font">(
        list, text::FontList{{text::font_family_new("linux libertine o"), text::font_family_new("dejavu sans"),
                              text::font_family_new("wenquanyi micro hei")}});
    // Without fallback, a character is looked for only in the three families named above.
    fnd::set_field<fnd::TextElem, "fallback">(list, false);
    // The result is dereferenced unchecked, so `lang` has to be a code that from_code accepts.
    fnd::set_field<fnd::TextElem, "lang">(list, *text::Lang::from_code(paragraph.lang));
    const fnd::StyleChain styles(list);
    const std::vector<InlineChild> children{{fnd::content_text(fnd::Str(paragraph.text)), styles}};

    fnd::Routines routines;
    install_layout_stub(routines);
    fnd::Sink sink;
    tessary::diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route, &fonts, &routines};
    ParagraphProperties properties;
    properties.justify = paragraph.justify;
    properties.linebreaks = state.range(0) == 0 ? Linebreaks::Simple : Linebreaks::Optimized;
    const Size region{AbsLength::pt(paragraph.width), AbsLength::pt(800)};

    std::size_t lines = 0;
    for (auto _ : state) {
        // Each pass gets a new locator, so that every layout starts from the same state.
        tessary::introspection::LocationSplitter locator(tessary::introspection::LocationSource{});
        auto fragment =
            layout_inline_steps(engine, children, locator, styles, region, false, ParagraphPosition::Opening, properties);
        if (!fragment) {
            state.SkipWithError("the paragraph failed to lay out");
            return;
        }
        // The fragment has one frame for each line; the count of the last pass is reported after
        // the loop, where it shows how the two breakers differ.
        lines = fragment->frames.size();
        benchmark::DoNotOptimize(fragment);
    }
    // These are UTF-8 bytes, not characters: the Chinese text takes three bytes a character, so
    // its 1500 bytes are about 500 characters, and its rate does not compare directly with the
    // English one.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * paragraph.text.size()));
    state.counters["lines"] = static_cast<double>(lines);
}

const std::vector<std::string> english = {
    "hyphenation", "typesetting", "manuscript", "paragraph", "extraordinary", "a", "of", "the", "writer's",
    "chapter", "well-known", "international", "responsibility", "quietly", "and", "between", "lines"};

void justified_latin(benchmark::State& state)
{
    // The library may call this function several times to settle the number of iterations, and
    // calls it for both arguments; the static keeps one text for all of them.
    static const Paragraph p{generated(english, " ", 1500), "en", true, 300};
    run(state, p);
}

void mixed_rtl(benchmark::State& state)
{
    // Four of the ten words are Hebrew, so the direction changes often within a line, while the
    // paragraph's language stays English.
    static const Paragraph p{
        generated({"the", "writer", "\u05E1\u05E4\u05E8", "\u05E4\u05E8\u05E7", "chapter", "\u05E9\u05DC\u05D5\u05DD",
                   "of", "a", "manuscript", "\u05DE\u05D9\u05DC\u05D4"},
                  " ", 1500),
        "en", false, 300};
    run(state, p);
}

void chinese(benchmark::State& state)
{
    // With an empty separator there are no spaces to break at, so breaks fall between characters;
    // the full stop, the comma and the bracketed word add places where a line may not begin or
    // end.
    static const Paragraph p{generated({"\u5B57", "\u6F22", "\u8A9E", "\u6587", "\u66F8", "\u3002", "\uFF0C",
                                        "\u300C\u672C\u300D", "\u884C", "\u9801"},
                                       "", 1500),
                             "zh", true, 300};
    run(state, p);
}

void long_unbounded(benchmark::State& state)
{
    // No line can be too wide here, and the generated text holds no newline, so the time is that
    // of handling 20000 bytes in one piece, about 13 times the other texts.
    static const Paragraph p{generated(english, " ", 20000), "en", false, std::numeric_limits<double>::infinity()};
    run(state, p);
}

BENCHMARK(justified_latin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(mixed_rtl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(chinese)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(long_unbounded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
