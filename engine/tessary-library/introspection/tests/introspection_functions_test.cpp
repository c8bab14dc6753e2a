// introspection_functions_test.cpp - query, locate, here and the location methods as
// scripts call them in the first round, and the group of global bindings.
#include "tessary/introspection/introspection_functions.hpp"

#include "context_call.hpp"
#include "page_fixtures.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <gtest/gtest.h>

namespace tessary::introspection {
namespace {

namespace fnd = tessary::foundations;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::outcome;

using testing::call_in;
using testing::Known;
using testing::context_error;

TEST(IntrospectionFunctions, FirstRoundAnswersAndErrors)
{
    // The global functions are wrapped as Func values so that call_in can run them the way it runs
    // the methods taken from a scope.
    const fnd::Func query(query_function);
    const fnd::Func locate(locate_function);
    const fnd::Func here(here_function);
    const Value intro = Value(*fnd::label_new("intro"));
    // No index knows this location, so the page and position methods answer with their defaults:
    // page 1, the origin and no numbering.
    const Value at5 = fnd::location_value(testing::loc(5));
    auto method = [](const char* name) { return fnd::testing::method(location_methods(), name); };
    // The calls run while the table is being filled, and the loop after it only compares the
    // stored results.
    struct Case {
        const char* name;
        diag::SourceResult<Value> got;
        std::string want;
    };
    // Known sets how much context a call gets. Styles alone is enough for query but not for here,
    // which needs a location. The same missing label is an empty array for query and an error for
    // locate, because locate has to return one place. A location handed to locate is already the
    // answer, so that row succeeds with no context at all.
    const Case cases[] = {
        {"query finds nothing yet", call_in(Known::Styles, query, ArgList().pos(intro)), "ok: ()"},
        {"query needs a context", call_in(Known::Nothing, query, ArgList().pos(intro)), context_error},
        {"query refuses text", call_in(Known::Styles, query, ArgList().pos(Value("x"))), "error: text is not locatable"},
        {"query refuses other values", call_in(Known::Styles, query, ArgList().pos(Value(1))),
         "error: expected label, function, location, or selector, found integer"},
        {"locate a missing label", call_in(Known::Location, locate, ArgList().pos(intro)),
         "error: label <intro> does not exist in the document"},
        {"locate a label needs a context", call_in(Known::Nothing, locate, ArgList().pos(intro)), context_error},
        {"locate a location needs none", call_in(Known::Nothing, locate, ArgList().pos(at5)), "ok: .."},
        {"here outside", call_in(Known::Styles, here, ArgList()), context_error},
        {"here takes nothing", call_in(Known::Location, here, ArgList().pos(Value(1))), "error: unexpected argument"},
        {"page of an unknown location", call_in(Known::Nothing, method("page"), ArgList().pos(at5)), "ok: 1"},
        {"position of an unknown location", call_in(Known::Nothing, method("position"), ArgList().pos(at5)),
         "ok: (page: 1, x: 0pt, y: 0pt)"},
        {"numbering of an unknown page", call_in(Known::Nothing, method("page-numbering"), ArgList().pos(at5)),
         "ok: none"},
        {"page of no location", call_in(Known::Nothing, method("page"), ArgList().pos(Value(1))),
         "error: expected location, found integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.got), c.want) << c.name;

    // The table cannot show which location here returns, so the value is unpacked: it is the one
    // that call_in supplies, number 1.
    auto got = call_in(Known::Location, here, ArgList());
    ASSERT_TRUE(got);
    EXPECT_EQ(fnd::value_to_location(*got), testing::loc(1));
    const char* order[] = {"page", "position", "page-numbering"};
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(location_methods().name_at(i).view(), order[i]);
}

TEST(IntrospectionFunctions, GlobalGroup)
{
    fnd::Scope scope;
    // One binding before and one after the group show that the category covers just the group's
    // own names: whatever define_introspection sets for its bindings must not be left on for
    // "later".
    scope.define(fnd::Str("earlier"), Value(1));
    define_introspection(scope);
    scope.define(fnd::Str("later"), Value(2));
    const char* order[] = {"earlier", "location", "counter", "state", "metadata", "here", "query", "locate", "later"};
    ASSERT_EQ(scope.size(), std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(scope.name_at(i).view(), order[i]);
        // With nine names, positions 1 to 7 belong to the group; 0 and 8 are the test's own and
        // keep Category::None.
        const bool ours = i != 0 && i + 1 != std::size(order);
        EXPECT_EQ(scope.binding_at(i).category, ours ? fnd::Category::Introspection : fnd::Category::None);
    }
    // get gives a null pointer for a name that is not bound. These three must stay out of the
    // global scope, so scripts cannot reach them by name there.
    EXPECT_EQ(scope.get("state-update"), nullptr);
    EXPECT_EQ(scope.get("counter-update"), nullptr);
    EXPECT_EQ(scope.get("tag"), nullptr);
}

} // namespace
} // namespace tessary::introspection
