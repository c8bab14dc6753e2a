// script_elems_test.cpp - sub, super and smallcaps: their calls, set rules, and the text
// property each puts around its body when shown.
#include "tessary/text_elements/script_elems.hpp"

#include "tessary/text_elements/text_set_rule.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/sink.hpp"

#include "call_helper.hpp"
#include "style_fixtures.hpp"
#include "text_rules.hpp"

#include <gtest/gtest.h>

namespace tessary::text {
namespace {

namespace fnd = foundations;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::ChainBuilder;
using layout::Length;
using testing::em;
using testing::pt;

// Built during static initialisation, before any test runs, so it cannot depend on something a
// test sets up.
const Value body(fnd::content_text(fnd::Str("st")));

// The set rule of an element (the text element's own for `text`).
fnd::Styles rule(const fnd::ElementTable& element, const ArgList& given)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments args = given.build();
    // The text element is recognised by the address of its table and goes through `text_set_rule`;
    // the other elements use the set function of their own table.
    auto styles = &element == &TextElem::table ? text_set_rule(engine, args) : element.element_set(engine, args);
    EXPECT_TRUE(styles.has_value());
    return *styles;
}

// Comparing the debug text checks all four settings at once and shows them in a failure.
std::string script_elems_shown(const ShiftSettings& s)
{
    std::string out;
    fnd::FieldTraits<ShiftSettings>::debug(out, s);
    return out;
}

TEST(ScriptElems, ShiftSettingsOfAShownScript)
{
    // A text size of 10pt makes the quotients easy to follow: a baseline of 2pt is 2 / 10 = 0.2em
    // and a size of 5pt is 0.5em.
    const fnd::Styles ten = rule(TextElem::table, ArgList().named("size", pt(10)));
    // The shift is the baseline with its sign turned, for both elements: a baseline of 2pt gives
    // -0.2em for a subscript, and one of -0.5em gives 0.5em for a superscript. Fields that are set
    // nowhere stay `None`. With a text size of 0pt the division has no finite result, and the
    // shift is expected to be 0pt.
    struct Case {
        const char* name;
        const fnd::ElementTable& element;
        ArgList args;
        std::vector<fnd::Styles> lists;  // outermost first
        const char* want;
    } cases[] = {
        {"a subscript with nothing set", SubElem::table, ArgList().pos(body), {ten},
         "ShiftSettings { typographic: true, shift: None, size: None, kind: Sub }"},
        {"a baseline of 2pt at 10pt", SubElem::table, ArgList().named("baseline", pt(2)).pos(body), {ten},
         "ShiftSettings { typographic: true, shift: Some(-0.2em), size: None, kind: Sub }"},
        {"a baseline in ems", SubElem::table, ArgList().named("baseline", em(0.3)).pos(body), {ten},
         "ShiftSettings { typographic: true, shift: Some(-0.3em), size: None, kind: Sub }"},
        {"a superscript size of 5pt at 10pt", SuperElem::table, ArgList().named("size", pt(5)).pos(body), {ten},
         "ShiftSettings { typographic: true, shift: None, size: Some(0.5em), kind: Super }"},
        {"a set rule reaches elements that set nothing", SuperElem::table, ArgList().pos(body),
         {ten, rule(SuperElem::table, ArgList().named("typographic", Value(false)).named("baseline", em(-0.5)))},
         "ShiftSettings { typographic: false, shift: Some(0.5em), size: None, kind: Super }"},
        {"the element's own value wins", SubElem::table, ArgList().named("typographic", Value(true)).pos(body),
         {rule(SubElem::table, ArgList().named("typographic", Value(false)))},
         "ShiftSettings { typographic: true, shift: None, size: None, kind: Sub }"},
        {"a size of 0pt text: the quotient counts as 0", SubElem::table,
         ArgList().named("baseline", pt(2)).pos(body), {rule(TextElem::table, ArgList().named("size", pt(0)))},
         "ShiftSettings { typographic: true, shift: Some(0pt), size: None, kind: Sub }"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The element is made by calling its function, so the arguments pass through the same
        // parsing as a call in a document.
        auto made = fnd::testing::call(fnd::Func(c.element), c.args);
        ASSERT_TRUE(made.has_value()) << made.error()[0].message.str();
        ChainBuilder chain(c.lists);
        EXPECT_EQ(script_elems_shown(script_shift_settings(made->as_content(), chain.chain())), c.want);
        // Shown, the body carries the settings as the text element's shift property.
        const fnd::Content styled = script_show(made->as_content(), chain.chain());
        // A second chain starts from the same lists, and the styles from `script_show` go in last,
        // as the innermost. Reading the shift property there has to give the same settings as the
        // direct computation above.
        ChainBuilder inner(c.lists);
        inner.push(fnd::styled_styles(styled));
        EXPECT_EQ(script_elems_shown(*get_text_shift(inner.chain())), c.want);
    }
}

TEST(ScriptElems, SmallcapsMode)
{
    // The mode is `Minimal` unless `all` is true, either on the element or through a set rule.
    struct Case {
        const char* name;
        ArgList args;
        std::vector<fnd::Styles> lists;
        SmallcapsMode want;
    } cases[] = {
        {"lower-case letters only", ArgList().pos(body), {}, SmallcapsMode::Minimal},
        {"all letters", ArgList().named("all", Value(true)).pos(body), {}, SmallcapsMode::All},
        {"a set rule of all", ArgList().pos(body), {rule(SmallcapsElem::table, ArgList().named("all", Value(true)))},
         SmallcapsMode::All},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = fnd::testing::call(fnd::Func(SmallcapsElem::table), c.args);
        ASSERT_TRUE(made.has_value());
        ChainBuilder chain(c.lists);
        const fnd::Content styled = smallcaps_show(made->as_content(), chain.chain());
        // The same chain can be extended here because `smallcaps_show` has already read it. The
        // element's styles have to be innermost for the lookup below to find them first.
        chain.push(fnd::styled_styles(styled));
        EXPECT_EQ(get_text_smallcaps(chain.chain()), c.want);
    }
}

TEST(ScriptElems, CallFailures)
{
    using fnd::testing::outcome;
    // A valid `baseline` does not make up for a missing body, and an integer is not taken as a
    // boolean. The message for `size` names auto as well, since that field accepts it besides a
    // length.
    struct Case {
        const fnd::ElementTable& element;
        ArgList args;
        const char* want;
    } cases[] = {
        {SubElem::table, ArgList().named("baseline", pt(1)), "error: missing argument: body"},
        {SuperElem::table, ArgList().named("size", Value(true)).pos(body), "error: expected length or auto, found boolean"},
        {SmallcapsElem::table, ArgList().named("all", Value(1)).pos(body), "error: expected boolean, found integer"},
        {SmallcapsElem::table, ArgList(), "error: missing argument: body"},
    };
    for (Case& c : cases)
        EXPECT_EQ(outcome(fnd::testing::call(fnd::Func(c.element), c.args)), c.want) << c.element.name;
    // Each element has its own field ids: `size` has id 2 in the subscript's table.
    EXPECT_EQ(SubElem::table.element_field_id("size"), 2);
    // A name the element does not have, here one that belongs to the scripts, gives no id instead
    // of a failure.
    EXPECT_EQ(SmallcapsElem::table.element_field_id("typographic"), std::nullopt);
}

} // namespace
} // namespace tessary::text
