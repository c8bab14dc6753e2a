// Block bodies: layouter callbacks compare by what they captured, and both kinds lay out
// through the one call path and the routine table's single-frame layout.
#include "tessary/layout/block_elem.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout/layout_stub.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

// Tests block bodies that hold a layouter callback, in two steps. The first test compares bodies
// through the element's field table and as whole content; the second calls both callback kinds
// with a routine table whose layout entry records the content and then delegates to the stub. The
// record is shared state, so it shows just the latest call.
fnd::Content text(std::string_view s) { return fnd::content_text(fnd::Str(s)); }

// Not called in these tests; its address gives a callback a function that differs from the routed
// one.
diag::SourceResult<Frame> other_single(const BlockSingleCallback&, fnd::EngineContext&, introspection::LocationSplitter&,
                                       fnd::StyleChain, const Region&)
{
    return frame_new(Size{});
}

TEST(BlockBody, LayoutersCompareByTheirCapturedContent)
{
    const auto body_of = [](BlockBody body) { return content_block(std::move(body)); };
    const fnd::Content routed = body_of(block_body_single_routed(text("a")));
    // Kind and captured content decide equality, the function does not: "a" with other_single
    // equals the routed "a", while "a" in a multi callback or as plain content does not.
    const struct {
        const char* name;
        fnd::Content other;
        bool equal;
    } cases[] = {
        {"same function", body_of(block_body_single_routed(text("a"))), true},
        {"other function", body_of(BlockBody{BlockSingleCallback{text("a"), &other_single}}), true},
        {"other content", body_of(block_body_single_routed(text("b"))), false},
        {"other kind", body_of(block_body_multi_routed(text("a"))), false},
        {"plain content", body_of(BlockBody{text("a")}), false},
    };
    // The field is looked up by name and asserted, because the result is dereferenced as an index
    // in the loop.
    const auto body_field = BlockElem::table.element_field_id("body");
    ASSERT_TRUE(body_field);
    for (const auto& c : cases) {
        // The field's own comparison and the comparison of the whole element have to agree in each
        // case.
        EXPECT_EQ(BlockElem::fields[*body_field].field_equal(routed, c.other), c.equal) << c.name;
        EXPECT_EQ(fnd::content_equal(routed, c.other), c.equal) << c.name;
    }
    // A layouter reads back as auto and shows its kind in the debug text.
    EXPECT_EQ(fnd::value_repr(*BlockElem::fields[*body_field].field_get(routed)), "auto");
    // The function prints as "f: ..", so no address that changes between runs gets into the text.
    const std::string debug = fnd::element_debug_text(routed);
    EXPECT_NE(debug.find("body: Some(Some(SingleLayouter(BlockSingleCallback { captured: Text(a), f: .. })))"),
              std::string::npos)
        << debug;
}

// What the routine was last asked to lay out.
std::optional<fnd::Content> laid_out;

diag::SourceResult<Frame> block_body_recording_layout(fnd::EngineContext& engine, const fnd::Content& content,
                                           introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                           const Region& region)
{
    // Stored before delegating, so the record is set even if the layout fails.
    laid_out = content;
    return layout_single_frame_stub(engine, content, locator, styles, region);
}

TEST(BlockBody, LayoutersLayOutTheirCapturedContentThroughTheRoutines)
{
    fnd::Routines routines;
    // The callbacks reach layout through this entry, which is what lets the test observe them.
    routines.layout_single_frame = &block_body_recording_layout;
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route, nullptr, &routines};
    introspection::LocationSplitter locator(introspection::LocationSource{});
    const Size size{AbsLength::pt(30), AbsLength::pt(20)};

    const BlockBody single = block_body_single_routed(text("one"));
    auto frame = block_layouter_call(std::get<BlockSingleCallback>(single.body), engine, locator, fnd::StyleChain(),
                                     Region{size, {false, false}});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), size);
    ASSERT_TRUE(laid_out);
    EXPECT_TRUE(fnd::content_equal(*laid_out, text("one")));

    const BlockBody multi = block_body_multi_routed(text("two"));
    // A further height of 50pt is on offer, yet one frame of 30pt by 20pt is expected: the multi
    // callback also goes through the single-frame routine.
    const AbsLength backlog[] = {AbsLength::pt(50)};
    auto fragment = block_layouter_call(std::get<BlockMultiCallback>(multi.body), engine, locator, fnd::StyleChain(),
                                        LayoutRegions{size, backlog, std::nullopt});
    ASSERT_TRUE(fragment);
    ASSERT_EQ(fragment->frames.size(), 1u);
    EXPECT_EQ(fragment->frames[0].size(), size);
    // The second call has replaced the recorded "one".
    EXPECT_TRUE(fnd::content_equal(*laid_out, text("two")));

    // A callback without its function is an engine fault, not a layout error.
    const BlockSingleCallback broken{text("x"), nullptr};
    EXPECT_THROW((void)block_layouter_call(broken, engine, locator, fnd::StyleChain(), Region{size, {false, false}}),
                 utils::InternalFault);
}

} // namespace
