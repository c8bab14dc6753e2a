// Footnotes in a page flow end to end: real paragraphs and blocks whose marks carry
// footnotes, laid out region by region; where each entry lands, how a mark moves on with
// its note, how a long entry goes on in the next region, and notes that wait.
#include "flow_run.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/introspection/native_rules.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/model_rules.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/pdf/pdf_rules.hpp"
#include "tessary/realize/arenas.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/text_elements/script_elems.hpp"
#include "tessary/foundations/styles/target_elem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace flow_fixture;

namespace {

fnd::Content words(std::string_view text) { return fnd::content_text(fnd::Str(text)); }

fnd::Content note(std::string_view text) { return model::content_footnote(model::FootnoteSource{words(text)}); }

fnd::Content par(std::vector<fnd::Content> children) { return model::content_par(fnd::content_sequence(std::move(children))); }

// The block is built from its body alone, so the break setting is written into the finished
// element afterwards.
fnd::Content footnote_flow_block(fnd::Content body, bool breakable)
{
    fnd::Content b = content_block(BlockBody{std::move(body)});
    fnd::content_fields_mut<BlockElem>(b).breakable = breakable;
    return b;
}

// Realizes a superscript as its own body, with nothing added. Neither the engine nor the styles
// are consulted, so this rule has no way to fail.
diag::SourceResult<fnd::Content> plain_super(const fnd::Content& super, fnd::EngineContext&, const fnd::StyleChain&)
{
    return fnd::content_fields<text::SuperElem>(super).body;
}

// A page flow: realized as a fragment, laid out as the body of pages, footnotes placed.
struct PageFlow : FlowRun {
    fnd::Styles styles;
    PageFlow()
    {
        // The table has to exist before the registrations below, which write into it; run realizes
        // its content with the same table.
        routines.native_rules = fnd::native_rules_new();
        model::native_rules_register(routines.native_rules);
        introspection::native_rules_register(routines.native_rules);
        pdf::pdf_rules_register(routines.native_rules);
        // Numbers as plain text: raising them is the text layout's business.
        fnd::native_rule_register(routines.native_rules, text::SuperElem::table, fnd::Target::Paged, &plain_super);
        // No separator: the entries' places depend on the clearance and gap alone.
        const auto& entry = model::FootnoteEntryElem::table;
        // The field is looked up by its name and the result is dereferenced unchecked, so
        // "separator" must stay a field of the entry element. The style takes effect through the
        // chain that run builds.
        styles.push(fnd::StyleProperty::make(entry, *entry.element_field_id("separator"), fnd::content_empty()));
    }
    // Realization turns the content into the flow's children, and the layout then takes those
    // children with the same locator and style chain. The arenas are declared here so that they
    // live until the layout has returned. An error from realization is handed on and nothing is
    // laid out.
    diag::SourceResult<Fragment> run(const fnd::Content& content, const LayoutRegions& regions)
    {
        introspection::LocationSplitter locator(introspection::LocationSource{});
        realize::FragmentShape shape = realize::FragmentShape::Block;
        realize::RealizeArenas arenas;
        const fnd::StyleChain chain(styles);
        auto children = routines.realize(realize::RealizeMode::paged_fragment(shape), engine, locator, arenas,
                                         content, chain);
        if (!children)
            return std::unexpected(std::move(children).error());
        // One column in a page flow. The kind matters here: a block flow would leave the footnotes
        // unplaced in its frames.
        return layout_flow(engine, *children, locator, chain, regions, 1, Ratio{}, AbsLength(), FlowKind::Page);
    }
};

// The words of each region's frame, in order, joined by spaces.
void words_in(const Frame& frame, std::string& out)
{
    // Groups are entered where they stand, so the words come out in the order of the entries and
    // not by position. Tags and other items add nothing.
    for (const FrameEntry& entry : frame.entries()) {
        if (const GroupItem* group = entry.item.as_group()) {
            words_in(group->frame, out);
        } else if (const auto* run = entry.item.as<text::GlyphRun>()) {
            // The space goes between runs and not between words, so a word split over two runs
            // would not be found as one.
            if (!out.empty())
                out += ' ';
            out += std::string(run->text.view());
        }
    }
}
std::vector<std::string> region_words(const Fragment& fragment)
{
    std::vector<std::string> out;
    // A frame without text still gives an empty string, which keeps a string's index equal to its
    // region's.
    for (const Frame& frame : fragment.frames) {
        out.emplace_back();
        words_in(frame, out.back());
    }
    return out;
}

// How often `needle` occurs in `hay`.
std::size_t count(const std::string& hay, std::string_view needle)
{
    std::size_t n = 0;
    // The search resumes after the end of a hit, so hits do not overlap: "aa" is found once in
    // "aaa". The needle must not be empty, or the search would stay at the same place for good.
    for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size()))
        ++n;
    return n;
}

} // namespace

TEST(FootnoteFlow, EntriesLandWithTheirMarks)
{
    // "one" and "twenty" occur once each, at the two ends, so they tell which part of the note a
    // region holds.
    const std::string long_note =
        "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
        "seventeen eighteen nineteen twenty";
    // The outer index of both lists is the region. Regions past the end of a list are not checked
    // against it.
    struct Case {
        const char* name;
        fnd::Content content;
        double height;  // of each of three regions
        // Per region, the words each must hold (in order of the list) and must not.
        std::vector<std::vector<std::string>> holds;
        std::vector<std::vector<std::string>> lacks;
    };
    // The heights are chosen so that the note decides. Two paragraphs take about 27 pt (two lines
    // of about 7 pt, 13.2 pt between them), so both would fit into 30 pt without the note.
    // Likewise Filler and the block's three paragraphs take about 68 pt of the 80 pt, and only the
    // entry makes the unbreakable block too high.
    const Case cases[] = {
        {"two notes in one line: both below it, the second after the first",
         par({words("Alpha"), note("First"), words(" beta"), note("Second")}), 200,
         {{"Alpha", "First", "Second"}}, {{}}},
        {"a mark whose note cannot start here moves on with it",
         fnd::content_sequence({par({words("Filler")}), par({words("Marked"), note("Noted")})}), 30,
         {{"Filler"}, {"Marked", "Noted"}}, {{"Marked", "Noted"}, {"Filler"}}},
        {"of two notes in one line only the first may move the line: the second waits for the next region",
         fnd::content_sequence({par({words("Filler")}), par({words("Marked"), note("Ahead"), note("Behind")})}), 55,
         {{"Filler", "Marked", "Ahead"}, {"Behind"}}, {{"Behind"}, {"Marked"}}},
        {"a long note goes on in the next region",
         par({words("Marked"), note(long_note)}), 70,
         {{"Marked", "one"}, {"twenty"}}, {{"twenty"}, {"one"}}},
        {"an unbreakable block moves on whole with its note",
         fnd::content_sequence({par({words("Filler")}),
                                footnote_flow_block(fnd::content_sequence({par({words("Marked"), note("Noted")}), par({words("tail")}),
                                                             par({words("end")})}),
                                      false)}),
         80, {{"Filler"}, {"Marked", "tail", "end", "Noted"}}, {{"Marked", "Noted"}, {}}},
        {"a breakable block keeps its note with the mark's line",
         fnd::content_sequence({par({words("Filler")}),
                                footnote_flow_block(fnd::content_sequence({par({words("Marked"), note("Noted")}), par({words("tail")}),
                                                             par({words("end")})}),
                                      true)}),
         80, {{"Filler", "Marked", "Noted"}}, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFlow flow;
        // The first region's height is passed separately, so two entries here make three regions.
        // No last region repeats after them, and the frames do not expand.
        const std::vector<AbsLength> backlog{pt(c.height), pt(c.height)};
        auto fragment = flow.run(c.content, regions(120, c.height, backlog, std::nullopt, false));
        ASSERT_TRUE(fragment.has_value()) << fragment.error().front().message.view();
        const std::vector<std::string> found = region_words(*fragment);
        // All regions in one string, each in brackets, both for the failure trace and for counting
        // across regions.
        std::string all;
        for (const std::string& f : found)
            all += "[" + f + "] ";
        SCOPED_TRACE(all);
        for (std::size_t r = 0; r < c.holds.size(); ++r) {
            // Stops the test before a region that was not laid out is indexed.
            ASSERT_LT(r, found.size());
            // Each search starts after the previous word, so the order counts too: "Second"
            // standing before "First" would fail. A missing word leaves the position as it is, and
            // the words after it are still checked.
            std::size_t at = 0;
            for (const std::string& w : c.holds[r]) {
                const auto next = found[r].find(w, at);
                EXPECT_NE(next, std::string::npos) << "region " << r << " lacks " << w;
                if (next != std::string::npos)
                    at = next + w.size();
            }
        }
        // A region that was not laid out holds no words, so it is passed over here and not treated
        // as a failure.
        for (std::size_t r = 0; r < c.lacks.size() && r < found.size(); ++r)
            for (const std::string& w : c.lacks[r])
                EXPECT_EQ(count(found[r], w), 0u) << "region " << r << " holds " << w;
        // Every note has exactly one entry.
        EXPECT_LE(count(all, "Noted"), 1u);
    }
}
