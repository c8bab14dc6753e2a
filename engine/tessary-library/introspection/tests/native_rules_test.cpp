// The routine table's native rules as the engine assembles them: foundations first,
// then introspection.
#include "tessary/introspection/native_rules.hpp"

#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/metadata.hpp"
#include "tessary/introspection/state.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tessary;
using namespace tessary::introspection;
namespace fnd = tessary::foundations;

// Foundations rules go in first because native_rules_register only adds to an existing table. Each
// test gets a table of its own by value, so one that changes its table leaves the others alone.
fnd::NativeRuleTable assembled()
{
    fnd::NativeRuleTable table = fnd::native_rules_new();
    native_rules_register(table);
    return table;
}

TEST(IntrospectionRules, OneRulePerElementAndTarget)
{
    const fnd::NativeRuleTable table = assembled();
    struct Case {
        const fnd::ElementTable* element;
        fnd::Target target;
        bool found;
    } cases[] = {
        {&fnd::ContextElem::table, fnd::Target::Paged, true},
        {&fnd::ContextElem::table, fnd::Target::Html, true},
        {&CounterUpdateElem::table, fnd::Target::Paged, true},
        {&CounterUpdateElem::table, fnd::Target::Html, true},
        {&MetadataElem::table, fnd::Target::Paged, true},
        {&MetadataElem::table, fnd::Target::Html, true},
        {&CounterDisplayElem::table, fnd::Target::Paged, true},
        {&CounterDisplayElem::table, fnd::Target::Html, true},
        {&StateUpdateElem::table, fnd::Target::Paged, true},
        {&StateUpdateElem::table, fnd::Target::Html, true},
        {&fnd::SequenceElem::table, fnd::Target::Html, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.find(*c.element, c.target) != nullptr, c.found) << c.element->name;
    // Ten is the number of rows above marked true, five elements on two targets. With every one of
    // those lookups checked, the total also rules out a rule for an element or target that has no
    // row.
    EXPECT_EQ(table.size(), 10u);
}

TEST(IntrospectionRules, UpdatesAndMetadataShowNothing)
{
    const fnd::NativeRuleTable table = assembled();
    foundations::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    const fnd::Content update = counter_update_new(CounterSubject::page(), CounterChange::step(1), syntax::Span::detached());
    const fnd::Content metadata = metadata_new(fnd::Value(1));
    const fnd::Content state = state_update_content(State{fnd::Str("s"), fnd::Value()}, StateUpdate{},
                                                    syntax::Span::detached());
    // Three elements on two targets give six runs. Each rule is called straight from the lookup
    // without a null test, which relies on the table holding a rule for all six pairs, as the rows
    // of the previous test require.
    for (const fnd::Content* c : {&update, &metadata, &state}) {
        for (fnd::Target target : {fnd::Target::Paged, fnd::Target::Html}) {
            auto shown = table.find(c->element(), target)(*c, engine, fnd::StyleChain());
            ASSERT_TRUE(shown);
            // The result has to share its record with content_empty(), which asks for more than
            // content that merely shows nothing.
            EXPECT_TRUE(shown->shares_record_with(fnd::content_empty()));
        }
    }
}

TEST(IntrospectionRules, RegisteringTwiceIsAFault)
{
    fnd::NativeRuleTable table = assembled();
    // Stays unset if nothing is thrown, so the comparison at the end fails for a missing fault as
    // well as for a wrong message.
    std::string fault;
    try {
        native_rules_register(table);
    } catch (const utils::InternalFault& f) {
        fault = f.what();
    }
    // The message names the first pair registered a second time. Putting another element or target
    // ahead of counter-update on Paged in native_rules_register would change this text.
    EXPECT_EQ(fault, "duplicate native show rule for `counter-update` on Paged target");
}

} // namespace
