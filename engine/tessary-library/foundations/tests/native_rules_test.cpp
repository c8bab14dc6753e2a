// The native show-rule table: lookups per element and target, registration faults, and
// the rule of the context element.
#include "tessary/foundations/styles/native_rules.hpp"

#include "call_helper.hpp"
#include "element_fixtures.hpp"
#include "style_fixtures.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;
using tessary::syntax::FileId;
using tessary::syntax::Span;

// Neither stub is run by the table tests, which compare addresses: &rule_a and &rule_b stand for
// two distinguishable rules.
diag::SourceResult<Content> rule_a(const Content&, EngineContext&, const StyleChain&) { return leaf(); }
diag::SourceResult<Content> rule_b(const Content&, EngineContext&, const StyleChain&) { return content_empty(); }

TEST(NativeRuleTable, RulesPerElementAndTarget)
{
    // Two of the rows below hit, one per target of the context element, and the size check expects
    // exactly those two. A rule added to native_rules_new makes that check fail until the number
    // is raised.
    const NativeRuleTable table = native_rules_new();
    struct Case {
        const ElementTable* element;
        Target target;
        bool found;
    } cases[] = {
        {&ContextElem::table, Target::Paged, true},
        {&ContextElem::table, Target::Html, true},
        {&SequenceElem::table, Target::Paged, false},  // no rule: realization keeps it
        {&LeafElem::table, Target::Html, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.find(*c.element, c.target) != nullptr, c.found)
            << c.element->name << " " << target_debug_name(c.target);
    EXPECT_EQ(table.size(), 2u);
    // A default-made table has no entries at all, and a lookup in it must still come back with
    // null.
    EXPECT_EQ(NativeRuleTable().find(ContextElem::table, Target::Paged), nullptr);
}

TEST(NativeRuleTable, InsertReturnsTheRuleItReplacesAndRegisterRefusesIt)
{
    // The three steps share one key: the first insert finds nothing to replace, the second hands
    // back rule_a, and the lookup then sees rule_b. The Html lookup shows that the target is part
    // of the key, since the same element stays unknown there.
    NativeRuleTable table;
    EXPECT_EQ(table.insert(LeafElem::table, Target::Paged, &rule_a), nullptr);
    EXPECT_EQ(table.insert(LeafElem::table, Target::Paged, &rule_b), &rule_a);
    EXPECT_EQ(table.find(LeafElem::table, Target::Paged), &rule_b);
    EXPECT_EQ(table.find(LeafElem::table, Target::Html), nullptr);

    // The rows run in order on the table filled above. The first collides with the rule inserted
    // for leaf on Paged, and the third collides with the key that the second has just registered.
    struct Case {
        const ElementTable* element;
        Target target;
        const char* message;
    } cases[] = {
        {&LeafElem::table, Target::Paged, "duplicate native show rule for `leaf` on Paged target"},
        {&ContextElem::table, Target::Html, nullptr},  // a new key registers
        {&ContextElem::table, Target::Html, "duplicate native show rule for `context` on Html target"},
    };
    for (const auto& c : cases) {
        // Stays empty when nothing is thrown, which is how a row with a null message is matched
        // further down.
        std::string got;
        try {
            native_rule_register(table, *c.element, c.target, &rule_a);
        } catch (const tessary::utils::InternalFault& fault) {
            got = fault.what();
        }
        EXPECT_EQ(got, c.message ? c.message : "");
    }
}

// Many keys whose hashes collide (tables with equal names) still find their own rule,
// across growth of the table.
TEST(NativeRuleTable, CollidingKeysAcrossGrowth)
{
    // The vector gets its full size at once and is not resized later, so the addresses of its
    // tables hold still. With equal names, the address is what tells two of these elements apart.
    std::vector<ElementTable> elements(600);
    NativeRuleTable table;
    // The target follows i % 3 and the rule i % 2, so six steps cover the four combinations: 0 is
    // Html with rule_a, 1 Paged with rule_b, 2 Paged with rule_a, 3 Html with rule_b.
    for (std::size_t i = 0; i < elements.size(); ++i)
        native_rule_register(table, elements[i], i % 3 == 0 ? Target::Html : Target::Paged,
                             i % 2 == 0 ? &rule_a : &rule_b);
    EXPECT_EQ(table.size(), elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Target target = i % 3 == 0 ? Target::Html : Target::Paged;
        // The element is registered for one target, so asking for the other must miss even among
        // hundreds of colliding keys.
        const Target other = i % 3 == 0 ? Target::Paged : Target::Html;
        EXPECT_EQ(table.find(elements[i], target), i % 2 == 0 ? &rule_a : &rule_b) << i;
        EXPECT_EQ(table.find(elements[i], other), nullptr) << i;
    }
}

// What the body of a `context` expression saw when its rule ran it.
struct NativeRulesSeen {
    std::size_t calls = 0;
    std::size_t arguments = 0;
    // Starts detached, so a body that never ran cannot be mistaken for one called at body_span.
    Span span = Span::detached();
    std::optional<Location> location;
    bool styles_known = false;
};
// body_call is passed as a plain function pointer and can capture nothing, so it reports through
// this variable and takes its answer from body_result.
thread_local NativeRulesSeen seen;
thread_local Value body_result;

// Copies out what it needs before returning, because the engine and the arguments belong to the
// caller. It reads the argument list but takes nothing from it.
diag::SourceResult<Value> body_call(EngineContext& engine, Arguments& args)
{
    ++seen.calls;
    seen.arguments = args.items().size();
    seen.span = args.span();
    // Looked up through the engine while the rule is running the body. The test checks afterwards
    // that engine.context is null again.
    ContextRef context = context_of(engine);
    seen.location = context.info().location;
    seen.styles_known = context.info().styles.has_value();
    return body_result;
}
const FuncTable body{"body", "Body", "", {}, {}, nullptr, &body_call};

// Both optionals are dereferenced unchecked during static initialization, so the file id and the
// number must be valid ones.
const Span body_span = *Span::from_number(*FileId::from_raw(1), 9);

Content located(Content c, Location at)
{
    content_set_location(c, at);
    return c;
}

TEST(ContextRule, RunsTheBodyWhereTheElementStands)
{
    const NativeRuleTable table = native_rules_new();
    const Styles styles = list({prop(text_elem, 0, 1)});
    const StyleChain chain(styles);
    const Content shown = example(leaf());
    // Each result is run for both targets, which therefore must show a body's value in the same
    // way.
    struct Case {
        const char* name;
        Value result;
        std::string expected;  // the repr of the content shown
    } cases[] = {
        {"none shows nothing", Value(), "[]"},
        {"a string shows as text", Value(Str("hi")), "[hi]"},
        {"a number shows as text", Value(3), "[3]"},
        {"content shows unchanged", Value(shown), "example(body: leaf())"},
    };
    for (const auto& c : cases) {
        for (Target target : {Target::Paged, Target::Html}) {
            // Reset before each run; otherwise the expected call count of 1 would hold for the
            // first run alone.
            seen = NativeRulesSeen{};
            body_result = c.result;
            Sink sink;
            diag::RecursionTrack route;
            EngineContext engine{sink, route};
            const Content element = located(content_context(Func(body, body_span)), Location{5, 6});
            auto content = table.find(ContextElem::table, target)(element, engine, chain);
            ASSERT_TRUE(content) << c.name;
            EXPECT_EQ(value_repr(Value(*content)), c.expected) << c.name;
            EXPECT_EQ(seen.calls, 1u);
            EXPECT_EQ(seen.arguments, 0u);
            EXPECT_EQ(seen.span, body_span);  // the empty list stands at the function
            EXPECT_EQ(seen.location, (Location{5, 6}));
            EXPECT_TRUE(seen.styles_known);
            EXPECT_EQ(engine.context, nullptr);  // the caller's context is left as it was
        }
    }
    // The variable outlives the test, so the last content is dropped here.
    body_result = Value();
}

TEST(ContextRule, FailuresOfTheBodyAndAnElementWithoutLocation)
{
    const NativeRuleTable table = native_rules_new();
    // A missing rule would be null here and crash at the first call; RulesPerElementAndTarget
    // covers its presence.
    const NativeRule rule = table.find(ContextElem::table, Target::Paged);
    const StyleChain chain;
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};

    // The body takes no arguments: a layer with one leaves it over.
    const Content wrong = located(content_context(Func::applied(Func(body, body_span), ArgList().pos(1).build())),
                                  Location{1, 1});
    // The rule adds no arguments of its own, so the positional 1 comes from the applied layer. The
    // failure arrives as a diagnostic in the result, not as an exception.
    auto failed = rule(wrong, engine, chain);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error()[0].message.str(), "unexpected argument");

    // The element below skips located(). That breaks a precondition of the rule, so it is reported
    // by throwing InternalFault; the string stays empty if nothing is thrown.
    std::string fault;
    try {
        (void)rule(content_context(Func(body)), engine, chain);
    } catch (const tessary::utils::InternalFault& f) {
        fault = f.what();
    }
    EXPECT_EQ(fault, "a context element without a location reached its show rule");
}

// The routine table holds the rules first; an engine reaches them through it.
TEST(Routines, HoldTheNativeRules)
{
    // The other members keep their defaults, since the lookup needs the rules alone.
    const Routines routines{.native_rules = native_rules_new()};
    EXPECT_NE(routines.native_rules.find(ContextElem::table, Target::Html), nullptr);
}

} // namespace
