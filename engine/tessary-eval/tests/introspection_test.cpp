// introspection_test.cpp - contextual code as the evaluator runs it in a laid-out round:
// counters, queries, here and the location methods against hand-built pages, memoised
// calls that must see the next round's index, and the bound on counter levels.
#include "context_run.hpp"
#include "page_fixtures.hpp"

#include "tessary/foundations/values/type_table.hpp"
#include "tessary/introspection/introspection_functions.hpp"
#include "tessary/loading/data_functions.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/introspection/numbering_pattern.hpp"

#include <gtest/gtest.h>

namespace tessary::eval::testing {
namespace {

namespace fnd = tessary::foundations;
using introspection::testing::loc;
using introspection::testing::located;
using introspection::testing::TestFrame;

const fnd::StandardLibrary& library()
{
    static const fnd::StandardLibrary built = [] {
        fnd::Scope global;
        global.define("heading", fnd::Value(fnd::Func(model::HeadingElem::table)));
        global.define_func(loading::repr_function);
        global.define_type(fnd::kind_type(fnd::ValueKind::Content));
        introspection::define_introspection(global);
        return fnd::standard_library_new(fnd::module_new("global", std::move(global)),
                                         fnd::module_new("math", fnd::Scope()));
    }();
    return built;
}

model::Numbering pattern(std::string_view text) { return model::Numbering(*model::parse_numbering_pattern(text)); }

// A heading of `depth` at location n, numbered "1.1" unless `numbered` is false.
fnd::Content heading(std::int64_t depth, std::uint64_t n, bool numbered = true, std::string_view label = {})
{
    std::optional<model::NumberingSetting> numbering;
    if (numbered)
        numbering = model::NumberingSetting{pattern("1.1")};
    fnd::Content c = fnd::content_new<model::HeadingElem>({.depth = depth,
                                                           .numbering = numbering,
                                                           .body = fnd::content_empty()});
    fnd::content_set_location(c, loc(n));
    if (!label.empty())
        fnd::content_set_label(c, *fnd::label_new(label));
    return c;
}

// Where the context element stands: location 9, after the headings of its page.
constexpr std::uint64_t spot = 9;

// Page 1: heading 1 <intro>, a note <intro>; page 2 (numbered "i"): heading 1, heading
// 1.1, an unnumbered heading, the spot <spot> at (20pt, 30pt) on the page.
struct Document {
    TestFrame first, second;
    std::vector<introspection::PageView> pages;
    Document()
    {
        first.start(heading(1, 1, true, "intro")).start(located("note", 2, "intro"));
        second.start(heading(1, 3)).start(heading(2, 4)).start(heading(1, 5, false));
        second.start(located("spot", spot, "spot"), introspection::testing::at(20 * 127, 30 * 127));
        pages = {{&first, std::nullopt, fnd::content_empty()}, {&second, pattern("i"), fnd::content_empty()}};
    }
};

// The same document with a page before it that holds another numbered heading <intro>,
// and its last page numbered "1".
struct LaterDocument : Document {
    TestFrame front;
    LaterDocument()
    {
        front.start(heading(1, 7, true, "intro"));
        pages.insert(pages.begin(), introspection::PageView{&front, std::nullopt, fnd::content_empty()});
        pages.back().numbering = pattern("1");
    }
};

struct IntrospectionCase {
    const char* source;
    const char* in_first;  // the shown content
    const char* in_later;
};
const IntrospectionCase cases[] = {
    {"#context repr(counter(heading).get())", "[(2, 1)]", "[(3, 1)]"},
    {"#context counter(heading).display()", "[2.1]", "[3.1]"},
    {"#context query(<intro>).len()", "[2]", "[3]"},
    {"#context here().page()", "[2]", "[3]"},
    {"#context repr(here().position())", "[(page: 2, x: 20pt, y: 30pt)]", "[(page: 3, x: 20pt, y: 30pt)]"},
    {"#context here().page-numbering()", "[i]", "[1]"},
    {"#context locate(<spot>).page()", "[2]", "[3]"},
    {"#let at(l) = l.page()\n#context at(here())", "[2]", "[3]"},
    // A query's array is the round's own, and changing it changes no later answer.
    {"#context repr(query(<intro>).map(e => e.location().page()))", "[(1, 1)]", "[(1, 2, 2)]"},
    {"#context { let a = query(<intro>); a.push(none); repr((a.len(), query(<intro>).len())) }", "[(3, 2)]",
     "[(4, 3)]"},
};

TEST(IntrospectionEval, ContextualCodeAnswersFromTheLayoutIndex)
{
    const Document first;
    const LaterDocument later;
    const introspection::LayoutIndex first_index = introspection::introspect_pages(first.pages);
    const introspection::LayoutIndex later_index = introspection::introspect_pages(later.pages);
    for (const IntrospectionCase& c : cases) {
        // The same source in two rounds: memoised calls must not answer from the first.
        EXPECT_EQ(show_context_in(library(), c.source, first_index, loc(spot)).text, c.in_first) << c.source;
        EXPECT_EQ(show_context_in(library(), c.source, later_index, loc(spot)).text, c.in_later) << c.source;
    }
}

TEST(IntrospectionEval, ARoundRecordsWhatItsCodeAskedOfTheIndex)
{
    const Document first;
    const LaterDocument later;
    const introspection::LayoutIndex first_index = introspection::introspect_pages(first.pages);
    const introspection::LayoutIndex later_index = introspection::introspect_pages(later.pages);
    const introspection::LayoutIndex same_index = introspection::introspect_pages(first.pages);
    for (const IntrospectionCase& c : cases) {
        // Twice: the second run reuses memoised results and must record just the same.
        for (int run = 0; run < 2; ++run) {
            introspection::LayoutIndexConstraint asked;
            (void)show_context_in(library(), c.source, first_index, loc(spot), &asked);
            const auto records = asked.take();
            EXPECT_FALSE(records.empty()) << c.source;
            EXPECT_TRUE(platform::memo::records_hold<introspection::LayoutIndexTracking>(records, same_index))
                << c.source;
            EXPECT_FALSE(platform::memo::records_hold<introspection::LayoutIndexTracking>(records, later_index))
                << c.source;
        }
    }
}

// Content's location() and a location's page() are answered where they are written: they
// show what the methods show called as functions of their types, in both rounds, and ask
// the index the same questions in the same order.
TEST(IntrospectionEval, LocationReadsAgreeWithTheirMethods)
{
    const Document first;
    const LaterDocument later;
    const introspection::LayoutIndex first_index = introspection::introspect_pages(first.pages);
    const introspection::LayoutIndex later_index = introspection::introspect_pages(later.pages);
    const struct {
        const char* method;
        const char* function;
        const char* in_first;
        const char* in_later;
    } reads[] = {
        {"#context here().page()", "#context location.page(here())", "[2]", "[3]"},
        {"#context repr(query(<intro>).map(e => e.location().page()))",
         "#context repr(query(<intro>).map(e => location.page(content.location(e))))", "[(1, 1)]", "[(1, 2, 2)]"},
        {"#context repr(query(<intro>).map(e => e.location() == here()))",
         "#context repr(query(<intro>).map(e => content.location(e) == here()))", "[(false, false)]",
         "[(false, false, false)]"},
        {"#context repr([a].location())", "#context repr(content.location([a]))", "[none]", "[none]"},
        // An argument leaves the call to the method, which refuses it.
        {"#context repr(here().page(1))", nullptr, "1:27: unexpected argument\n", "1:27: unexpected argument\n"},
    };
    const auto asked = [](const char* source, const introspection::LayoutIndex& index) {
        introspection::LayoutIndexConstraint constraint;
        std::string text = show_context_in(library(), source, index, loc(spot), &constraint).text;
        std::vector<std::pair<platform::memo::Hash128, platform::memo::Hash128>> questions;
        for (const auto& record : constraint.take())
            questions.emplace_back(record.call.identity, record.answer);
        return std::pair{text, questions};
    };
    for (const auto& c : reads) {
        for (const auto* index : {&first_index, &later_index}) {
            const auto by_method = asked(c.method, *index);
            EXPECT_EQ(by_method.first, index == &first_index ? c.in_first : c.in_later) << c.method;
            if (c.function == nullptr)
                continue;
            const auto by_function = asked(c.function, *index);
            EXPECT_EQ(by_function.first, by_method.first) << c.function;
            EXPECT_EQ(by_function.second, by_method.second) << c.method;
        }
    }
}

TEST(IntrospectionEval, CounterLevelsAreBounded)
{
    const Document document;
    const introspection::LayoutIndex index = introspection::introspect_pages(document.pages);
    const struct {
        const char* source;
        const char* outcome;
    } bounds[] = {
        {"#counter(heading).step(level: 1001)", "1:31: number too large\n"},
        {"#counter(heading).step(level: 1000000000000)", "1:31: number too large\n"},
        {"#counter(heading).step(level: 1000)", "counter-update(key: heading)"},
    };
    for (const auto& c : bounds)
        EXPECT_EQ(show_context_in(library(), c.source, index, loc(spot)).text, c.outcome) << c.source;

    // A heading deeper than the bound makes the heading counter fail at the heading.
    TestFrame deep;
    deep.start(heading(1001, 1)).start(located("spot", spot));
    const introspection::PageView page{&deep, std::nullopt, fnd::content_empty()};
    const introspection::LayoutIndex deep_index = introspection::introspect_pages({&page, 1});
    EXPECT_EQ(show_context_in(library(), "#context counter(heading).get()", deep_index, loc(spot)).text,
              "detached: number too large\n  trace: 1:10\n");
}

} // namespace
} // namespace tessary::eval::testing
