// context_target_test.cpp - the context requirements, their tracking, and the target.
#include "call_helper.hpp"
#include "style_fixtures.hpp"

#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/styles/target_elem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::foundations {
namespace {

using testing::ChainBuilder;
using testing::list;
using testing::prop;
using testing::text_elem;

// The message comes first and the hints follow in order; the tests compare the whole list, so a
// changed order fails as well as a changed text.
const std::vector<std::string> context_error = {
    "can only be used when context is known",
    "try wrapping this in a `context` expression",
    "the `context` expression should wrap everything that depends on this function",
};

// Flattens an error into plain strings, message and hints alike, so that one comparison with
// context_error covers both.
std::vector<std::string> context_target_texts(const diag::HintedString& error)
{
    std::vector<std::string> out;
    for (const auto& item : error.items())
        out.push_back(item.str());
    return out;
}

TEST(ContextRequirements, WhatEachNeeds)
{
    const Styles styles = list({prop(text_elem, 0, 1)});
    const StyleChain chain(styles);
    const ContextInfo nothing;
    const ContextInfo only_styles{std::nullopt, chain};
    const ContextInfo only_location{Location{1, 2}, std::nullopt};
    const ContextInfo both{Location{3, 4}, chain};

    struct Case {
        const char* name;
        const ContextInfo* info;
        // The expected outcome of each question. Location and styles each need their own part of
        // the context, while introspection succeeds as soon as either part is known and fails only
        // when both are missing.
        bool location, styles, introspect;
    };
    const Case cases[] = {
        {"nothing known", &nothing, false, false, false},
        {"styles without location", &only_styles, false, true, true},
        {"location without styles", &only_location, true, false, true},
        {"both", &both, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto location = context_location(*c.info);
        auto styles_answer = context_styles(*c.info);
        auto introspect = context_introspect(*c.info);
        EXPECT_EQ(location.has_value(), c.location);
        EXPECT_EQ(styles_answer.has_value(), c.styles);
        EXPECT_EQ(introspect.has_value(), c.introspect);
        // A successful answer is compared with the value in the context, and a failed one with the
        // full error. All three questions fail with the same message and hints, so the text does
        // not say which part was missing.
        if (location) {
            EXPECT_EQ(*location, *c.info->location);
        } else {
            EXPECT_EQ(context_target_texts(location.error()), context_error);
        }
        if (styles_answer) {
            EXPECT_EQ(*styles_answer, chain);
        } else {
            EXPECT_EQ(context_target_texts(styles_answer.error()), context_error);
        }
        // Only the failure is checked further; for a success, has_value above is all that this
        // test looks at.
        if (!introspect) {
            EXPECT_EQ(context_target_texts(introspect.error()), context_error);
        }
    }
}

TEST(ContextRequirements, TrackedAnswersAreRecordedInOrder)
{
    const Styles styles = list({prop(text_elem, 0, 1)});
    const StyleChain chain(styles);
    const ContextInfo only_styles{std::nullopt, chain};
    ContextTracker tracker;
    // Pairs the context with a tracker. The questions take this reference in the same way as a
    // bare ContextInfo, and each one asked through it adds an entry to the tracker.
    const ContextRef tracked(only_styles, tracker);
    (void)context_styles(tracked);
    (void)context_location(tracked);
    (void)context_introspect(tracked);
    (void)context_styles(tracked);
    // Four questions give four entries. The location question failed, since only styles are known,
    // and was still recorded; the repeated styles question was added again and not merged with the
    // first.
    ASSERT_EQ(tracker.calls().size(), 4u);
    EXPECT_EQ(tracker.calls()[0].op, ContextOp::Styles);
    EXPECT_EQ(tracker.calls()[1].op, ContextOp::Location);
    EXPECT_EQ(tracker.calls()[2].op, ContextOp::Introspect);
    // The same question with the same answer hashes the same.
    EXPECT_EQ(tracker.calls()[0], tracker.calls()[3]);

    // A failure and a success of the same operation hash differently, and equal styles
    // give equal answers however the chain was built.
    const Styles equal_styles = list({prop(text_elem, 0, 1)});
    // Same element and field as the other lists, with value 2 instead of 1, so only the value can
    // make the answer differ.
    const Styles other_styles = list({prop(text_elem, 0, 2)});
    // This context also knows a location, which must not influence the recorded answer to the
    // styles question.
    const ContextInfo equal{Location{9, 9}, StyleChain(equal_styles)};
    const ContextInfo other{std::nullopt, StyleChain(other_styles)};
    const ContextInfo nothing;
    ContextTracker second;
    (void)context_styles(ContextRef(equal, second));
    (void)context_styles(ContextRef(other, second));
    (void)context_styles(ContextRef(nothing, second));
    (void)context_introspect(ContextRef(nothing, second));
    (void)context_introspect(ContextRef(equal, second));
    // The entries come from two different trackers, so an answer depends on the styles alone and
    // not on who recorded it.
    EXPECT_EQ(second.calls()[0].answer, tracker.calls()[0].answer);
    EXPECT_NE(second.calls()[1].answer, tracker.calls()[0].answer);
    // Entry 2 is the failed styles question on the empty context, and entry 0 the successful one.
    EXPECT_NE(second.calls()[2].answer, second.calls()[0].answer);
    // Entries 3 and 4 are both introspection, failing on the empty context and succeeding on the
    // one with location and styles. That change alone has to alter the recorded answer.
    EXPECT_NE(second.calls()[3].answer, second.calls()[4].answer);

    // An untracked reference records nothing.
    ContextTracker unused;
    (void)context_styles(only_styles);
    EXPECT_TRUE(unused.calls().empty());
}

// Calls `target` the way a contextual call site would, with the given context.
diag::SourceResult<Value> call_target(const ContextInfo* context, const testing::ArgList& args = {})
{
    // The engine is built on these two locals, so it serves this one call only; the result is
    // returned by value and outlives them.
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    // A null context stands for a call made outside any context, which the tests below use on
    // purpose.
    engine.context = context;
    return func_call(Func(target_func), engine, args.build());
}

// The style list that the target element's set entry makes for `target: <name>`.
Styles target_styles(const char* name)
{
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    Arguments args = testing::ArgList().named("target", Value(name)).build();
    // Goes through the element's own set operation and not a hand-made property, so the name is
    // cast to a target just as it is for a set rule.
    auto styles = TargetElem::table.element_set(engine, args);
    EXPECT_TRUE(styles.has_value());
    // EXPECT_TRUE reports a failure but does not stop the helper, and gtest's ASSERT macros cannot
    // be used in a function that returns a value. The empty list avoids reading a result that is
    // not there.
    return styles ? *styles : Styles();
}

// Turns a result into one string that a table can hold: "ok: " with the value's representation, or
// "error: " with the message and then each hint after " | ". Only the first error is shown and its
// span is left out, so tests that care about the span check it themselves.
std::string outcome_with_hints(const diag::SourceResult<Value>& result)
{
    if (result)
        return "ok: " + value_repr(*result);
    std::string text = "error: " + result.error()[0].message.str();
    for (const auto& hint : result.error()[0].hints)
        text += " | " + hint.str();
    return text;
}

TEST(TargetFunction, ReadsTheStylesInForce)
{
    const Styles html = target_styles("html");
    const Styles paged = target_styles("paged");
    const Styles unrelated = list({prop(text_elem, 0, 1)});
    // The builders list styles from the outermost to the innermost, and the last entry that sets
    // the target wins: {html, paged} answers "paged". An entry for another element, such as the
    // text property here, is passed over.
    ChainBuilder none({unrelated});
    ChainBuilder html_outer({html, unrelated});
    ChainBuilder paged_inside_html({html, paged});
    ChainBuilder html_inside_paged({paged, unrelated, html});

    struct Case {
        const char* name;
        std::optional<ContextInfo> context;
        const char* want;
    };
    // Without a target entry in the chain the answer is the default "paged", whether the chain is
    // empty or holds only unrelated styles. Knowing a location does not help: without styles the
    // call fails just as it does with no context at all.
    const std::vector<Case> cases = {
        {"no set rule", ContextInfo{std::nullopt, none.chain()}, "ok: \"paged\""},
        {"empty chain", ContextInfo{std::nullopt, StyleChain()}, "ok: \"paged\""},
        {"html around the content", ContextInfo{std::nullopt, html_outer.chain()}, "ok: \"html\""},
        {"nearer paged wins", ContextInfo{std::nullopt, paged_inside_html.chain()}, "ok: \"paged\""},
        {"nearer html wins", ContextInfo{Location{1, 1}, html_inside_paged.chain()}, "ok: \"html\""},
        {"location only", ContextInfo{Location{1, 1}, std::nullopt},
         "error: can only be used when context is known | try wrapping this in a `context` expression | the "
         "`context` expression should wrap everything that depends on this function"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets its context, so the optional can be dereferenced here. The pointer refers
        // into `cases`, which outlives the call.
        EXPECT_EQ(outcome_with_hints(call_target(&*c.context)), c.want);
    }
}

TEST(TargetFunction, OutsideContextAndWithArguments)
{
    auto outside = call_target(nullptr);
    ASSERT_FALSE(outside);
    // A missing context is reported at the call as a whole, while an unwanted argument is reported
    // at that argument.
    EXPECT_EQ(outside.error()[0].span, testing::call_span);
    EXPECT_EQ(outcome_with_hints(outside),
              "error: can only be used when context is known | try wrapping this in a `context` expression | the "
              "`context` expression should wrap everything that depends on this function");
    // Arguments are refused before the context is asked for.
    auto with_argument = call_target(nullptr, testing::ArgList().pos(Value(1)));
    ASSERT_FALSE(with_argument);
    // This call has two things wrong, a null context and an extra argument, and reports only the
    // argument.
    EXPECT_EQ(outcome_with_hints(with_argument), "error: unexpected argument");
    EXPECT_EQ(with_argument.error()[0].span, testing::arg_span(0));
    EXPECT_TRUE(target_func.contextual);
    EXPECT_TRUE(target_func.docs.starts_with("Returns the current export target."));
}

TEST(TargetFunction, TrackedCallRecordsTheStyles)
{
    const Styles html = target_styles("html");
    const StyleChain chain(html);
    const ContextInfo info{std::nullopt, chain};
    ContextTracker tracker;
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    engine.context = &info;
    // The tracker is set apart from the context itself; the function finds both through the engine
    // and needs no ContextRef from its caller.
    engine.context_tracker = &tracker;
    auto result = func_call(Func(target_func), engine, testing::ArgList().build());
    ASSERT_TRUE(result);
    // Exactly one entry, for styles: the function asks for neither location nor introspection, so
    // its recorded dependencies do not include where the call stands.
    ASSERT_EQ(tracker.calls().size(), 1u);
    EXPECT_EQ(tracker.calls()[0].op, ContextOp::Styles);
}

TEST(CastTarget, OnlyTheTwoNames)
{
    EXPECT_EQ(cast_target(Value("paged")), Target::Paged);
    EXPECT_EQ(cast_target(Value("html")), Target::Html);
    struct Case {
        Value input;
        const char* want;
    };
    // Names are case-sensitive. A string that matches no name has the right type, so its message
    // has no "found" part, while an integer gets ", found integer" added.
    const Case cases[] = {
        {Value("HTML"), "expected \"paged\" or \"html\""},
        {Value("pdf"), "expected \"paged\" or \"html\""},
        {Value(""), "expected \"paged\" or \"html\""},
        {Value(1), "expected \"paged\" or \"html\", found integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(value_repr(c.input));
        auto cast = cast_target(c.input);
        ASSERT_FALSE(cast);
        EXPECT_EQ(cast.error().message().str(), c.want);
    }
}

TEST(TargetElement, FieldOperations)
{
    const ElementTable& table = TargetElem::table;
    const FieldTableEntry& field = table.fields[TargetElem::target_field];
    EXPECT_EQ(table.element_field_id("target"), std::optional<std::uint8_t>(0));
    EXPECT_EQ(table.element_field_id("label"), std::nullopt);

    const Styles html = target_styles("html");
    const StyleChain html_chain(html);
    const StyleChain empty;

    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    Arguments given_args = testing::ArgList().named("target", Value("paged")).build();
    // The target is not a required argument, so construction also succeeds with the empty argument
    // list below and leaves the field unset.
    Content given = *table.element_construct(engine, given_args);
    Arguments unset_args = testing::ArgList().build();
    Content unset = *table.element_construct(engine, unset_args);

    EXPECT_TRUE(field.field_is_set(given));
    EXPECT_FALSE(field.field_is_set(unset));
    // The field is stored as a target and read back as its name, so callers of the table see the
    // same strings that they pass in.
    EXPECT_EQ(field.field_get(given)->as_str(), "paged");
    EXPECT_FALSE(field.field_get(unset).has_value());
    // A value given at construction answers whatever the styles say.
    EXPECT_EQ(field.field_get_or_style(given, html_chain)->as_str(), "paged");
    // A field is resolved in three steps: the element's own value, then the style chain, then the
    // default. The unset element gets "html" from the chain here and "paged" from the default when
    // the chain is empty.
    EXPECT_EQ(field.field_get_or_style(unset, html_chain)->as_str(), "html");
    EXPECT_EQ(field.field_get_or_style(unset, empty)->as_str(), "paged");
    EXPECT_EQ(field.field_default()->as_str(), "paged");
    // Asks the chain alone, without an element, so a value given at construction plays no part.
    EXPECT_EQ(field.field_style_value(html_chain)->as_str(), "html");
    EXPECT_TRUE(field.has(FieldFlag::Settable));

    // Storing the resolved value copies a shared record and leaves the other holder unset.
    Content holder = unset;
    // The record has two holders at this point, so the write goes to a new record. Despite its
    // name, `unset` holds "html" from here on.
    field.field_store_resolved(unset, html_chain);
    EXPECT_EQ(field.field_get(unset)->as_str(), "html");
    EXPECT_FALSE(field.field_is_set(holder));
    EXPECT_FALSE(field.field_equal(unset, holder));

    EXPECT_TRUE(element_debug_text(given).starts_with("TargetElem"));
    // No set argument: an empty list.
    Arguments no_args = testing::ArgList().build();
    // A missing argument adds no entry, not even one with the default, which would otherwise hide
    // a target set further out.
    EXPECT_TRUE(table.element_set(engine, no_args)->empty());
    // The entry prints `Html` and not the string "html": the cast happened when the set rule was
    // made, and the style holds its result.
    EXPECT_EQ(html.entry(0).debug_text(), "Set(target.target: Html)");
}

} // namespace
} // namespace tessary::foundations
