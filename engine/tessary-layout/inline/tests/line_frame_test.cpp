// line_frame_test.cpp - lines into frames: justification and its limits, fractional
// spacing, hanging punctuation, alignment, logical order, line markers; and the one width
// a paragraph's line frames share.
#include "tessary/layout/inline/line_frame.hpp"

#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/inline/finalize.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/text_elements/glyph_run.hpp"

#include "paragraph_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessary::layout::inline_ {
namespace {

using namespace testing;

// Turns prepared text into lines and frames, then checks in points where glyph runs, tags and
// baselines end up. The usual path is whole_line() to build one line from the text, frame_of() to
// lay it out at a chosen width, and runs_of() to pull out the glyph runs with their x positions.
// Engine holds the context that line_to_frame() and finalize() need, and is built anew for each
// layout so that no state passes between cases. Expected positions are mostly derived from
// shaped_width() of the same styles, not from fixed font metrics. The last two tests take other
// routes: one shifts a bare frame, the other compares paragraph_width() with the frames of
// finalize().
struct Engine {
    fnd::Routines routines;
    fnd::Sink sink;
    diag::RecursionTrack route;
    // Members are initialised in declaration order, so sink, route and routines must stay above
    // context, which is built from them.
    fnd::EngineContext context{sink, route, nullptr, &routines};
    introspection::LocationSplitter locator{introspection::LocationSource{}};
    // Fills the same routines object whose address context was given, so the stub is in place
    // before any layout runs.
    Engine() { install_layout_stub(routines); }
};

// Puts the whole collected text on one line, whatever its width, so no line breaking takes part in
// these tests. The break kind matters to justification: the default Plain leaves a line that can
// be justified, while tests about other things mostly pass Required.
ParagraphLine whole_line(const Prepared& p, BreakKind kind = BreakKind::Plain)
{
    const std::size_t end = p.collected.text.size();
    return build_line(p.setup, 0, end, BreakOpportunity{end, kind}, nullptr);
}

Frame frame_of(const Prepared& p, const ParagraphLine& line, double width_pt)
{
    Engine engine;
    auto frame = line_to_frame(engine.context, p.setup, line, AbsLength::pt(width_pt), AbsLength::pt(100),
                               engine.locator);
    // A failed layout is recorded here without stopping the test, and an empty frame is returned.
    // Callers assert the number of runs or entries before indexing, which ends the test cleanly in
    // that case.
    EXPECT_TRUE(frame.has_value());
    return frame ? *frame : Frame();
}

// The glyph runs of the frame with their x positions, in the frame's order.
std::vector<std::pair<double, const text::GlyphRun*>> runs_of(const Frame& frame)
{
    // The pointers refer to runs held by the frame's entries, so the frame has to outlive the
    // result. Callers therefore keep it in a named variable instead of passing a temporary.
    std::vector<std::pair<double, const text::GlyphRun*>> out;
    for (const FrameEntry& e : frame.entries())
        if (const auto* run = e.item.as<text::GlyphRun>())
            out.emplace_back(e.position.x.to_pt(), run);
    return out;
}

// Caps word spacing at 100% of the natural space, so spaces have no stretch of their own and any
// widening must come from sharing out the leftover width.
model::JustificationLimits without_stretch()
{
    model::JustificationLimits limits = model::justification_limits_default();
    limits.spacing->max = Rel{Ratio{1.0}, Length{}};
    return limits;
}

TEST(LineFrame, Justification)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const double space = shaped_width(lib, " ");

    // No stretch: 9pt over three spaces is 3pt each.
    ParagraphConfig justified;
    justified.justify = true;
    justified.justification_limits = without_stretch();
    const auto words = prepared({{"a b c d", &lib}}, justified);
    const ParagraphLine line = whole_line(*words);
    // Without this the width checks below would say nothing about justification.
    ASSERT_TRUE(line.justified);
    const Frame stretched = frame_of(*words, line, line.natural_width.to_pt() + 9);
    const auto runs = runs_of(stretched);
    ASSERT_EQ(runs.size(), 1u);
    // Glyph advances are relative to the text size, so they are multiplied by 11 to compare with
    // shaped widths in points. Glyph 1 is the first space and takes 9 / 3 = 3 pt extra.
    EXPECT_NEAR(runs[0].second->glyphs[1].advance_x.get() * 11, space + 3, 1e-9);
    // The letter keeps its natural advance; the free space goes to the spaces only.
    EXPECT_NEAR(runs[0].second->glyphs[0].advance_x.get() * 11, shaped_width(lib, "a"), 1e-9);

    // Fractional spacing takes the whole free space; nothing is stretched.
    const auto spaced = prepared({{"a b", &lib}, {"", nullptr, FlexSpace{Fr{1}, std::nullopt}}, {"c", &lib}},
                                 justified);
    // The paragraph is still justified here, yet the 1fr space takes all the free width. The space
    // inside "a b" keeps its natural advance, and "c" ends exactly at 100 pt.
    const ParagraphLine flex = whole_line(*spaced);
    const Frame flexed = frame_of(*spaced, flex, 100);
    const auto flex_runs = runs_of(flexed);
    ASSERT_EQ(flex_runs.size(), 2u);
    EXPECT_NEAR(flex_runs[0].second->glyphs[1].advance_x.get() * 11, space, 1e-9);
    EXPECT_NEAR(flex_runs[1].first, 100 - shaped_width(lib, "c"), 1e-9) << "pushed to the right edge";

    // An overfull line shrinks by its whole shrinkability at most; the rest moves a
    // right-aligned line to the left.
    ParagraphConfig right;
    right.align = LineAlign::Right;
    const auto tight = prepared({{"a b", &lib}}, right);
    const ParagraphLine over = whole_line(*tight);
    // A space can give up a third of its width, and "a b" has one space, so this is all the line
    // can shrink by.
    const double shrink = space / 3;
    // The line is too wide by shrink + 2 pt. Shrinking covers the first part, and the 2 pt left
    // over make the free space negative, which right alignment turns into x = -2.
    const Frame shrunk = frame_of(*tight, over, over.natural_width.to_pt() - shrink - 2);
    const auto shrunk_runs = runs_of(shrunk);
    ASSERT_EQ(shrunk_runs.size(), 1u);
    EXPECT_NEAR(shrunk_runs[0].second->glyphs[1].advance_x.get() * 11, space - shrink, 1e-9) << "ratio -1";
    EXPECT_NEAR(shrunk_runs[0].first, -2, 1e-9);
}

TEST(LineFrame, HangingPunctuationAndAlignment)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    // Same font setup with overhang turned off, to show that hanging depends on the style and not
    // just on the character.
    const fnd::StyleChain& held = c.make([](fnd::Styles& s) {
        libertine(s);
        fnd::set_field<fnd::TextElem, "overhang">(s, false);
    });
    const double period = shaped_width(lib, ".");
    // The frame is 10 pt wider than the text, so x is 0, 5 or 10 before any hanging. A hanging
    // period pushes the text right by 0.8 of its own width, past the frame's edge; a period alone
    // on the line stays inside.
    const struct {
        const char* name;
        const char* text;
        const fnd::StyleChain* styles;
        LineAlign align;
        double x;  // of the text, in a line 10pt wider than it
    } cases[] = {
        {"left", "ab.", &lib, LineAlign::Left, 0},
        {"centered", "ab", &lib, LineAlign::Center, 5},
        {"right, the period hangs", "ab.", &lib, LineAlign::Right, 10 + 0.8 * period},
        {"right, a lone period does not hang", ".", &lib, LineAlign::Right, 10},
        {"right, with no overhang the period does not hang", "ab.", &held, LineAlign::Right, 10},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ParagraphConfig config;
        config.align = t.align;
        const auto p = prepared({{t.text, t.styles}}, config);
        const ParagraphLine line = whole_line(*p, BreakKind::Required);
        const Frame frame = frame_of(*p, line, line.natural_width.to_pt() + 10);
        const auto runs = runs_of(frame);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_NEAR(runs[0].first, t.x, 1e-9);
    }
}

TEST(LineFrame, LogicalOrderMarkersAndHeights)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);

    // Right-to-left runs are placed right to left but stay in logical order.
    ParagraphConfig rtl;
    rtl.dir = Direction::Rtl;
    rtl.align = LineAlign::Right;
    // The spaces next to "ab" take the paragraph's right-to-left direction and join the Hebrew
    // runs, which gives three runs: Hebrew with a trailing space, "ab", and Hebrew with a leading
    // space.
    const auto mixed = prepared({{"\u05D0\u05D1 ab \u05D2\u05D3", &lib}}, rtl);
    const Frame placed = frame_of(*mixed, whole_line(*mixed, BreakKind::Required), 200);
    const auto runs = runs_of(placed);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].second->text.view(), "\u05D0\u05D1 ");
    EXPECT_EQ(runs[2].second->text.view(), " \u05D2\u05D3");
    // Entry order follows the text while x falls from run to run, so the first run in reading
    // order sits furthest right.
    EXPECT_GT(runs[0].first, runs[1].first);
    EXPECT_GT(runs[1].first, runs[2].first);

    // Every line carries the marker's two tags first, at the baseline.
    ParagraphConfig numbered;
    numbered.line_marker = fnd::content_text(fnd::Str("marker"));
    const auto p = prepared({{"ab", &lib}}, numbered);
    const Frame marked = frame_of(*p, whole_line(*p, BreakKind::Required), 50);
    // Two marker tags plus at least one entry for the text.
    ASSERT_GE(marked.entries().size(), 3u);
    const introspection::Tag* start = marked.entries()[0].item.as_tag();
    const introspection::Tag* end = marked.entries()[1].item.as_tag();
    // as_tag() gives a null pointer for other items, so both are checked before they are
    // dereferenced.
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->kind, introspection::Tag::Kind::Start);
    EXPECT_EQ(end->kind, introspection::Tag::Kind::End);
    // The end tag carries the location derived from the start tag, which is what pairs the two.
    EXPECT_EQ(end->location, introspection::tag_location(*start));
    EXPECT_EQ(marked.entries()[0].position.y, *marked.baseline());

    // A line of a lone forced break is as tall as its text; a line of tags has no height.
    const auto breaks = prepared({{"\n", &lib}});
    const Frame empty = frame_of(*breaks, whole_line(*breaks, BreakKind::Required), 50);
    // The line has no visible glyphs, but a blank line must still take up vertical space.
    EXPECT_GT(empty.size().y.to_raw(), 0);
    const fnd::Content tagged = fnd::content_text(fnd::Str("x"));
    const auto tags = prepared({{"", nullptr, TagMark{introspection::Tag::start(tagged, false)}}});
    const Frame tag_line = frame_of(*tags, whole_line(*tags, BreakKind::Required), 50);
    // A tag must not add a blank line to the page, yet it has to remain in the frame as its single
    // entry.
    EXPECT_EQ(tag_line.size().y, AbsLength());
    EXPECT_EQ(tag_line.entries().size(), 1u);
}

TEST(LineFrame, InlineFramesFollowTheBaselineShift)
{
    Chains c;
    const fnd::StyleChain& plain = c.make(libertine);
    const fnd::StyleChain& lowered = c.make([](fnd::Styles& s) {
        libertine(s);
        fnd::set_field<fnd::TextElem, "baseline">(s, Length::from_pt(2));
    });
    // Combines both shifts. The size is set to 10 pt so that the superscript's 0.5 em is 5 pt; it
    // moves up while the 2 pt baseline moves down, leaving 2 - 5 = -3.
    const fnd::StyleChain& raised = c.make([](fnd::Styles& s) {
        libertine(s);
        size_pt(s, 10);
        fnd::set_field<fnd::TextElem, "baseline">(s, Length::from_pt(2));
        fnd::set_field<fnd::TextElem, "#shift">(
            s, text::ShiftSettings{false, Em(0.5), std::nullopt, text::ScriptKind::Super});
    });
    const struct {
        const char* name;
        const fnd::StyleChain& styles;
        double y;  // pt
    } cases[] = {
        {"no shift", plain, 0},
        {"a baseline shift", lowered, 2},
        {"a superscript's own shift", raised, 2 - 5},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Frame frame = frame_new({AbsLength::pt(4), AbsLength::pt(4)});
        frame.set_baseline(AbsLength::pt(3));
        shift_inline_frame(frame, t.styles, fonts());
        // The shift shows up as a change to the frame's baseline, which starts at 3 pt: 5 pt for
        // the lowered case and 0 pt for the superscript.
        EXPECT_NEAR(frame.baseline()->to_pt(), 3 + t.y, 1e-9);
    }
}

TEST(Finalize, ParagraphWidth)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const double infinite = std::numeric_limits<double>::infinity();
    const double word = shaped_width(lib, "abc");
    // The width is that of the widest line plus the hanging indent, unless expand or fractional
    // spacing asks for the whole region. An infinite region cannot be filled, so there the line's
    // width is used even with both set. The region is also an upper bound, as the 5 pt case shows.
    const struct {
        const char* name;
        bool flex;
        double region;
        bool expand;
        double hanging;
        double width;
    } cases[] = {
        {"ragged: the widest line", false, 100, false, 0, word},
        {"ragged with a hanging indent", false, 100, false, 4, word + 4},
        {"expanded: the region", false, 100, true, 0, 100},
        {"fractional spacing: the region", true, 100, false, 0, 100},
        {"unbounded: the widest line", true, infinite, true, 0, word},
        {"an overfull line stays in the region", false, 5, false, 0, 5},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ParagraphConfig config;
        config.hanging_indent = AbsLength::pt(t.hanging);
        std::vector<Part> parts{{"abc", &lib}};
        // The flexible space follows the text, so the line itself asks for the full width without
        // expand being set.
        if (t.flex)
            parts.push_back({"", nullptr, FlexSpace{Fr{1}, std::nullopt}});
        const auto p = prepared(parts, config);
        std::vector<ParagraphLine> lines;
        lines.push_back(whole_line(*p, BreakKind::Required));
        const Size region{AbsLength::pt(t.region), AbsLength::pt(50)};
        // The width is checked twice, first as computed on its own and then on the finished frame,
        // so the two cannot drift apart.
        EXPECT_NEAR(paragraph_width(p->setup, lines, region, t.expand).to_pt(), t.width, 1e-9);
        Engine engine;
        const auto fragment = finalize(engine.context, p->setup, lines, region, t.expand, engine.locator);
        ASSERT_TRUE(fragment.has_value());
        // One line in gives one frame out.
        ASSERT_EQ(fragment->frames.size(), 1u);
        EXPECT_NEAR(fragment->frames[0].size().x.to_pt(), t.width, 1e-9);
    }
}

} // namespace
} // namespace tessary::layout::inline_
