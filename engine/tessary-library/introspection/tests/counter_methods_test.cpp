// counter_methods_test.cpp - the contextual counter methods (get, display, at, final) as
// scripts call them, and the display of numbers through numberings.
#include "tessary/introspection/counter.hpp"
#include "tessary/introspection/counter_display.hpp"

#include "context_call.hpp"
#include "page_fixtures.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/numbering.hpp"

#include <gtest/gtest.h>

namespace tessary::introspection {
namespace {

namespace fnd = tessary::foundations;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::outcome;

using testing::call_in;
using testing::Known;

// Calls the counter methods through the type's scope with chosen contexts, then asks
// counter_display directly against an index built from hand-made frames. Results are compared as
// text made by outcome, so one table can hold values and errors alike. The first test has no
// laid-out document, which is why its counters stand at 0; the others place update elements at
// known locations and build the index from them before asking. The fake elements give the second
// test field tables in which numberings are looked up.
Value counter_of(Value key) { return *fnd::testing::call(counter_constructor, ArgList().pos(std::move(key))); }

// A numbering function that answers with how many numbers it got.
diag::SourceResult<Value> count_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    // The result shows how a counter's levels are passed: one argument for each level, so (2, 5)
    // gives 2.
    return Value(static_cast<std::int64_t>(args.take().items().size()));
}
const fnd::FuncTable count_fn{"count", "Count", "", {}, {}, nullptr, &count_impl};

using testing::context_error;

// No updates exist in this round, so a successful read gives (0,). The cases differ in what the
// context must know: get and display need a location, final and a label lookup get past the check
// with styles, and at with a location value needs no context at all.
TEST(CounterMethods, FirstRoundAnswersAndContextErrors)
{
    const fnd::Scope& scope = counter_type().scope();
    const Value fig = counter_of(Value("fig"));
    const Value intro = Value(*fnd::label_new("intro"));
    struct Case {
        const char* method;
        Known known;
        ArgList args;
        std::string want;
    };
    // With both set, the display joins the first level of the current and of the final value, here
    // 0 and 0, into 0.0.
    const Case cases[] = {
        {"get", Known::Location, ArgList().pos(fig), "ok: (0,)"},
        {"get", Known::Styles, ArgList().pos(fig), context_error},
        {"get", Known::Nothing, ArgList().pos(fig), context_error},
        {"get", Known::Location, ArgList().pos(fig).pos(Value(1)), "error: unexpected argument"},
        {"at", Known::Nothing, ArgList().pos(fig).pos(fnd::location_value(testing::loc(5))), "ok: (0,)"},
        {"at", Known::Nothing, ArgList().pos(fig).pos(intro), context_error},
        {"at", Known::Styles, ArgList().pos(fig).pos(intro), "error: label <intro> does not exist in the document"},
        {"at", Known::Location, ArgList().pos(fig).pos(Value("x")),
         "error: text is not locatable"},
        {"at", Known::Location, ArgList().pos(fig).pos(Value(2.5)),
         "error: expected label, function, location, or selector, found float"},
        {"final", Known::Styles, ArgList().pos(fig), "ok: (0,)"},
        {"final", Known::Nothing, ArgList().pos(fig), context_error},
        {"display", Known::Location, ArgList().pos(fig), "ok: \"0\""},
        {"display", Known::Location, ArgList().pos(fig).pos(Value("(1)")), "ok: \"(0)\""},
        {"display", Known::Location, ArgList().pos(fig).pos(Value::auto_()).named("both", Value(true)), "ok: \"0.0\""},
        {"display", Known::Location, ArgList().pos(fig).pos(Value(fnd::Func(count_fn))), "ok: 1"},
        {"display", Known::Styles, ArgList().pos(fig), context_error},
        {"display", Known::Location, ArgList().pos(fig).named("both", Value(1)), "error: expected boolean, found integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " -> " + c.want);
        auto r = call_in(c.known, fnd::testing::method(scope, c.method), c.args);
        EXPECT_EQ(outcome(r), c.want);
        // Context errors get a closer look: they carry two hints and point at the call.
        if (!r && c.want == context_error) {
            // ASSERT leaves the test on a wrong count, so the indexing below stays in range.
            ASSERT_EQ(r.error()[0].hints.size(), 2u);
            EXPECT_EQ(r.error()[0].hints[0].str(), "try wrapping this in a `context` expression");
            EXPECT_EQ(r.error()[0].span, fnd::testing::call_span);
        }
    }
}

// A heading whose numbering a set rule can give, and a figure whose field defaults to "(1)".
template <int N>
struct Fake {
    // The member tuple is empty because the field tables are handed to element_table by hand
    // below.
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        static constexpr auto members = std::tuple{};
    };
    static constexpr std::string_view debug_name = "Fake";
    // Each N is a type of its own, which gives each fake element its own table.
    static const fnd::ElementTable table;
};
using FakeHeading = Fake<0>;
std::optional<Value> figure_default() { return Value("(1)"); }
// The numbering field sits at index 1, the number the set rules in the next test pass to
// StyleProperty::make.
constexpr fnd::FieldTableEntry heading_fields[] = {{"level"}, {"numbering"}};
// Only this row has a default function, so a figure has a numbering even when no rule sets one.
const fnd::FieldTableEntry figure_fields[] = {{"numbering", "", 0, nullptr, &figure_default}};
template <>
const fnd::ElementTable Fake<0>::table = fnd::element_table<Fake<0>>("heading", "Heading", "", heading_fields);
template <>
const fnd::ElementTable Fake<1>::table = fnd::element_table<Fake<1>>("figure", "Figure", "", figure_fields);
template <>
const fnd::ElementTable Fake<2>::table = fnd::element_table<Fake<2>>("other", "Other", "", heading_fields);
const fnd::ElementTable& fake_figure = Fake<1>::table;
const fnd::ElementTable& fake_other = Fake<2>::table;

// The heading counter stands at (2, 3), so the rule's 1.a gives 2.c, the third letter for the
// second level, and no numbering gives 2.3. The figure has no updates and takes its default (1),
// giving (0). The other element has a rule with I, but the expected 0 shows that the rule is not
// applied.
TEST(CounterDisplay, AutoNumberingComesFromTheStyles)
{
    // The parse result is dereferenced unchecked, so only valid patterns may be passed.
    const auto pattern = [](std::string_view p) { return RefNumbering(*model::parse_numbering_pattern(p)); };
    fnd::Styles set;
    set.push(fnd::StyleProperty::make(FakeHeading::table, 1, NumberingSetting{pattern("1.a")}));
    set.push(fnd::StyleProperty::make(fake_other, 1, NumberingSetting{pattern("I")}));
    const fnd::StyleChain numbered(set);
    const fnd::StyleChain plain;
    const fnd::Content update = [] {
        fnd::Content c = counter_update_new(CounterSubject::selector(fnd::Selector::elem(FakeHeading::table)),
                                            CounterChange::set({2, 3}), syntax::Span::detached());
        // The update lies at location 1, the very place the cases ask about, and is expected to
        // count there already.
        fnd::content_set_location(c, testing::loc(1));
        return c;
    }();
    testing::TestFrame frame;
    frame.start(update);
    const PageView pages[] = {{&frame, std::nullopt, fnd::content_empty()}};
    const LayoutIndex index = introspect_pages(pages);
    foundations::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    auto of = [](const fnd::ElementTable& e) { return CounterSubject::selector(fnd::Selector::elem(e)); };
    struct Case {
        const char* name;
        CounterSubject subject;
        const fnd::StyleChain* styles;
        std::string want;
    };
    const Case cases[] = {
        {"a heading numbering set by a rule", of(FakeHeading::table), &numbered, "ok: \"2.c\""},
        {"headings without a numbering", of(FakeHeading::table), &plain, "ok: \"2.3\""},
        {"styles unknown", of(FakeHeading::table), nullptr, "ok: \"2.3\""},
        {"the field's default", of(fake_figure), &plain, "ok: \"(0)\""},
        {"other elements take no numbering from the styles", of(fake_other), &numbered, "ok: \"0\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional says the styles are unknown, which differs from the empty chain plain:
        // with plain the figure's default is still found.
        std::optional<fnd::StyleChain> styles;
        if (c.styles)
            styles = *c.styles;
        EXPECT_EQ(outcome(counter_display(c.subject, engine, LayoutIndexHandle(index), testing::loc(1), std::nullopt, false,
                                          styles)),
                  c.want);
    }
}

TEST(CounterDisplay, NumberingsBothAndTheDisplayElement)
{
    // Ten pages; the place asked about is on page 3. The string counter "y" is set to
    // (2, 5) before the place and (4, 1) after it.
    const CounterSubject y = CounterSubject::str(fnd::Str("y"));
    // Pages keep raw pointers to the frames, so each frame is allocated on its own; a plain vector
    // of frames would move them as it grows.
    std::vector<std::unique_ptr<testing::TestFrame>> frames;
    std::vector<PageView> pages;
    for (std::uint64_t p = 1; p <= 10; ++p) {
        auto& f = frames.emplace_back(std::make_unique<testing::TestFrame>());
        if (p == 1) {
            fnd::Content set = counter_update_new(y, CounterChange::set({2, 5}), syntax::Span::detached());
            fnd::content_set_location(set, testing::loc(100));
            f->start(set);
        }
        // This marks the location the cases ask about, after the first update and before the
        // second.
        if (p == 3)
            f->start(testing::located("here", 3));
        if (p == 4) {
            fnd::Content set = counter_update_new(y, CounterChange::set({4, 1}), syntax::Span::detached());
            fnd::content_set_location(set, testing::loc(101));
            f->start(set);
        }
        pages.push_back({f.get(), std::nullopt, fnd::content_empty()});
    }
    const LayoutIndex index = introspect_pages(pages);
    const LayoutIndexHandle handle(index);
    auto pattern = [](std::string_view p) { return std::optional<RefNumbering>(*model::parse_numbering_pattern(p)); };
    struct Case {
        const char* name;
        CounterSubject subject;
        std::optional<RefNumbering> numbering;
        bool both;
        std::string want;
    };
    // For y the current value is (2, 5) and the final one (4, 1): alone it shows 2.5, and both
    // takes the first level of each, giving 2.4. For pages the pair is the current page and the
    // total, 3 and 10.
    const Case cases[] = {
        {"page 3 of 10", CounterSubject::page(), pattern("1 / 1"), true, "ok: \"3 / 10\""},
        {"the page alone", CounterSubject::page(), pattern("i"), false, "ok: \"iii\""},
        {"levels without a numbering", y, std::nullopt, false, "ok: \"2.5\""},
        {"both takes the first levels", y, std::nullopt, true, "ok: \"2.4\""},
        {"a function gets one number a level", y, RefNumbering(fnd::Func(count_fn)), false, "ok: 2"},
    };
    foundations::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(counter_display(c.subject, engine, handle, testing::loc(3), c.numbering, c.both, std::nullopt)),
                  c.want);
    }
    // The value (2, 5) through 1.a is 2.e, as the second level becomes the fifth letter.
    auto content = counter_display_content(y, engine, handle, testing::loc(3), fnd::StyleChain(), *pattern("1.a"));
    ASSERT_TRUE(content);
    EXPECT_EQ(fnd::element_debug_text(*content), "Text(2.e)");

    // The element only realization makes; it is located but hidden from queries.
    auto made = fnd::testing::call(fnd::Func(CounterDisplayElem::table), ArgList());
    EXPECT_EQ(outcome(made), "error: cannot be constructed manually");
    // A non-null answer means the element has the capability.
    EXPECT_NE(CounterDisplayElem::table.element_capability(fnd::QueryHidden::id), nullptr);
    const fnd::Content display = counter_display_new(y, std::nullopt, false, syntax::Span::detached());
    EXPECT_EQ(fnd::element_debug_text(display),
              "CounterDisplayElem { counter: Str(\"y\"), numbering: None, both: false }");
}

} // namespace
} // namespace tessary::introspection
