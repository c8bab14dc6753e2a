/*
 * Tests page layout stage by stage: styles become PageSettings, a run of content becomes RunPages
 * with a body and margins, and finalize_page or layout_pages turns those into numbered pages. Most
 * tests loop over a table of cases whose name is printed on failure. The finalize tests build
 * their RunPage by hand, so they do not depend on the flow layout. A PageCounter and a list of
 * pending tags passed from call to call link one page to the next. The last two tests lay out many
 * runs on a thread pool and expect the output and the warnings in document order.
 */
#include "tessary/layout/pages/layout_pages.hpp"

#include "tessary/layout/flow/testing/test_engine.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/introspection/counter_change.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/introspection/numbering_pattern.hpp"
#include "tessary/introspection/numbering_setting.hpp"
#include "tessary/model_core/par_elem.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>
#include <string>

namespace {

using namespace tessary;
using namespace tessary::layout;
using namespace tessary::layout::pages;
namespace fnd = tessary::foundations;

AbsLength pt(double v) { return AbsLength::pt(v); }
// Points in a millimetre: 72 points to an inch of 25.4 mm, so the 210 mm width of A4 is about
// 595.28 pt.
constexpr double mm = 72.0 / 25.4;

// Sets one page field by its name. The lookup result is dereferenced unchecked, so the name must
// be a field of PageElem, and the value is passed on as type T, which is why callers wrap it in
// PageExtent, Margin and the like.
template <typename T>
void set_page(fnd::Styles& styles, std::string_view field, T value)
{
    styles.push(fnd::StyleProperty::make(PageElem::table, *PageElem::table.element_field_id(field), std::move(value)));
}

using Engine = tessary::layout::flow::testing::TestEngine;

// The body size excludes the margins, which are stored beside it and come into play when the page
// is finalized. Fields not set here keep their defaults, so such a page has no header or footer of
// its own.
RunPage run_page(double body_w, double body_h, Sides<AbsLength> margin, PageBinding binding, bool two_sided)
{
    RunPage page;
    page.inner = frame_new(Size{pt(body_w), pt(body_h)});
    page.margin = margin;
    page.binding = binding;
    page.two_sided = two_sided;
    return page;
}

} // namespace

TEST(PageSettings, DefaultsAndAutomaticSizes)
{
    struct Case {
        const char* name;
        void (*set)(fnd::Styles&);
        // Zero can stand for automatic here because no case expects a side of zero length.
        double width, height, margin;  // in mm; width or height 0: automatic (infinite)
    };
    // The automatic margin is 2.5/21 of the shorter side: 210 mm gives 25 mm. With an infinite
    // width the height is the shorter side, so 297 mm gives about 35.36 mm. With both infinite
    // there is nothing to measure, and 25 mm is used. Flipping leaves the shorter side at 210 mm,
    // hence the same margin.
    const Case cases[] = {
        {"A4 with 25 mm margins", [](fnd::Styles&) {}, 210, 297, 25},
        {"automatic width: the margin follows the height",
         [](fnd::Styles& s) { set_page(s, "width", PageExtent{}); }, 0, 297, 297 * 2.5 / 21},
        {"both automatic: 25 mm",
         [](fnd::Styles& s) {
             set_page(s, "width", PageExtent{});
             set_page(s, "height", PageExtent{});
         },
         0, 0, 25},
        {"flipped: sides exchanged, same margin", [](fnd::Styles& s) { set_page(s, "flipped", true); }, 297, 210, 25},
    };
    for (const Case& c : cases) {
        fnd::Styles styles;
        c.set(styles);
        const PageSettings s = page_settings(fnd::StyleChain(styles));
        const auto expect_extent = [&](AbsLength got, double want) {
            // An infinite length needs its own check: the difference of two infinities is not a
            // number, so a comparison within a tolerance would fail.
            if (want == 0)
                EXPECT_TRUE(std::isinf(got.to_raw())) << c.name;
            else
                EXPECT_NEAR(got.to_pt(), want * mm, 1e-6) << c.name;
        };
        expect_extent(s.size.x, c.width);
        expect_extent(s.size.y, c.height);
        for (AbsLength side : {s.margin.left, s.margin.top, s.margin.right, s.margin.bottom})
            EXPECT_NEAR(side.to_pt(), c.margin * mm, 1e-6) << c.name;
        EXPECT_EQ(s.columns, 1u) << c.name;
        EXPECT_FALSE(s.header || s.footer || s.numbering) << c.name;
    }
    // The header area: the top margin less an ascent of 30%.
    fnd::Styles none;
    // With the 25 mm default margin the ascent takes 7.5 mm, which leaves 17.5 mm.
    EXPECT_NEAR(page_settings(fnd::StyleChain(none)).header_height.to_pt(), 17.5 * mm, 1e-6);
}

// The two side margins add up to 800 pt on a page about 595 pt wide, so plain subtraction would
// give a body of about -205 pt. The width has to stop at zero, and the run still has to yield its
// page.
TEST(PageRun, OversizedMarginsLeaveAnEmptyBodyArea)
{
    Engine engine;
    fnd::Styles styles;
    Margin margin = margin_default();
    margin.sides.left = MarginSide(fnd::Smart<Rel>(Rel{Ratio{}, Length::from_pt(400)}));
    margin.sides.right = MarginSide(fnd::Smart<Rel>(Rel{Ratio{}, Length::from_pt(400)}));
    set_page(styles, "margin", margin);
    styles.mark_from_outside(); // as a top-level set rule is
    // The run has no children at all, yet one page is expected.
    auto pages = layout_page_run(engine.context, {}, introspection::LocationSource{}, fnd::StyleChain(styles));
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 1u);
    // Compared exactly, since the width is expected to be cut off at zero and not to be a rounded
    // result near it.
    EXPECT_EQ(pages->front().inner.size().x.to_raw(), 0.0);
}

// Runs one after the other, some with the page styles of one before them: each gets the
// page its own styles give, whichever run had the same or other styles before.
TEST(PageRun, EachRunHasThePageOfItsOwnStyles)
{
    struct Case {
        const char* name;
        double width, margin;  // in pt
        bool flipped;
    };
    // The order of the cases matters, since they share one engine. The first styles return after a
    // run that differs in width, and again after runs that differ in margins and in flipping, so a
    // page kept from a run with partly equal styles would show up as a wrong size.
    const Case cases[] = {
        {"a page", 300, 20, false},
        {"a wider one", 400, 20, false},
        {"the first again", 300, 20, false},
        {"the first's width, other margins", 300, 50, false},
        {"the first's fields, flipped", 300, 20, true},
        {"the first once more", 300, 20, false},
    };
    // Made outside the loop on purpose: a new engine for each case would hide anything carried
    // over from one run to the next.
    Engine engine;
    for (const Case& c : cases) {
        fnd::Styles styles;
        set_page(styles, "width", PageExtent{Length::from_pt(c.width)});
        set_page(styles, "height", PageExtent{Length::from_pt(500)});
        Margin margin = margin_default();
        const MarginSide side(fnd::Smart<Rel>(Rel{Ratio{}, Length::from_pt(c.margin)}));
        margin.sides.left = margin.sides.top = margin.sides.right = margin.sides.bottom = side;
        set_page(styles, "margin", margin);
        if (c.flipped)
            set_page(styles, "flipped", true);
        styles.mark_from_outside(); // as a top-level set rule is
        auto pages = layout_page_run(engine.context, {}, introspection::LocationSource{}, fnd::StyleChain(styles));
        ASSERT_TRUE(pages.has_value()) << c.name;
        ASSERT_EQ(pages->size(), 1u) << c.name;
        const RunPage& page = pages->front();
        // Flipping exchanges the sides after the fields are read: 300 by 500 pt becomes 500 by 300
        // pt, and with margins of 20 pt the body is 460 by 260 pt. The margins stay as they were
        // set.
        const double width = c.flipped ? 500 : c.width;
        const double height = c.flipped ? c.width : 500;
        EXPECT_NEAR(page.margin.left.to_pt(), c.margin, 1e-9) << c.name;
        EXPECT_NEAR(page.margin.top.to_pt(), c.margin, 1e-9) << c.name;
        EXPECT_NEAR(page.inner.size().x.to_pt(), width - 2 * c.margin, 1e-9) << c.name;
        EXPECT_NEAR(page.inner.size().y.to_pt(), height - 2 * c.margin, 1e-9) << c.name;
    }
}

TEST(PageSettings, PageNumberPlacement)
{
    const auto numbered = [](fnd::Styles& s) {
        set_page(s, "numbering", model::NumberingSetting{model::Numbering(*model::parse_numbering_pattern("1"))});
    };
    struct Case {
        const char* name;
        void (*set)(fnd::Styles&);
        bool header, footer;
    };
    // The number takes the place of a header or footer that is left automatic, and its vertical
    // alignment picks which. A footer set to none counts as set, so the number is dropped and does
    // not move to the header.
    const Case cases[] = {
        {"default: in the footer", [](fnd::Styles&) {}, false, true},
        {"aligned to the top: in the header",
         [](fnd::Styles& s) {
             set_page(s, "number-align", PageNumberAlign{Alignment::vertical(VAlignment::Top)});
         },
         true, false},
        {"a footer of none suppresses it",
         [](fnd::Styles& s) { set_page(s, "footer", SmartContent(fnd::ContentOrNone{})); }, false, false},
    };
    for (const Case& c : cases) {
        fnd::Styles styles;
        // The numbering is set in every case, before the case's own styles, so the cases differ in
        // placement alone.
        numbered(styles);
        c.set(styles);
        const PageSettings s = page_settings(fnd::StyleChain(styles));
        EXPECT_EQ(s.header.has_value(), c.header) << c.name;
        EXPECT_EQ(s.footer.has_value(), c.footer) << c.name;
    }
}

TEST(FinalizePage, CounterUpdates)
{
    // The order is left, top, right, bottom. No case here is two-sided, so the unequal left and
    // right margins stay where they are.
    const Sides<AbsLength> margin{pt(10), pt(5), pt(30), pt(5)};
    // A page counter update to 10 on page 3: page 3 is number 10, page 4 number 11.
    Engine engine;
    // The counter and the pending tags live outside the loop and are handed to each call, which is
    // how a page learns the number that follows the one before it.
    PageCounter counter;
    std::vector<introspection::Tag> pending;
    std::vector<std::uint64_t> numbers;
    for (int i = 1; i <= 4; ++i) {
        RunPage page = run_page(100, 200, margin, PageBinding::Left, false);
        if (i == 3) {
            fnd::Content update = introspection::counter_update_new(
                introspection::CounterSubject::page(), introspection::CounterChange::set({10}), syntax::Span::detached());
            fnd::content_set_location(update, fnd::Location{3, 3});
            // The update reaches the counter through its start tag in the page's body. It applies
            // to the page that holds it, not just to the pages after it.
            frame_push(page.inner, Point{}, FrameItem::tag(introspection::Tag::start(update, true)));
        }
        auto finished = finalize_page(engine.context, counter, pending, std::move(page));
        ASSERT_TRUE(finished.has_value());
        numbers.push_back(finished->number);
    }
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 10, 11}));
    // The physical count ignores the update: it goes up by one a page and after four pages stands
    // at 5, the place of the next page, while the logical number would go on from 11.
    EXPECT_EQ(counter.physical, 5u);
}

TEST(FinalizePage, BodyOffsetFollowsTheBinding)
{
    // Left and right differ, 10 and 30 pt, so the x position of the body tells which of them ended
    // up on the left.
    const Sides<AbsLength> margin{pt(10), pt(5), pt(30), pt(5)};
    struct Case {
        const char* name;
        PageBinding binding;
        bool two_sided;
        std::vector<double> body_x;  // of pages 1, 2, 3
    };
    // Bound left, odd pages keep the margins as given and even pages exchange them; bound right,
    // it is the other way round. A one-sided page keeps them whatever its binding, so the last
    // case uses the right binding, which would otherwise exchange them on page 1.
    const Case cases[] = {
        {"two-sided, bound left", PageBinding::Left, true, {10, 30, 10}},
        {"two-sided, bound right", PageBinding::Right, true, {30, 10, 30}},
        {"one-sided", PageBinding::Right, false, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        Engine engine;
        PageCounter counter;
        std::vector<introspection::Tag> pending;
        std::vector<double> xs;
        for (int i = 0; i < 3; ++i) {
            RunPage page = run_page(100, 200, margin, c.binding, c.two_sided);
            frame_push_frame(page.inner, Point{}, frame_new_hard(Size{pt(1), pt(1)}));
            page.inner.set_kind(FrameKind::Hard);
            auto finished = finalize_page(engine.context, counter, pending, std::move(page));
            ASSERT_TRUE(finished.has_value());
            // These pages have no header, footer or pending tags, so the first entry of the
            // finished frame comes from the body and its x is the left margin in use.
            xs.push_back(finished->frame.entries().front().position.x.to_pt());
        }
        EXPECT_EQ(xs, c.body_x) << c.name;
    }
}

// Finalizing the same parts twice must give back the very same frame items, not just equal ones.
// Anything that changes the result, such as the side of the body or tags waiting to be placed,
// must give new items.
TEST(FinalizePage, PartsThatComeBackGiveTheSamePage)
{
    const Sides<AbsLength> margin{pt(10), pt(5), pt(30), pt(5)};
    Engine engine;
    RunPage page = run_page(100, 200, margin, PageBinding::Left, true);
    frame_push_frame(page.inner, Point{}, frame_new_hard(Size{pt(1), pt(1)}));
    fnd::Content update = introspection::counter_update_new(
        introspection::CounterSubject::page(), introspection::CounterChange::set({10}), syntax::Span::detached());
    fnd::content_set_location(update, fnd::Location{4, 4});
    frame_push(page.inner, Point{}, FrameItem::tag(introspection::Tag::start(update, true)));
    // Counter and tags are taken by value, so each call starts from the state it is given and
    // leaves nothing for the next. The page is passed without a move because later calls use it
    // again.
    const auto finish = [&](PageCounter counter, std::vector<introspection::Tag> pending = {}) {
        auto finished = finalize_page(engine.context, counter, pending, page);
        // An ASSERT macro returns without a value and so cannot be used in a lambda that returns a
        // Page.
        EXPECT_TRUE(finished.has_value());
        return std::move(finished).value();
    };
    const Page first = finish(PageCounter{});
    const Page again = finish(PageCounter{});
    EXPECT_EQ(again.frame.items_identity(), first.frame.items_identity());
    // The frame may be reused, but the number still has to come from the update: without it this
    // page would be number 1.
    EXPECT_EQ(again.number, 10u) << "the page's counter update holds on a page that comes back";
    // On an even page the body sits at the other margin; tags pending before the page
    // go onto it: both make a page of their own.
    const Page verso = finish(PageCounter{2, 2});
    EXPECT_NE(verso.frame.items_identity(), first.frame.items_identity());
    EXPECT_EQ(verso.frame.entries().front().position.x.to_pt(), 30);
    std::vector<introspection::Tag> pending;
    pending.push_back(introspection::Tag::end(fnd::Location{5, 5}, platform::memo::Hash128{1, 2}, true));
    const Page tagged = finish(PageCounter{}, std::move(pending));
    EXPECT_NE(tagged.frame.items_identity(), first.frame.items_identity());
    // The pending end tag adds exactly one entry to those of the first page.
    EXPECT_EQ(tagged.frame.entry_count(), first.frame.entry_count() + 1);
}

TEST(LayoutPages, ParityAndLeftoverTags)
{
    struct Case {
        const char* name;
        std::vector<int> kinds;  // 0 paragraph, 1 strong break, 2 break to odd, 3 break to even, 4 end tag, 5 weak break
        std::size_t pages;
        bool tags_on_last;
    };
    // Worked through: after one page the next is 2, so a break to odd adds a blank page 2 and the
    // text lands on 3. After two pages the next is 3, already odd, so nothing is added. A break to
    // even at the start leaves page 1 blank. A weak break at the end opens no page, so a tag after
    // it has to go back onto page 1.
    const Case cases[] = {
        {"empty document: one page", {}, 1, false},
        {"odd after one page: a blank page", {0, 2, 0}, 3, false},
        {"odd after two pages: none", {0, 1, 0, 2, 0}, 3, false},
        {"even before any page: a blank first page", {3, 0}, 2, false},
        {"tags after a weak break at the end go to the last page", {0, 5, 4}, 1, true},
    };
    for (const Case& c : cases) {
        Engine engine;
        fnd::Styles none;
        // The items hold pointers to these elements. A deque keeps its elements in place when it
        // grows at the end, while a vector could move them and leave the pointers dangling.
        std::deque<fnd::Content> contents;
        std::vector<realize::RealizedItem> items;
        for (int kind : c.kinds) {
            switch (kind) {
            case 0: contents.push_back(model::content_par(fnd::content_text(fnd::Str("x")))); break;
            case 1: contents.push_back(fnd::content_new<PagebreakElem>({.weak = false})); break;
            case 2:
                contents.push_back(fnd::content_new<PagebreakElem>({.weak = false,
                                                                    .to = PageBreakTarget{PageParity::Odd}}));
                break;
            case 3:
                contents.push_back(fnd::content_new<PagebreakElem>({.weak = false,
                                                                    .to = PageBreakTarget{PageParity::Even}}));
                break;
            case 5: contents.push_back(fnd::content_new<PagebreakElem>({.weak = true})); break;
            default:
                contents.push_back(introspection::tag_content_new(introspection::Tag::end(fnd::Location{9, 9}, {}, true)));
                break;
            }
            items.push_back(realize::RealizedItem{&contents.back(), fnd::StyleChain(none)});
        }
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto pages = layout_pages(engine.context, items, locator, fnd::StyleChain(none));
        ASSERT_TRUE(pages.has_value()) << c.name;
        EXPECT_EQ(pages->size(), c.pages) << c.name;
        // Blank pages made for parity count too, so the numbers run from 1 without a gap.
        for (std::size_t i = 0; i < pages->size(); ++i)
            EXPECT_EQ((*pages)[i].number, i + 1) << c.name;
        const Frame& last = pages->back().frame;
        // Leftover tags are recognised by their place: the last entry is a tag that sits at the
        // bottom edge, its y equal to the page height.
        const bool tagged = !last.entries().empty() && last.entries().back().item.as_tag() != nullptr &&
                            last.entries().back().position.y == last.size().y;
        EXPECT_EQ(tagged, c.tags_on_last) << c.name;
        // In the case that starts with a break to even, the first page is a blank one, and it too
        // must have the default A4 width.
        EXPECT_NEAR(pages->front().frame.size().x.to_pt(), 210 * mm, 1e-6) << c.name;
    }
}

TEST(LayoutPages, RunsOnThePoolGiveWhatOneThreadGives)
{
    // Twelve runs of a few paragraphs each, cut by strong page breaks.
    fnd::Styles none;
    std::deque<fnd::Content> contents;
    std::vector<realize::RealizedItem> items;
    for (int run = 0; run < 12; ++run) {
        // Gives runs of one to four paragraphs, so the work is uneven and the runs need not finish
        // in the order they started.
        for (int par = 0; par <= run % 4; ++par) {
            contents.push_back(model::content_par(fnd::content_text(fnd::Str("run " + std::to_string(run)))));
            items.push_back(realize::RealizedItem{&contents.back(), fnd::StyleChain(none)});
        }
        // The last run is followed by a break as well, which is what opens the thirteenth page.
        contents.push_back(fnd::content_new<PagebreakElem>({.weak = false}));
        items.push_back(realize::RealizedItem{&contents.back(), fnd::StyleChain(none)});
    }
    const auto hashes = [&](unsigned threads) {
        platform::runtime::DataParallelPool pool({.threads = threads});
        // A new engine, locator and copy of the items for each call, so the second layout cannot
        // lean on results or changes left by the first.
        Engine engine;
        std::vector<realize::RealizedItem> copy = items;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto pages = layout_pages(engine.context, copy, locator, fnd::StyleChain(none), pool);
        EXPECT_TRUE(pages.has_value());
        std::vector<platform::memo::Hash128> out;
        // The check above does not stop the lambda, so a failed layout must not be dereferenced
        // here. It returns an empty list, which the size check below reports.
        if (pages)
            for (const Page& page : *pages) {
                platform::memo::SipHasher hasher;
                frame_hash(hasher, page.frame);
                out.push_back(hasher.finish128());
            }
        return out;
    };
    const auto one = hashes(1);
    EXPECT_EQ(one.size(), 13u);  // and the trailing blank page
    // The hashes are compared as a list, so a page out of place fails as well as one with other
    // content.
    EXPECT_EQ(hashes(4), one);
}

namespace {

// A rule that warns with the text of the element's body and takes longer for earlier
// runs, so later runs end first.
diag::SourceResult<fnd::Content> slow_warning_rule(const fnd::Content& element, fnd::EngineContext& engine,
                                                   const fnd::StyleChain&)
{
    // The body must be a plain text element ending in a digit, since the delay below is worked out
    // from its last character.
    const fnd::Content& body = fnd::content_fields<model::StrongElem>(element).body;
    const std::string text(fnd::content_fields<fnd::TextElem>(body).text.view());
    // Run 0 waits 45 ms and run 5 waits 20 ms. If runs 0 to 3 start together, run 3 warns first,
    // at about 30 ms, and run 0 last. The warning comes after the wait, so raising order differs
    // from document order.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * (9 - (text.back() - '0'))));
    engine.sink.warn(diag::diagnostic_warning(syntax::Span::detached(), "warned by " + text));
    // Returning the body shows the element as its bare text, so the rule does not apply to its own
    // result again.
    return body;
}

} // namespace

TEST(LayoutPages, WarningsOfRunsComeInDocumentOrder)
{
    Engine engine;
    fnd::native_rule_register(engine.routines.native_rules, model::StrongElem::table, fnd::Target::Paged,
                              &slow_warning_rule);
    fnd::Styles none;
    std::deque<fnd::Content> contents;
    std::vector<realize::RealizedItem> items;
    // Keep this to ten runs at most: the rule reads one digit, so run 10 would wait as long as run
    // 0.
    for (int run = 0; run < 6; ++run) {
        // The block's body is realized when the run is laid out, on a pool thread.
        contents.push_back(content_block(BlockBody{model::content_strong(fnd::content_text(fnd::Str("run " + std::to_string(run))))}));
        items.push_back(realize::RealizedItem{&contents.back(), fnd::StyleChain(none)});
        contents.push_back(fnd::content_new<PagebreakElem>({.weak = false}));
        items.push_back(realize::RealizedItem{&contents.back(), fnd::StyleChain(none)});
    }
    // More than one thread is needed for the test to mean anything, since a single one would meet
    // the runs in order anyway.
    platform::runtime::DataParallelPool pool({.threads = 4});
    introspection::LocationSplitter locator(introspection::LocationSource{});
    auto pages = layout_pages(engine.context, items, locator, fnd::StyleChain(none), pool);
    ASSERT_TRUE(pages.has_value());
    std::string order;
    for (const diag::SourceDiagnostic& warning : fnd::sink_into_warnings(std::move(engine.sink)))
        order += std::string(warning.message.view()) + ";";
    // One string checks both order and count: a warning that is lost, doubled or out of turn
    // changes it.
    EXPECT_EQ(order, "warned by run 0;warned by run 1;warned by run 2;warned by run 3;warned by run 4;warned by run 5;");
}

