// shaped_text_test.cpp - cutting shaped text, slicing without copies, measuring it and
// building its frame with justification.
#include "tessary/layout/inline/shaped_text.hpp"

#include "tessary/layout/inline/decoration.hpp"

#include "tessary/foundations/values/graphemes.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "paragraph_fixture.hpp"

#include <gtest/gtest.h>

namespace tessary::layout::inline_ {
namespace {

using namespace testing;

const text::GlyphRun& only_run(const Frame& frame)
{
    const text::GlyphRun* run = nullptr;
    for (const FrameEntry& e : frame.entries())
        if (const auto* r = e.item.as<text::GlyphRun>()) {
            EXPECT_EQ(run, nullptr) << "more than one run";
            run = r;
        }
    EXPECT_NE(run, nullptr);
    return *run;
}

TEST(ShapedText, CutPositions)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const ShapingResult abc = shape_text_piece(fonts(), "abc", 10, lib, Direction::Ltr, {});
    const ShapingResult hebrew = shape_text_piece(fonts(), "\u05D0\u05D1", 0, lib, Direction::Rtl, {});
    const ShapingResult fit = shape_text_piece(fonts(), "fit", 0, lib, Direction::Ltr, {});
    ASSERT_EQ(fit.glyphs.size(), 2u) << "Libertine joins f and i";
    // Glyphs far from one a byte: three-byte characters, then ASCII, and the other way.
    const ShapingResult wide_first = shape_text_piece(fonts(), "\u20AC\u20AC\u20AC\u20AC\u20AC\u20ACabcdef", 0, lib,
                                                      Direction::Ltr, {});
    const ShapingResult wide_last = shape_text_piece(fonts(), "abcdef\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC", 0, lib,
                                                     Direction::Ltr, {});
    const ShapingResult hebrew_wide = shape_text_piece(fonts(), "\u05D0\u05D1\u05D2\u05D3 abcdef", 0, lib,
                                                       Direction::Rtl, {});
    // A line feed without a glyph of its own: "a" and "b" around it.
    ShapingResult newline = shape_text_piece(fonts(), "ab", 0, lib, Direction::Ltr, {});
    newline.text = "a\nb";
    newline.glyphs.all_mut()[1].cluster_start = 2;
    newline.glyphs.all_mut()[1].cluster_end = 3;

    const struct {
        const char* name;
        const ShapingResult& shaped;
        std::size_t offset;
        GlyphCut expected;
    } cases[] = {
        {"LTR at its first byte", abc, 10, {true, 0}},
        {"LTR at its end", abc, 13, {true, 3}},
        {"LTR between letters", abc, 11, {true, 1}},
        {"RTL at its end", hebrew, 4, {true, 0}},
        {"RTL at its first byte", hebrew, 0, {true, 2}},
        {"RTL between letters", hebrew, 2, {true, 1}},
        {"inside a ligature", fit, 1, {false, 1}},
        {"after a line feed's gap", newline, 1, {true, 1}},
        {"ASCII after wide characters", wide_first, 18, {true, 6}},
        {"ASCII after wide characters, further", wide_first, 22, {true, 10}},
        {"among wide characters", wide_first, 3, {true, 1}},
        {"wide characters after ASCII", wide_last, 6, {true, 6}},
        {"wide characters after ASCII, further", wide_last, 21, {true, 11}},
        {"RTL among wide characters", hebrew_wide, 4, {true, 9}},
        {"RTL in ASCII after wide characters", hebrew_wide, 11, {true, 4}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(glyph_index_at_offset(t.shaped, t.offset), t.expected);
    }
}

TEST(ShapedText, SlicesBorrowWhereSafeAndReshapeElsewhere)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const ShapingResult words = shape_text_piece(fonts(), "abc def", 0, lib, Direction::Ltr, {});
    const ShapingResult tail = reshape_sub_range(words, fonts(), {}, 4, 7);
    EXPECT_TRUE(tail.glyphs.shares_store_with(words.glyphs)) << "no glyph copied";
    EXPECT_EQ(tail.text, "def");
    EXPECT_EQ(tail.start_offset, 4u);
    ASSERT_EQ(tail.glyphs.size(), 3u);
    EXPECT_EQ(tail.glyphs[0].cluster_start, 4u);

    const ShapingResult fit = shape_text_piece(fonts(), "fit", 0, lib, Direction::Ltr, {});
    const ShapingResult it = reshape_sub_range(fit, fonts(), {}, 1, 3);
    EXPECT_FALSE(it.glyphs.shares_store_with(fit.glyphs)) << "a cut inside the ligature shapes again";
    EXPECT_EQ(it.glyphs.size(), 2u);

    const ShapingResult hebrew = shape_text_piece(fonts(), "\u05D0\u05D1\u05D2", 0, lib, Direction::Rtl, {});
    const ShapingResult first = reshape_sub_range(hebrew, fonts(), {}, 0, 2);
    ASSERT_EQ(first.glyphs.size(), 1u);
    EXPECT_EQ(first.glyphs[0].cluster_start, 0u);

    EXPECT_THROW(static_cast<void>(reshape_sub_range(words, fonts(), {}, 5, 9)), utils::InternalFault);
}

// Lines that end or start where the shaper may not cut (inside a word, at a hyphenation
// point) are shaped from their parts: every cut of a paragraph must give the glyphs of the
// cut text shaped alone, in book faces with ligatures and kerning, also where a part
// cannot be shaped apart (tracking, a missing glyph, digits and quotes only).
TEST(ShapedText, AnyCutOfAParagraphShapesAsTheCutTextShapedAlone)
{
    static constexpr BundledFont book_faces[] = {
        bundled[0],
        {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", "fonts-ebgaramond"},
    };
    static const BundledFonts host(book_faces);
    Chains c;
    auto face = [&](const char* family, double tracking_em) -> const fnd::StyleChain& {
        return c.make([=](fnd::Styles& s) {
            fnd::set_field<fnd::TextElem, "font">(s, text::FontList{{text::font_family_new(family)}});
            fnd::set_field<fnd::TextElem, "fallback">(s, false);
            if (tracking_em != 0)
                fnd::set_field<fnd::TextElem, "tracking">(s, Length{AbsLength(), Em(tracking_em)});
        });
    };
    const struct {
        const char* name;
        const fnd::StyleChain& styles;
        std::string_view text;
    } cases[] = {
        {"Libertine", face("linux libertine o", 0), "Official flights: To Avignon, Tyrwhitt waffled, \u201cWe\u2019re affluent.\u201d Offices fit."},
        {"Garamond", face("eb garamond 12", 0), "Official flights: To Avignon, Tyrwhitt waffled, \u201cWe\u2019re affluent.\u201d Offices fit."},
        {"digits and quotes", face("eb garamond 12", 0), "AVA 1,234 \u201c\u201d 56 -- Ta fifty 7.89 AWAY"},
        {"a missing glyph", face("linux libertine o", 0), "Effie wrote \u732b office, affine"},
        {"tracking", face("eb garamond 12", 0.05), "Official flights To Avignon affluent"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const ShapingResult whole = shape_text_piece(host, t.text, 0, t.styles, Direction::Ltr, {});
        ASSERT_FALSE(whole.glyphs.empty());
        std::vector<std::size_t> boundaries;
        for (std::size_t i = 0; i <= t.text.size(); ++i)
            if (foundations::is_char_boundary(t.text, i))
                boundaries.push_back(i);
        std::size_t unsafe = 0;
        for (std::size_t b : boundaries)
            unsafe += glyph_index_at_offset(whole, b).safe ? 0 : 1;
        EXPECT_GT(unsafe, 3u) << "the text has cuts the shaper calls unsafe";
        // The parts shaped for one cut serve the next, as they do while a paragraph is broken.
        FragmentShapes fragments;
        for (std::size_t i = 0; i < boundaries.size(); ++i) {
            for (std::size_t j = i + 1; j < boundaries.size(); ++j) {
                const std::size_t start = boundaries[i], end = boundaries[j];
                const ShapingResult cut = reshape_sub_range(whole, host, {}, start, end, &fragments);
                // Where both cuts are safe, the whole text's glyphs (under tracking its last
                // glyph keeps the tracking it had there), else the text shaped alone.
                const GlyphCut left = glyph_index_at_offset(whole, start), right = glyph_index_at_offset(whole, end);
                ShapingResult alone =
                    shape_text_piece(host, t.text.substr(start, end - start), start, t.styles, Direction::Ltr, {});
                if (left.safe && right.safe)
                    alone.glyphs = whole.glyphs.slice_visible(left.index, right.index);
                ASSERT_EQ(cut.text, alone.text);
                ASSERT_EQ(cut.glyphs.size(), alone.glyphs.size()) << start << ".." << end;
                for (std::size_t k = 0; k < cut.glyphs.size(); ++k) {
                    const PositionedGlyph& a = cut.glyphs[k];
                    const PositionedGlyph& b = alone.glyphs[k];
                    SCOPED_TRACE(::testing::Message() << start << ".." << end << " glyph " << k);
                    ASSERT_EQ(a.glyph_index, b.glyph_index);
                    ASSERT_TRUE(text::font_eq(*a.font, *b.font));
                    ASSERT_EQ(a.advance, b.advance);
                    ASSERT_EQ(a.offset_x, b.offset_x);
                    ASSERT_EQ(a.offset_y, b.offset_y);
                    ASSERT_EQ(a.draw_size, b.draw_size);
                    ASSERT_EQ(a.cluster_start, b.cluster_start);
                    ASSERT_EQ(a.cluster_end, b.cluster_end);
                    ASSERT_EQ(a.first_char, b.first_char);
                    ASSERT_EQ(a.expands_on_justify, b.expands_on_justify);
                    ASSERT_EQ(a.slack.stretch_left, b.slack.stretch_left);
                    ASSERT_EQ(a.slack.stretch_right, b.slack.stretch_right);
                    ASSERT_EQ(a.slack.shrink_left, b.slack.shrink_left);
                    ASSERT_EQ(a.slack.shrink_right, b.slack.shrink_right);
                }
            }
        }
    }
}

TEST(ShapedText, Extent)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const TextExtent empty = measure_text_extent(shape_text_piece(fonts(), "", 0, lib, Direction::Ltr, {}), fonts());
    const TextExtent x = measure_text_extent(shape_text_piece(fonts(), "x", 0, lib, Direction::Ltr, {}), fonts());
    EXPECT_GT(empty.top.to_raw(), 0) << "measured with the family's font";
    EXPECT_NEAR(empty.top.to_raw(), x.top.to_raw(), 1e-9) << "both at the cap height";
    ShapingResult trimmed = shape_text_piece(fonts(), "x", 0, lib, Direction::Ltr, {});
    trimmed.glyphs.set_visible(1, 1);
    const TextExtent none = measure_text_extent(trimmed, fonts());
    EXPECT_EQ(none.top, AbsLength());
    EXPECT_EQ(none.bottom, AbsLength());
}

TEST(ShapedText, FrameWithJustification)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const std::vector<SpanEntry> spans{{3, syntax::Span::detached()}};

    // A trimmed trailing space is drawn with no advance and adds no width.
    ShapingResult spaced = shape_text_piece(fonts(), "ab ", 0, lib, Direction::Ltr, {});
    spaced.glyphs.set_visible(0, 2);
    const Frame trimmed = build_text_frame(spaced, fonts(), spans, 0, {});
    const text::GlyphRun& run = only_run(trimmed);
    ASSERT_EQ(run.glyphs.size(), 3u);
    EXPECT_EQ(run.glyphs[2].advance_x, Em());
    EXPECT_EQ(run.text.view(), "ab ");
    EXPECT_NEAR(trimmed.size().x.to_pt(), shaped_width(lib, "ab"), 1e-9);

    // Ratio -0.5 takes half the right shrink; extra space goes to glyphs that expand.
    ShapingResult ab = shape_text_piece(fonts(), "ab", 0, lib, Direction::Ltr, {});
    const double advance = ab.glyphs[0].advance;
    const double offset = ab.glyphs[0].offset_x;
    ab.glyphs.all_mut()[0].slack = GlyphSlack{0, 0, 0, 0.2};
    ab.glyphs.all_mut()[1].expands_on_justify = true;
    const Frame shrunk = build_text_frame(ab, fonts(), spans, -0.5, AbsLength::pt(1.1));
    const text::GlyphRun& glyphs = only_run(shrunk);
    EXPECT_NEAR(glyphs.glyphs[0].advance_x.get(), advance - 0.1, 1e-12);
    EXPECT_NEAR(glyphs.rise(0).offset_x.get(), offset, 1e-12);
    EXPECT_NEAR(glyphs.glyphs[1].advance_x.get(), ab.glyphs[1].advance + 0.1, 1e-12) << "1.1pt at 11pt";
    EXPECT_NEAR(shrunk.size().x.to_pt(), shaped_width(lib, "ab"), 1e-9) << "-0.1em and +0.1em";

    // A synthesized superscript is one run placed higher by its shift.
    const fnd::StyleChain& sup = c.make([](fnd::Styles& s) {
        libertine(s);
        fnd::set_field<fnd::TextElem, "#shift">(
            s, text::ShiftSettings{false, Em(0.5), Em(0.6), text::ScriptKind::Super});
    });
    const Frame plain = build_text_frame(shape_text_piece(fonts(), "ab", 0, lib, Direction::Ltr, {}), fonts(), spans,
                                         0, {});
    const Frame raised = build_text_frame(shape_text_piece(fonts(), "ab", 0, sup, Direction::Ltr, {}), fonts(), spans,
                                          0, {});
    ASSERT_EQ(raised.entries().size(), 1u);
    const double plain_y = plain.entries()[0].position.y.to_pt() - plain.baseline()->to_pt();
    const double raised_y = raised.entries()[0].position.y.to_pt() - raised.baseline()->to_pt();
    EXPECT_NEAR(plain_y - raised_y, 5.5, 1e-9) << "0.5em at 11pt";
}

// Each glyph names the source of its first byte: the span of the pair holding it and the
// offset within; glyphs of right-to-left text come in falling byte order.
// A glyph whose justified advance, offset or width is not finite draws with 0 for it and
// adds 0 to the frame's width; the other glyphs draw as they do without it. Each case puts
// one value that is not finite (or that overflows at the drawn size) on the second glyph of
// "ably", shrunk and stretched.
TEST(ShapedText, FrameValuesThatAreNotFiniteCountAsZero)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const std::vector<SpanEntry> spans{{4, syntax::Span::detached()}};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        void (*set)(PositionedGlyph&, double);
        double value;
        double ratio;
        bool advance_zero;  // whether the glyph's justified advance is not finite
        bool offset_zero;   // and its offset
    } cases[] = {
        {"stretch right infinite", [](PositionedGlyph& g, double v) { g.slack.stretch_right = v; }, inf, 0.5, true, false},
        {"shrink right infinite", [](PositionedGlyph& g, double v) { g.slack.shrink_right = v; }, inf, -0.5, true, false},
        {"shrink right infinite, stretched", [](PositionedGlyph& g, double v) { g.slack.shrink_right = v; }, inf, 0.5,
         false, false},
        {"stretch left NaN", [](PositionedGlyph& g, double v) { g.slack.stretch_left = v; }, nan, 0.5, true, true},
        {"shrink left NaN", [](PositionedGlyph& g, double v) { g.slack.shrink_left = v; }, nan, -0.5, true, true},
        {"offset infinite", [](PositionedGlyph& g, double v) { g.offset_x = v; }, -inf, 0.5, false, true},
        {"advance NaN", [](PositionedGlyph& g, double v) { g.advance = v; }, nan, -0.5, true, false},
        {"advance overflowing at its size", [](PositionedGlyph& g, double v) { g.advance = v; }, 1e308, 0.5, false,
         false},
    };
    ShapingResult plain = shape_text_piece(fonts(), "ably", 0, lib, Direction::Ltr, {});
    ASSERT_EQ(plain.glyphs.size(), 4u);
    for (PositionedGlyph& g : plain.glyphs.all_mut())
        g.slack = GlyphSlack{0.01, 0.02, 0.03, 0.04};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ShapingResult changed = plain;
        t.set(changed.glyphs.all_mut()[1], t.value);
        const Frame base_frame = build_text_frame(plain, fonts(), spans, t.ratio, AbsLength::pt(0.5));
        const Frame frame = build_text_frame(changed, fonts(), spans, t.ratio, AbsLength::pt(0.5));
        const text::GlyphRun& base = only_run(base_frame);
        const text::GlyphRun& run = only_run(frame);
        ASSERT_EQ(run.glyphs.size(), base.glyphs.size());
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            EXPECT_TRUE(std::isfinite(run.glyphs[i].advance_x.get())) << i;
            EXPECT_TRUE(std::isfinite(run.rise(i).offset_x.get())) << i;
            if (i != 1) {
                EXPECT_EQ(run.glyphs[i], base.glyphs[i]) << i;
                EXPECT_EQ(run.rise(i), base.rise(i)) << i;
            }
        }
        EXPECT_EQ(run.glyphs[1].advance_x == Em(), t.advance_zero);
        EXPECT_EQ(run.rise(1).offset_x == Em(), t.offset_zero);
        EXPECT_TRUE(std::isfinite(frame.size().x.to_raw()));
    }
    // An advance too wide to draw at its size adds nothing to the width: the frame is as wide
    // as the other glyphs with their justification.
    ShapingResult wide = plain;
    wide.glyphs.all_mut()[1].advance = 1e308;
    ShapingResult none = plain;
    none.glyphs.all_mut()[1].advance = 0;
    none.glyphs.all_mut()[1].slack = GlyphSlack{};
    wide.glyphs.all_mut()[1].slack = GlyphSlack{};
    EXPECT_EQ(build_text_frame(wide, fonts(), spans, 0.5, {}).size().x,
              build_text_frame(none, fonts(), spans, 0.5, {}).size().x);
}

TEST(ShapedText, FrameGlyphsNameTheirSources)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const syntax::Span a = syntax::Span::from_raw(100), b = syntax::Span::from_raw(200),
                       d = syntax::Span::from_raw(300), detached = syntax::Span::detached();
    using Source = std::pair<syntax::Span, std::uint16_t>;  // the span and the offset within
    const struct {
        const char* name;
        const char* text;
        Direction dir;
        std::vector<SpanEntry> spans;
        std::vector<Source> expected;  // in glyph order
    } cases[] = {
        {"ascending, past an empty pair and the last", "abcd", Direction::Ltr, {{2, a}, {0, b}, {1, d}},
         {{a, 0}, {a, 1}, {d, 0}, {detached, 0}}},
        {"descending", "\u05D0\u05D1\u05D2", Direction::Rtl, {{1, a}, {2, b}, {3, d}},
         {{d, 1}, {b, 1}, {a, 0}}},
        {"one pair", "abc", Direction::Ltr, {{3, b}}, {{b, 0}, {b, 1}, {b, 2}}},
        {"only the last from another", "abc", Direction::Ltr, {{2, b}, {1, a}}, {{b, 0}, {b, 1}, {a, 0}}},
        {"only the first from another", "abc", Direction::Ltr, {{1, a}, {2, b}}, {{a, 0}, {b, 0}, {b, 1}}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const Frame frame = build_text_frame(shape_text_piece(fonts(), t.text, 0, lib, t.dir, {}), fonts(), t.spans, 0, {});
        const text::GlyphRun& run = only_run(frame);
        std::vector<Source> got;
        for (std::size_t i = 0; i < run.glyphs.size(); ++i)
            got.emplace_back(run.glyph_span(i), run.glyphs[i].span_offset);
        EXPECT_EQ(got, t.expected);
    }
}

// Glyphs trimmed at both ends of a text of two runs draw with no advance in either run.
TEST(ShapedText, FrameTrimsAcrossRuns)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const std::vector<SpanEntry> spans{{4, syntax::Span::detached()}};
    ShapingResult shaped = shape_text_piece(fonts(), "abcd", 0, lib, Direction::Ltr, {});
    ASSERT_EQ(shaped.glyphs.size(), 4u);
    const double a = shaped.glyphs[0].advance, b = shaped.glyphs[1].advance, c2 = shaped.glyphs[2].advance;
    const double size = shaped.glyphs[0].draw_size;
    for (std::size_t i = 2; i < 4; ++i)
        shaped.glyphs.all_mut()[i].draw_size = 2 * size;  // "cd" drawn twice as large: a run of its own
    shaped.glyphs.set_visible(1, 3);
    const Frame frame = build_text_frame(shaped, fonts(), spans, 0, {});
    std::vector<std::vector<double>> advances;
    std::vector<std::string> texts;
    for (const FrameEntry& e : frame.entries())
        if (const auto* run = e.item.as<text::GlyphRun>()) {
            texts.emplace_back(run->text.view());
            advances.emplace_back();
            for (const text::Glyph& g : run->glyphs)
                advances.back().push_back(g.advance_x.get());
        }
    EXPECT_EQ(texts, (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(advances, (std::vector<std::vector<double>>{{0, b}, {c2, 0}})) << "a and d trimmed";
    EXPECT_NE(a, 0);
    EXPECT_NEAR(frame.size().x.to_pt(), b * size + c2 * 2 * size, 1e-9);
}

// A text's frame draws a glyph run for each stretch next_glyph_run finds: text joined
// whole from kept words is known to form one run, and text whose glyphs come from more
// fonts (a character the first family lacks at the start, inside or at the end), or
// shifted as a script, is not. Each run's font, text and glyph count must match the
// stretches of its glyphs, cut or whole, and after its glyphs were changed.
TEST(ShapedText, FrameRunsFollowTheGlyphs)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const fnd::StyleChain& lib_mono = c.make([](fnd::Styles& s) {
        fnd::set_field<fnd::TextElem, "font">(
            s, text::FontList{{text::font_family_new("linux libertine o"), text::font_family_new("dejavu sans mono")}});
        fnd::set_field<fnd::TextElem, "fallback">(s, false);
    });
    const fnd::StyleChain& raised = c.make([](fnd::Styles& s) {
        libertine(s);
        fnd::set_field<fnd::TextElem, "#shift">(
            s, text::ShiftSettings{false, Em(0.3), Em(0.5), text::ScriptKind::Super});
    });
    const auto runs_of = [](const Frame& frame) {
        std::string out;
        for (const FrameEntry& e : frame.entries())
            if (const auto* run = e.item.as<text::GlyphRun>())
                out += run->font.description().family.substr(0, 1) + ":" + std::string(run->text.view()) + "/" +
                       std::to_string(run->glyphs.size()) + " ";
        return out;
    };
    const auto stretches_of = [](const ShapingResult& shaped) {
        std::string out;
        std::span<const PositionedGlyph> rest = shaped.glyphs.all();
        while (const auto slice = next_glyph_run(rest))
            out += slice->font.description().family.substr(0, 1) + ":" +
                   std::string(shaped.text.substr(slice->text_start - shaped.start_offset,
                                                  slice->text_end - slice->text_start)) +
                   "/" + std::to_string(slice->glyphs.size()) + " ";
        return out;
    };
    const std::vector<SpanEntry> spans{{64, syntax::Span::detached()}};
    const struct {
        const char* text;
        const fnd::StyleChain* styles;
        bool one_run;
    } cases[] = {
        {"the river walked", &lib, true},
        {"office", &lib, true},
        {"\u2500ab cd", &lib_mono, false},
        {"ab \u2500 cd", &lib_mono, false},
        {"ab cd\u2500", &lib_mono, false},
        {"ab cd", &raised, false},
        {"cafe\u0301 e\u0301te\u0301", &lib, true},
        {"q\u0301\u0301 x\u0323\u0323", &lib, false},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string("round ") + std::to_string(round) + ": \"" + t.text + "\"");
            ShapingResult shaped = shape_text_piece(fonts(), t.text, 3, *t.styles, Direction::Ltr, {});
            EXPECT_EQ(shaped.glyphs.one_run(), t.one_run);
            EXPECT_EQ(runs_of(build_text_frame(shaped, fonts(), spans, 0, {})), stretches_of(shaped));
            // Cut after the first space, or whole.
            const std::size_t space = shaped.text.find(' ');
            const ShapingResult cut = reshape_sub_range(shaped, fonts(), {}, space == std::string_view::npos ? 3 : 4 + space,
                                                        3 + shaped.text.size());
            EXPECT_EQ(runs_of(build_text_frame(cut, fonts(), spans, 0, {})), stretches_of(cut));
            // The extent of one run, taken from its font, is the one every glyph's font gives.
            ShapingResult walked = shaped;
            (void)walked.glyphs.all_mut();
            ASSERT_FALSE(walked.glyphs.one_run());
            const TextExtent one = measure_text_extent(shaped, fonts()), each = measure_text_extent(walked, fonts());
            EXPECT_EQ(one.top, each.top);
            EXPECT_EQ(one.bottom, each.bottom);
            // Drawn larger from the second glyph on: a run of its own.
            for (PositionedGlyph& g : shaped.glyphs.all_mut().subspan(1))
                g.draw_size *= 2;
            EXPECT_FALSE(shaped.glyphs.one_run());
            EXPECT_EQ(runs_of(build_text_frame(shaped, fonts(), spans, 0, {})), stretches_of(shaped));
        }
    }
}

// A line's text is a shape cut from its piece, which keeps what the piece's frame reads of
// its styles: it draws as the same cut read from the styles again does.
TEST(ShapedText, CutFramesDrawWithTheirPieceStyles)
{
    Chains c;
    const visualize::Paint red(visualize::Color::rgb(1, 0, 0));
    const fnd::StyleChain& styled = c.make([&](fnd::Styles& s) {
        libertine(s);
        fnd::set_field<fnd::TextElem, "fill">(s, red);
        fnd::set_field<fnd::TextElem, "baseline">(s, Length::from_pt(2));
        fnd::set_field<fnd::TextElem, "#decorations">(
            s, text::Decorations{{text::Decoration{text::Underline{}, AbsLength()}}});
    });
    const std::vector<SpanEntry> spans{{9, syntax::Span::detached()}};
    const ShapingResult piece = shape_text_piece(fonts(), "ab cd efg", 0, styled, Direction::Ltr, {});
    const ShapingResult cut = reshape_sub_range(piece, fonts(), {}, 3, 9);
    ASSERT_NE(shaped_frame_styles(cut), nullptr) << "the cut keeps its piece's styles";
    ShapingResult unkept = cut;
    unkept.piece_style.reset();
    ASSERT_EQ(shaped_frame_styles(unkept), nullptr);

    const Frame kept_frame = build_text_frame(cut, fonts(), spans, 0, {});
    const Frame read_frame = build_text_frame(unkept, fonts(), spans, 0, {});
    EXPECT_EQ(only_run(kept_frame).fill, red);
    EXPECT_EQ(only_run(kept_frame).text.view(), "cd efg");
    ASSERT_GT(kept_frame.entries().size(), 1u) << "the run and its underline";
    ASSERT_EQ(read_frame.entries().size(), kept_frame.entries().size());
    EXPECT_EQ(kept_frame.size(), read_frame.size());
    EXPECT_EQ(kept_frame.baseline(), read_frame.baseline());
    for (std::size_t i = 0; i < kept_frame.entries().size(); ++i)
        EXPECT_EQ(kept_frame.entries()[i].position, read_frame.entries()[i].position) << "entry " << i;
    const Frame plain = build_text_frame(shape_text_piece(fonts(), "cd efg", 3, c.make(libertine), Direction::Ltr, {}),
                                         fonts(), spans, 0, {});
    EXPECT_NEAR(kept_frame.entries()[0].position.y.to_pt() - plain.entries()[0].position.y.to_pt(), 2, 1e-9)
        << "moved down by the 2pt baseline shift";
}

} // namespace
} // namespace tessary::layout::inline_
