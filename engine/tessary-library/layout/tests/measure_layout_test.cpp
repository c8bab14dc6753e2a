// measure and layout, laid out through the single-frame stand-in of the routine table.
#include "tessary/layout/measure_layout.hpp"

#include "call_helper.hpp"

#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::foundations::testing;
namespace fnd = tessary::foundations;

// Calls the measure and layout functions the way a script would and compares the outcome as one
// string, either the value's representation or the first error with its hints joined by " | ".
// MeasureRun owns what a call needs: routines, sink, route, styles and context. Its call() builds
// an engine around them, with or without the context. Most layouts go through a stub, but one test
// installs its own routine, which records the styles and location it receives in a shared variable
// for the test to inspect.
std::string full_outcome(const diag::SourceResult<fnd::Value>& result)
{
    if (result)
        return "ok: " + fnd::value_repr(*result);
    std::string out = "error: " + result.error()[0].message.str();
    for (const auto& hint : result.error()[0].hints)
        out += " | " + hint.str();
    return out;
}

// Members are initialized in declaration order, and the order matters: the chain is made from
// context_styles and the context from the chain, so moving either up would read a member not yet
// constructed.
struct MeasureRun {
    explicit MeasureRun(fnd::Styles given = {}) : context_styles(std::move(given)) {}

    fnd::Routines routines;
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::Styles context_styles;  // what the context's chain holds, fixed before the chain is made
    fnd::StyleChain styles{context_styles};
    fnd::ContextInfo context{fnd::Location{1, 2}, styles};

    std::string call(const fnd::FuncTable& table, const ArgList& args, bool with_context)
    {
        // Installs the stub just when no routine is set, so a test can put its own in place before
        // the first call.
        if (routines.layout_single_frame == nullptr)
            layout::install_layout_stub(routines);
        // The engine is new for each call, but the sink and route belong to the run and carry over
        // between calls.
        fnd::EngineContext engine{sink, route, nullptr, &routines};
        if (with_context)
            engine.context = &context;
        return full_outcome(fnd::func_call(fnd::Func(table), engine, args.build()));
    }
};

fnd::Value length(double pt, double em = 0)
{
    return fnd::Value(layout::Length{layout::AbsLength::pt(pt), layout::Em(em)});
}

TEST(Measure, LaysOutOnceInTheContextsStyles)
{
    const fnd::Value body = fnd::Value(fnd::content_empty());
    // Em parts add to the absolute part: 3pt + 1em at a text size of 10pt gives 13pt, and 0.5em
    // gives 5pt. An axis left out or set to auto is unbounded.
    const struct {
        ArgList args;
        bool with_context;
        double text_size_pt;  // 0: no text size set
        std::string expected;
    } cases[] = {
        {ArgList().pos(body), false, 0,
         "error: can only be used when context is known | try wrapping this in a `context` expression | the "
         "`context` expression should wrap everything that depends on this function"},
        // The stand-in fills the region; an unbounded axis measures 0.
        {ArgList().named("width", length(20)).named("height", length(10)).pos(body), true, 0,
         "ok: (width: 20pt, height: 10pt)"},
        // Em parts count at the text size in force, 11pt where none is set.
        {ArgList().named("width", length(0, 2)).pos(body), true, 20, "ok: (width: 40pt, height: 0pt)"},
        {ArgList().named("width", length(0, 2)).pos(body), true, 0, "ok: (width: 22pt, height: 0pt)"},
        {ArgList().named("width", length(3, 1)).named("height", length(0, 0.5)).pos(body), true, 10,
         "ok: (width: 13pt, height: 5pt)"},
        {ArgList().named("width", fnd::Value::auto_()).pos(body), true, 0, "ok: (width: 0pt, height: 0pt)"},
        {ArgList(), true, 0, "error: missing argument: content"},
        {ArgList().pos(body).pos(body), true, 0, "error: unexpected argument"},
        {ArgList().named("width", fnd::Value(std::int64_t{1})).pos(body), true, 0,
         "error: expected length or auto, found integer | a length needs a unit - did you mean 1pt?"},
    };
    for (const auto& c : cases) {
        fnd::Styles given;
        // Set just for a non-zero size, so that the zero cases exercise the default: 2em at 11pt
        // is 22pt.
        if (c.text_size_pt != 0)
            fnd::set_field<fnd::TextElem, "size">(given, text::TextSize{layout::Length::from_pt(c.text_size_pt)});
        MeasureRun run(std::move(given));
        EXPECT_EQ(run.call(layout::measure_function, c.args, c.with_context), c.expected);
    }
}

// What the layout routine was handed by the last measure.
struct Seen {
    // Starts as the target the test does not expect, so a routine that never ran cannot pass for
    // one that saw Paged.
    fnd::Target target = fnd::Target::Html;
    introspection::LocationResolution below;
};
// Written by recording_layout, whose signature has no room for extra results, and read by the test
// once the call returns.
Seen seen;

diag::SourceResult<layout::Frame> recording_layout(fnd::EngineContext&, const fnd::Content&,
                                                   introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                                   const layout::Region&)
{
    seen.target = fnd::target_from_styles(styles);
    // Draws a location under an arbitrary key and resolves it, which shows what kind of locator
    // measure passed in and where it is anchored.
    seen.below = introspection::location_source_resolve(locator.next(platform::memo::Hash128{7, 7}));
    return layout::frame_new(layout::Size{});
}

// Measuring lays out for pages, also under another target, below an anchor at the
// context's location.
TEST(Measure, LaysOutForPagesAtTheContextsLocation)
{
    fnd::Styles html;
    html.push(fnd::StyleProperty::make(fnd::TargetElem::table, fnd::TargetElem::target_field, fnd::Target::Html));
    MeasureRun run(std::move(html));
    // Must come before call(), which would otherwise install the stub.
    run.routines.layout_single_frame = &recording_layout;
    EXPECT_EQ(run.call(layout::measure_function, ArgList().pos(fnd::Value(fnd::content_empty())), true),
              "ok: (width: 0pt, height: 0pt)");
    // The context's styles say Html, so Paged here shows that measure overrides the target for its
    // layout.
    EXPECT_EQ(seen.target, fnd::Target::Paged);
    EXPECT_EQ(seen.below.kind, introspection::LocationResolution::Kind::Measure);
    EXPECT_EQ(seen.below.anchor, (fnd::Location{1, 2}));
}

TEST(LayoutFunction, WrapsItsFunctionInAnElement)
{
    MeasureRun run;
    EXPECT_EQ(run.call(layout::layout_function, ArgList(), false), "error: missing argument: func");
    EXPECT_EQ(run.call(layout::layout_function, ArgList().pos(fnd::Value(std::int64_t{5})), false),
              "error: expected function, found integer");
    const fnd::Value func = fnd::Value(fnd::Func(layout::measure_function));
    EXPECT_EQ(run.call(layout::layout_function, ArgList().pos(func).pos(func), false), "error: unexpected argument");
    // measure fails without a context, yet this call has none and succeeds: the function is stored
    // in the element and not run.
    EXPECT_EQ(run.call(layout::layout_function, ArgList().pos(func), false), "ok: layout(func: measure)");
    EXPECT_EQ(layout::LayoutElem::table.element_field_id("func"), 0);
}

} // namespace
