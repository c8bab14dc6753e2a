// The three lists: their fields and calls, the bullet marker by nesting depth, the
// spacing between items, and how numbered items are numbered and labelled; and which of
// the lists, quotes, footnotes and links are located and tagged.
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/quote_elem.hpp"

#include "element_calls.hpp"
#include "style_fixtures.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

// Wraps a string as a text element inside a Value, the form in which the cases hand content to a
// constructor, a set rule or a cast.
Value lists_text(std::string_view s) { return Value(fnd::content_text(Str(s))); }
// Keeps the items in the order given. An empty list makes an empty array, which the marker case in
// CallsAndSetRules needs to reach the "at least one marker" error.
Value array(std::initializer_list<Value> items)
{
    fnd::Array out;
    for (const Value& v : items)
        out.push(v);
    return Value(std::move(out));
}

// Runs the element's constructor in an engine made for this one call. The result is dereferenced
// without a check, so pass only arguments that the constructor accepts; refused ones belong in the
// case table of CallsAndSetRules, which compares error texts.
Content lists_build(const fnd::ElementTable& element, const ArgList& args)
{
    // The engine context is made from the sink and the route, so both are declared before it and
    // destroyed after it.
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments built = args.build();
    return *element.element_construct(engine, built);
}

// The counterpart of lists_build for set rules: the same arguments go to element_set, which gives
// styles instead of content. With `pos(Value(5))` on the numbered item it gives the rule that sets
// the item's number to 5. The arguments must be valid here too, since the result is not checked.
fnd::Styles lists_set_rule(const fnd::ElementTable& element, const ArgList& args)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments built = args.build();
    return *element.element_set(engine, built);
}

// The span handed over with depth_fn wherever a test wraps it as a function value. No expectation
// reads it.
const syntax::Span func_span = *syntax::Span::from_number(*syntax::FileId::from_raw(1), 300);

// Shows the depth it is given as "d<depth>".
diag::SourceResult<Value> depth_call(fnd::EngineContext&, fnd::Arguments& args)
{
    // A failed read returns its error from here, so text is produced only when an integer was
    // passed.
    std::int64_t depth = TESSARY_TRY(args.expect<std::int64_t>("depth"));
    return Value(Str("d" + std::to_string(depth)));
}
// Serves as a marker function in MarkersByDepth and as a numbering function in EnumLabels. In
// both, the digits after "d" show exactly which number the library passed.
const fnd::FuncTable depth_fn{"depth", "Depth", "", {}, {}, nullptr, &depth_call};

TEST(Lists, FieldTables)
{
    // Each row holds the element's table, its name, its title and the names of its fields. A field
    // that is added, renamed or removed in one of the lists needs the same change in its row.
    const fnd::testing::ElementTableCase cases[] = {
        {&ListElem::table, "list", "Bullet List", {"tight", "marker", "indent", "body-indent", "spacing", "children"}},
        {&EnumElem::table,
         "enum",
         "Numbered List",
         {"tight", "numbering", "start", "full", "reversed", "indent", "body-indent", "spacing", "number-align",
          "children"}},
        {&TermsElem::table,
         "terms",
         "Term List",
         {"tight", "separator", "indent", "hanging-indent", "spacing", "children", "#in-term-list"}},
    };
    fnd::testing::expect_element_tables(cases);
}

// Each row gives one argument list and two outcomes: the constructed element or its error, then
// the set rule made from the same arguments or its error.
TEST(Lists, CallsAndSetRules)
{
    const Value item_x = Value(content_list_item(fnd::content_text(Str("x"))));
    // The two outcomes differ where an argument is a child or a body, since those never enter a
    // set rule. An integer passed as a list child fails the constructor yet leaves the set rule
    // "empty", and an item given only the number 2 lacks its body but still sets its number. A bad
    // named setting, such as a start of -1, is refused by both.
    const fnd::testing::ElementCallCase cases[] = {
        // An explicit item and plain content make the same child.
        {&ListElem::table, ArgList().pos(item_x).pos(lists_text("x")), "list(children: (item(body: [x]), item(body: [x])))",
         "empty"},
        {&ListElem::table, ArgList(), "list(children: ())", "empty"},
        {&ListElem::table, ArgList().named("marker", lists_text("*")), "list(marker: [*], children: ())",
         "Set(list.marker: Content([Text(*)]))"},
        {&ListElem::table, ArgList().named("marker", array({lists_text("a"), lists_text("b")})),
         "list(marker: ([a], [b]), children: ())", "Set(list.marker: Content([Text(a), Text(b)]))"},
        {&ListElem::table, ArgList().named("marker", array({})), "error: array must contain at least one marker",
         "error: array must contain at least one marker"},
        {&ListElem::table, ArgList().named("marker", Value(1)),
         "error: expected content, array, or function, found integer",
         "error: expected content, array, or function, found integer"},
        {&ListElem::table, ArgList().pos(Value(1)), "error: expected content, found integer", "empty"},
        {&ListElem::table, ArgList().named("tight", Value(false)).named("spacing", Value(fnd::Value::auto_())),
         "list(tight: false, spacing: auto, children: ())", "Set(list.tight: false); Set(list.spacing: Auto)"},
        {&EnumElem::table, ArgList().pos(array({Value(7), lists_text("x")})).pos(lists_text("y")),
         "enum(\n  children: (item(number: 7, body: [x]), item(body: [y])),\n)", "empty"},
        {&EnumElem::table, ArgList().pos(array({Value(7)})), "error: array must contain exactly two entries",
         "empty"},
        {&EnumElem::table, ArgList().pos(array({Value(7), lists_text("x"), lists_text("y")})),
         "error: array must contain exactly two entries", "empty"},
        {&EnumElem::table, ArgList().named("start", Value(0)), "enum(start: 0, children: ())", "Set(enum.start: Custom(0))"},
        {&EnumElem::table, ArgList().named("start", Value(-1)), "error: number must be at least zero",
         "error: number must be at least zero"},
        {&EnumElem::table, ArgList().named("start", Value(Str("x"))), "error: expected integer or auto, found string",
         "error: expected integer or auto, found string"},
        {&EnumElem::table, ArgList().named("numbering", Value(Str("a)"))).named("reversed", Value(true)),
         "enum(numbering: \"a)\", reversed: true, children: ())",
         "Set(enum.numbering: \"a)\"); Set(enum.reversed: true)"},
        {&EnumElem::table, ArgList().named("numbering", Value(Str("x"))), "error: invalid numbering pattern",
         "error: invalid numbering pattern"},
        // An item's number is the first integer or auto among its positional arguments.
        {&EnumItemElem::table, ArgList().pos(Value(5)).pos(lists_text("x")), "item(number: 5, body: [x])",
         "Set(item.number: Custom(5))"},
        {&EnumItemElem::table, ArgList().pos(lists_text("x")).pos(Value::auto_()), "item(number: auto, body: [x])",
         "Set(item.number: Auto)"},
        {&EnumItemElem::table, ArgList().pos(lists_text("x")), "item(body: [x])", "empty"},
        {&EnumItemElem::table, ArgList().pos(Value(-1)).pos(lists_text("x")), "error: number must be at least zero",
         "error: number must be at least zero"},
        {&EnumItemElem::table, ArgList().pos(Value(2)), "error: missing argument: body",
         "Set(item.number: Custom(2))"},
        {&EnumElem::table, ArgList().pos(array({Value::auto_(), lists_text("x")})),
         "enum(children: (item(number: auto, body: [x]),))", "empty"},
        {&TermsElem::table, ArgList().pos(array({lists_text("t"), lists_text("d")})),
         "terms(children: (item(term: [t], description: [d]),))", "empty"},
        {&TermsElem::table, ArgList().pos(array({lists_text("t")})), "error: array must contain exactly two entries",
         "empty"},
        {&TermsElem::table, ArgList().pos(lists_text("t")), "error: expected term item or array", "empty"},
        {&TermsElem::table, ArgList().pos(Value(1)), "error: expected array or content, found integer", "empty"},
    };
    fnd::testing::expect_element_calls(cases);
}

// An array of markers is cycled by depth. At depth 3 the three default markers are back at the
// first (3 mod 3 = 0), while a pair shows its second (3 mod 2 = 1). A single marker serves every
// depth, and a function is called with the depth counted from 0.
TEST(Lists, MarkersByDepth)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    // Converts from a plain value, so the cases go through the cast for each of the kinds a marker
    // accepts: content, array and function.
    auto marker = [](Value v) { return fnd::cast_value<BulletMarker>(std::move(v)).value(); };
    struct Case {
        std::string_view name;
        BulletMarker marker;
        std::vector<std::string> expected;  // at depths 0, 1, 2, 3
    } cases[] = {
        {"default", default_bullet_marker(), {"\u2022", "\u2023", "\u2013", "\u2022"}},
        {"one", marker(lists_text("*")), {"*", "*", "*", "*"}},
        {"two", marker(array({lists_text("a"), lists_text("b")})), {"a", "b", "a", "b"}},
        {"function", marker(Value(fnd::Func(depth_fn, func_span))), {"d0", "d1", "d2", "d3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Four depths are one more than the number of default markers, so the wrap to the first
        // one is seen.
        for (std::uint64_t depth = 0; depth < 4; ++depth) {
            auto shown = resolve_bullet_marker(c.marker, engine, depth);
            // Must come before the dereference below. A failure ends the whole test, not only this
            // case.
            ASSERT_TRUE(shown.has_value());
            EXPECT_EQ(content_plain_text(*shown), c.expected[depth]) << depth;
        }
    }
}

// Depth and parent numbers are not stored in the nested list itself: they are worked out from the
// styles that each enclosing item puts on its body.
TEST(Lists, NestingIsReadFromTheItemBodiesStyles)
{
    // With no styles at all the depth is 0 and there are no parent numbers, which is the state of
    // an outermost list.
    fnd::testing::ChainBuilder chain({});
    EXPECT_EQ(list_depth(chain.chain()), 0u);
    EXPECT_TRUE(enum_parent_numbers(chain.chain()).numbers.empty());
    // The bullet and numbered bodies alternate to show that neither kind counts the other: two of
    // each give a depth of 2, not 4. The parent numbers come back in the order pushed, outermost
    // first.
    chain.push(list_item_body_styles());
    chain.push(enum_item_body_styles(2));
    chain.push(list_item_body_styles());
    chain.push(enum_item_body_styles(5));
    EXPECT_EQ(list_depth(chain.chain()), 2u);
    EXPECT_EQ(enum_parent_numbers(chain.chain()).numbers, (std::vector<std::uint64_t>{2, 5}));
}

// Values hold signed 64-bit integers, but parent numbers are unsigned. Those up to
// 9223372036854775807 stay integers, and from one more on they become floats.
TEST(Lists, ParentNumbersPastTheIntegersReadAsFloats)
{
    constexpr std::uint64_t most_int = std::numeric_limits<std::int64_t>::max();
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // The last number that fits, the first that does not, and the largest possible one.
    const std::vector<std::uint64_t> given = {most_int, most_int + 1, most};
    const Value read = fnd::FieldTraits<EnumParentNumbers>::to_value(EnumParentNumbers{given});
    const fnd::Array& numbers = read.as_array();
    // The indexing below needs all three entries, so a wrong size stops the test here.
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers.at(0)->as_int(), std::numeric_limits<std::int64_t>::max());
    // Only the two entries past the signed range are looped over; the first was compared as an
    // integer above.
    for (std::size_t i : {1u, 2u}) {
        ASSERT_TRUE(numbers.at(i)->is(fnd::ValueKind::Float)) << i;
        // Exact comparison is right here, as both sides should be the same nearest double. The
        // largest number, 18446744073709551615, has no exact double and becomes
        // 18446744073709551616.
        EXPECT_EQ(numbers.at(i)->as_float(), static_cast<double>(given[i])) << i;
    }
}

// The numbers a list's items get from their own numbers and the set rules on items.
TEST(Lists, EnumItemNumbersFromTheItemsAndTheirSetRules)
{
    // An item made with nullopt has no number of its own, so a set rule can still supply one.
    const Content plain = content_enum_item(std::nullopt, fnd::content_text(Str("x")));
    const Content seven = content_enum_item(7, fnd::content_text(Str("x")));
    // Here auto is given explicitly. That counts as the item's own value and so outranks a set
    // rule, unlike the unset number of `plain`.
    const Content own_auto = lists_build(EnumItemElem::table, ArgList().pos(Value::auto_()).pos(lists_text("x")));
    const fnd::Styles five = lists_set_rule(EnumItemElem::table, ArgList().pos(Value(5)));
    // Placed inside `five`, this rule wins, and numbering counts 1, 2 as if no number had been
    // set.
    const fnd::Styles reset = lists_set_rule(EnumItemElem::table, ArgList().pos(Value::auto_()));
    // In the third case the first item is auto and starts the count at 1, the plain one takes 5
    // from the set rule, and the last auto goes on from there with 6. In the second case the 5 is
    // applied afresh to both plain items, so the last one does not continue to 8.
    struct Case {
        std::string_view name;
        std::vector<Content> items;
        std::vector<fnd::Styles> rules;  // outermost first
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {"own numbers", {plain, seven, plain}, {}, {1, 7, 8}},
        {"a set number for every item without one", {plain, seven, plain}, {five}, {5, 7, 5}},
        {"an own auto continues the count past a set number", {own_auto, plain, own_auto}, {five}, {1, 5, 6}},
        {"a set auto inside undoes an outer number", {plain, plain}, {five, reset}, {1, 2}},
    };
    for (const auto& c : cases) {
        fnd::testing::ChainBuilder chain(c.rules);
        EXPECT_EQ(enum_numbers(content_enum(c.items, true), chain.chain()), c.expected) << c.name;
    }
}

// Which elements are located (found by queries and counters) and which tagged (kept in
// the structure of the exported document). The internal link elements are not located,
// and a direct link is neither.
TEST(ModelCapabilities, ListsQuotesFootnotesAndLinks)
{
    // The two capabilities are independent, and all four combinations occur below. The list items,
    // for instance, are tagged without being located, while a link is located without being
    // tagged.
    struct Case {
        const fnd::ElementTable* element;
        bool located;
        bool tagged;
    } cases[] = {
        {&ListElem::table, true, true},
        {&EnumElem::table, true, true},
        {&TermsElem::table, true, true},
        {&ListItemElem::table, false, true},
        {&EnumItemElem::table, false, true},
        {&TermItemElem::table, false, true},
        {&QuoteElem::table, true, true},
        {&FootnoteElem::table, true, true},
        {&FootnoteEntryElem::table, true, true},
        {&FootnoteMarkerElem::table, true, false},
        {&LinkElem::table, true, false},
        {&LinkMarkerElem::table, false, true},
        {&DirectLinkElem::table, false, false},
    };
    for (const auto& c : cases) {
        // The element's name is added to the message because the loop runs over many elements and
        // the bare values would not tell which one failed.
        EXPECT_EQ(fnd::element_can(*c.element, fnd::Locatable::id), c.located) << c.element->name;
        EXPECT_EQ(fnd::element_can(*c.element, fnd::Taggable::id), c.tagged) << c.element->name;
    }
}

// A tight list takes the paragraph leading between its items and a loose one the paragraph
// spacing. A length given on the list wins over both.
TEST(Lists, SpacingFollowsTightnessUntilGiven)
{
    using layout::Length;
    fnd::Styles par;
    // The fields are picked by position, so these two lines depend on the order of the paragraph's
    // fields: moving a field there would make them set something else.
    par.push(fnd::StyleProperty::make(ParElem::table, 0, Length::from_pt(3)));  // leading
    par.push(fnd::StyleProperty::make(ParElem::table, 1, Length::from_pt(9)));  // spacing
    fnd::testing::ChainBuilder chain({par});
    // Default-constructed, this stands for a spacing left at auto.
    const fnd::Smart<Length> unset;
    EXPECT_EQ(list_spacing(unset, true, chain.chain()), Length::from_pt(3));
    EXPECT_EQ(list_spacing(unset, false, chain.chain()), Length::from_pt(9));
    // Loose would give 9pt here, so the 2pt can only come from the given value.
    EXPECT_EQ(list_spacing(fnd::Smart<Length>(Length::from_pt(2)), false, chain.chain()), Length::from_pt(2));
    // Without paragraph rules: 0.65em and 1.2em.
    fnd::StyleChain none;
    // The result keeps its em part unresolved: it is compared with a zero absolute part, not with
    // a length worked out from a font size.
    EXPECT_EQ(list_spacing(unset, true, none), (Length{layout::AbsLength(), layout::Em(0.65)}));
    EXPECT_EQ(list_spacing(unset, false, none), (Length{layout::AbsLength(), layout::Em(1.2)}));
}

// Looks each field up by name and reads it with an empty style chain, so neither the element nor a
// set rule supplies the value and the field's default remains.
TEST(Lists, DefaultsReadThroughTheStyles)
{
    const fnd::StyleChain none;
    struct Case {
        const fnd::ElementTable* element;
        std::string_view field;
        std::string repr;
    } cases[] = {
        {&ListElem::table, "body-indent", "0.5em"},
        {&ListElem::table, "marker", "([•], [‣], [–])"},
        {&EnumElem::table, "numbering", "\"1.\""},
        {&EnumElem::table, "number-align", "end + top"},
        {&EnumElem::table, "start", "auto"},
        {&TermsElem::table, "separator", "h(amount: 0.6em, weak: true)"},
        {&TermsElem::table, "hanging-indent", "2em"},
    };
    // None of the fields listed in the cases is given to these three elements.
    const Content empty_list = content_list({}, true);
    const Content empty_enum = content_enum({}, true);
    const Content empty_terms = content_terms({}, true);
    for (const auto& c : cases) {
        // The table's address selects the element. A table other than the first two falls through
        // to the term list, so a case for a fourth element needs a branch of its own.
        const Content& subject = c.element == &ListElem::table   ? empty_list
                                 : c.element == &EnumElem::table ? empty_enum
                                                                 : empty_terms;
        const auto id = c.element->element_field_id(c.field);
        // The id is used as an index below, so a misspelt field name has to stop here.
        ASSERT_TRUE(id.has_value()) << c.field;
        auto value = c.element->fields[*id].field_get_or_style(subject, none);
        ASSERT_TRUE(value.has_value()) << c.field;
        EXPECT_EQ(fnd::value_repr(*value), c.repr) << c.field;
    }
}

// An item with its own number takes it, and the next item counts on from there. Reversed, three
// items start at 3; with an explicit 5 in the middle the result is 3, 5, 4. Counting stops at both
// ends instead of wrapping: down from 1 gives 1, 0, 0.
TEST(Lists, EnumNumbers)
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    using Given = std::vector<std::optional<std::uint64_t>>;
    // The parentheses matter: they make three items without a number, while braces would make a
    // single item numbered 3.
    const Given three(3);
    struct Case {
        std::string_view name;
        Given given;
        // Unset means 1 when counting up and the number of items when counting down.
        std::optional<std::uint64_t> start;
        bool reversed;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {"defaults", three, std::nullopt, false, {1, 2, 3}},
        {"start", three, 4, false, {4, 5, 6}},
        {"reversed from the count", three, std::nullopt, true, {3, 2, 1}},
        {"reversed stops at zero", three, 1, true, {1, 0, 0}},
        {"explicit mid-list", {std::nullopt, 5, std::nullopt}, std::nullopt, false, {1, 5, 6}},
        {"explicit mid-list reversed", {std::nullopt, 5, std::nullopt}, std::nullopt, true, {3, 5, 4}},
        {"saturates", three, most - 1, false, {most - 1, most, most}},
        {"none", {}, std::nullopt, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enum_item_numbers(c.given, c.start, c.reversed), c.expected) << c.name;
}

// The item labelled is always number 3. With the pattern "1.a)" an outermost item uses the first
// piece, "3)", and one inside item 2 uses the second, "c)". Asking for the full label puts the
// parents in front, "2.c)".
TEST(Lists, EnumLabels)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    const Numbering pattern = fnd::cast_value<Numbering>(Value(Str("1.a)"))).value();
    // The function shows the number it gets, so "d3" proves that without `full` it receives the
    // item's number and not the parent's 2.
    const Numbering func = fnd::cast_value<Numbering>(Value(fnd::Func(depth_fn, func_span))).value();
    // The cases point to these vectors and to the two numberings, so they are named variables that
    // outlive the loop, not temporaries.
    const std::vector<std::uint64_t> none;
    const std::vector<std::uint64_t> two = {2};
    struct Case {
        std::string_view name;
        const Numbering* numbering;
        bool full;
        const std::vector<std::uint64_t>* parents;
        std::string expected;
    } cases[] = {
        {"outermost", &pattern, false, &none, "3)"},
        {"nested piece", &pattern, false, &two, "c)"},
        {"full", &pattern, true, &two, "2.c)"},
        {"function, number alone", &func, false, &two, "d3"},
    };
    for (const auto& c : cases) {
        auto label = enum_item_label(engine, *c.numbering, c.full, *c.parents, 3);
        ASSERT_TRUE(label.has_value()) << c.name;
        EXPECT_EQ(content_plain_text(*label), c.expected) << c.name;
    }
}

} // namespace
} // namespace tessary::model
