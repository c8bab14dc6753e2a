// Selectors: structural equality and hash, text forms, casts, the locatable check, and
// the methods of the selector type.
#include "tessary/foundations/selectors/selector.hpp"

#include "call_helper.hpp"
#include "selector_fixtures.hpp"
#include "tessary/foundations/calls/func_type.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Checks selectors from construction to use: equality must agree with the hash, text forms must
// print exactly, and casts and method calls must give the expected selector or error. Small
// helpers build selectors over the fixture element tables, and most tests run them through a table
// of cases. cast_outcome and locatable_outcome turn a result into one string, "ok: " with the text
// form or "error: " with the message, so success and failure rows share one comparison.
Label label_of(std::string_view name) { return *label_new(name); }

Selector heading() { return Selector::elem(heading_element()); }
Selector figure() { return Selector::elem(figure_element()); }
Selector label_sel(std::string_view name) { return Selector::label(label_of(name)); }
Selector regex_sel(std::string_view pattern) { return Selector::regex(*Regex::compile(pattern)); }

// The filter uses field 0, the index of level in the fixture's heading table, so a level of 1
// prints as heading.where(level: 1).
Selector heading_where(Value level)
{
    FieldFilters filters;
    filters.push_back({0, std::move(level)});
    return Selector::elem(heading_element(), std::move(filters));
}

Selector or_of(std::vector<Selector> items) { return Selector::or_(utils::EcoVec<Selector>(std::move(items))); }

// Starts a fresh hasher for each call, so the result depends on the selector alone and two results
// can be compared.
platform::memo::Hash128 selector_hash_of(const Selector& s)
{
    platform::memo::SipHasher h;
    selector_hash(h, s);
    return h.finish128();
}

TEST(Selector, StructuralEquality)
{
    // Filter values compare by value, so 1 and 1.0 give equal selectors and must also hash alike.
    // A filter list that is present but empty still differs from no filter at all.
    struct Case {
        const char* name;
        Selector a;
        Selector b;
        bool equal;
    } cases[] = {
        {"same element, no filter", heading(), heading(), true},
        {"other element", heading(), figure(), false},
        {"filter vs none", heading_where(Value(1)), heading(), false},
        {"empty filter vs none", Selector::elem(heading_element(), FieldFilters()), heading(), false},
        {"1 vs 1.0 in a filter", heading_where(Value(1)), heading_where(Value(1.0)), true},
        {"1 vs 2 in a filter", heading_where(Value(1)), heading_where(Value(2)), false},
        {"same label", label_sel("intro"), label_sel("intro"), true},
        {"label case differs", label_sel("intro"), label_sel("Intro"), false},
        {"same pattern text", regex_sel("a+"), regex_sel("a+"), true},
        // Both match the same texts, but equality looks at the pattern text only.
        {"equivalent patterns", regex_sel("a+"), regex_sel("aa*"), false},
        {"same location", Selector::location({7, 9}), Selector::location({7, 9}), true},
        {"other location", Selector::location({7, 9}), Selector::location({7, 8}), false},
        {"same capability", Selector::can(Locatable::id), Selector::can(Locatable::id), true},
        {"other capability", Selector::can(Locatable::id), Selector::can(QueryHidden::id), false},
        {"or in order", or_of({heading(), figure()}), or_of({heading(), figure()}), true},
        {"or order matters", or_of({heading(), figure()}), or_of({figure(), heading()}), false},
        {"or lengths differ", or_of({heading()}), or_of({heading(), heading()}), false},
        {"empty ors", or_of({}), or_of({}), true},
        {"or vs and", or_of({heading()}), Selector::and_(utils::EcoVec<Selector>{heading()}), false},
        {"before equal", Selector::before(heading(), label_sel("a"), true),
         Selector::before(heading(), label_sel("a"), true), true},
        {"before inclusive differs", Selector::before(heading(), label_sel("a"), true),
         Selector::before(heading(), label_sel("a"), false), false},
        {"before end differs", Selector::before(heading(), label_sel("a"), true),
         Selector::before(heading(), label_sel("b"), true), false},
        {"before vs after", Selector::before(heading(), label_sel("a"), true),
         Selector::after(heading(), label_sel("a"), true), false},
        {"label vs regex of the same text", label_sel("intro"), regex_sel("intro"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selector_eq(c.a, c.b), c.equal);
        // The reverse direction guards against a comparison that walks only one side: or(heading)
        // against or(heading, heading) could pass as equal if only the shorter list were followed.
        EXPECT_EQ(selector_eq(c.b, c.a), c.equal);
        // Unequal rows must also differ in hash, so the hash has to take in more than the
        // contents: the kind separates a label from a regex of the same text, and order separates
        // two lists with the same members.
        if (c.equal)
            EXPECT_EQ(selector_hash_of(c.a), selector_hash_of(c.b));  // the hash follows equality
        else
            EXPECT_NE(selector_hash_of(c.a), selector_hash_of(c.b));
    }
}

// A chain of 100,000 selectors, nested on either side, compares, hashes and is released
// without one stack frame per level (a recursive walk would overflow the test's stack).
TEST(Selector, LongChainsWalkInLoops)
{
    constexpr int length = 100'000;
    // Nests the selectors in one slot only, the end slot if on_end is true and the selector slot
    // if not, so that each slot is tested at full depth. The tip goes into the end of the
    // outermost after selector, which makes it the only place where chains a and c differ.
    auto chain = [](bool on_end, Selector tip) {
        Selector s = heading();
        for (int i = 0; i < length; ++i)
            s = on_end ? Selector::before(heading(), std::move(s), true)
                       : Selector::before(std::move(s), label_sel("a"), true);
        return Selector::after(std::move(s), std::move(tip), true);
    };
    for (bool on_end : {false, true}) {
        SCOPED_TRACE(on_end ? "nested in end" : "nested in selector");
        // Chains a and b are built separately, so neither is a copy of the other and their
        // equality rests on structure.
        Selector a = chain(on_end, label_sel("x"));
        Selector b = chain(on_end, label_sel("x"));
        Selector c = chain(on_end, label_sel("y"));
        EXPECT_TRUE(selector_eq(a, b));
        EXPECT_FALSE(selector_eq(a, c));
        EXPECT_EQ(selector_hash_of(a), selector_hash_of(b));
        EXPECT_TRUE(selector_check_locatable(a));
        Selector shared = a;  // releasing one holder of a shared chain frees nothing
        // Assigning over a drops its hold on the chain while shared still holds it. The comparison
        // that follows reads the chain through shared, so it would go wrong if the assignment had
        // released the nodes. The full chains are released when the loop body ends, which is where
        // deep destruction is tested.
        a = heading();
        EXPECT_TRUE(selector_eq(shared, b));
    }
}

// Equality alone can't show sharing, since two selectors built apart are equal too, so this asks
// shares_parts_with. It covers a selector with two parts and one with a list.
TEST(Selector, CopiesShareTheirParts)
{
    Selector before = Selector::before(heading(), label_sel("a"), true);
    Selector copy = before;
    EXPECT_TRUE(copy.shares_parts_with(before));
    Selector list = or_of({heading(), figure()});
    EXPECT_TRUE(Selector(list).shares_parts_with(list));
}

TEST(Selector, TextForm)
{
    // Filters print in the order they were pushed. The label filter uses the reserved
    // label_field_id, which has no entry in the heading's field table, yet it prints under the
    // name label.
    FieldFilters level_and_label;
    level_and_label.push_back({0, Value(1)});
    level_and_label.push_back({label_field_id, Value(label_of("intro"))});
    // The text form shows inclusive only when it is false, so a selector printed without it is an
    // inclusive one. A location prints as two dots, without its numbers.
    struct Case {
        Selector selector;
        std::string expected;
    } cases[] = {
        {heading(), "heading"},
        {heading_where(Value(1)), "heading.where(level: 1)"},
        {Selector::elem(heading_element(), level_and_label), "heading.where(level: 1, label: <intro>)"},
        {Selector::location({1, 2}), ".."},
        {label_sel("intro"), "<intro>"},
        {regex_sel("a\"b"), "regex(\"a\\\"b\")"},
        {or_of({heading(), figure(), label_sel("intro")}), "or(heading, figure, <intro>)"},
        {Selector::and_(utils::EcoVec<Selector>{heading()}), "and(heading)"},
        {Selector::after(heading(), label_sel("a"), true), "heading.after(<a>)"},
        {Selector::after(heading(), label_sel("a"), false), "heading.after(<a>, inclusive: false)"},
        {Selector::before(heading(), Selector::location({1, 2}), true), "heading.before(..)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selector_repr(c.selector), c.expected);

    // On one line this text would take 59 characters, and it is broken up instead: one item per
    // line, indented by two spaces, with a comma after the last. The or of three short items above
    // stays on one line at 28 characters.
    std::string long_or = selector_repr(or_of({label_sel("a-rather-long-label-name"), label_sel("another-much-longer-label")}));
    EXPECT_EQ(long_or, "or(\n  <a-rather-long-label-name>,\n  <another-much-longer-label>,\n)");
}

TEST(Selector, DebugText)
{
    EXPECT_EQ(selector_debug(heading()), "Elem(heading, None)");
    // The debug form gives the field by its id, not its name: (0, 1) is field 0 with the value 1.
    EXPECT_EQ(selector_debug(heading_where(Value(1))), "Elem(heading, Some([(0, 1)]))");
    // The short form keeps only the low 16 bits of the first number: 0x12345 becomes 0x2345, which
    // is 9029.
    EXPECT_EQ(selector_debug(Selector::location({0x12345, 0})), "Location(Location(9029))");
    EXPECT_EQ(selector_debug(Selector::before(heading(), label_sel("a"), false)),
              "Before { selector: Elem(heading, None), end: Label(Label(\"a\")), inclusive: false }");
    EXPECT_EQ(selector_debug(or_of({heading()})), "Or([Elem(heading, None)])");
    // The detailed form prints both numbers as one 128-bit value. With both set to 1 that is 2^64
    // + 1, too large for a 64-bit integer.
    EXPECT_EQ(location_debug_detailed({1, 1}), "Location(18446744073709551617)");
}

std::string cast_outcome(diag::HintedResult<Selector> r)
{
    if (!r)
        return "error: " + std::string(r.error().message().view());
    return "ok: " + selector_repr(*r);
}

TEST(Selector, CastFromValues)
{
    // The symbol's text contains a dot, so its row shows that symbols get the same escaping as
    // strings.
    Symbol arrow = Symbol::single("a.b");
    // The escaped rows have several layers: the text a.b becomes the pattern a\.b, printing it as
    // a quoted string doubles the backslash, and the C++ literal doubles it once more. An empty
    // pattern and a pattern such as a*, which can match nothing at all, are both refused, but with
    // different messages.
    struct Case {
        const char* name;
        Value input;
        std::string expected;
    } cases[] = {
        {"empty text", Value(""), "error: text selector is empty"},
        {"text is escaped", Value("a.b"), "ok: regex(\"a\\\\.b\")"},
        {"symbol is text", Value(arrow), "ok: regex(\"a\\\\.b\")"},
        {"empty regex", regex_value(*Regex::compile("")), "error: regex selector is empty"},
        {"regex matching empty", regex_value(*Regex::compile("a*")), "error: regex matches empty text"},
        {"regex", regex_value(*Regex::compile("a+")), "ok: regex(\"a+\")"},
        {"label", Value(label_of("intro")), "ok: <intro>"},
        {"location", location_value({3, 4}), "ok: .."},
        {"selector value", selector_value(heading()), "ok: heading"},
        {"plain function", Value(Func(regex_constructor)), "error: only element functions can be used as selectors"},
        {"type with a plain constructor", Value(Type{&kind_type(ValueKind::Str)}),
         "error: only element functions can be used as selectors"},
        {"type without constructor", Value(Type{&kind_type(ValueKind::None)}),
         "error: type none does not have a constructor"},
        {"integer", Value(5),
         "error: expected string, function, label, regex, location, or selector, found integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cast_outcome(selector_from_value(c.input)), c.expected);
    }

    // A text selector matches its text literally.
    auto dotted = selector_from_value(Value("a.b"));
    EXPECT_TRUE(dotted->regex_value().find_at("a.b", 0));
    // With the dot left unescaped, the pattern would match any character there and find axb.
    EXPECT_FALSE(dotted->regex_value().find_at("axb", 0));
    // Much of this punctuation has a meaning in patterns. Finding the same string at offset 0
    // shows that the escaped pattern compiles and still stands for the literal text.
    auto meta = selector_text("#$&()*+-.?[\\]^{|}~");
    ASSERT_TRUE(meta);
    EXPECT_TRUE(meta->regex_value().find_at("#$&()*+-.?[\\]^{|}~", 0));
}

// Differs from cast_outcome in the cast it reports on: the locatable result wraps its selector, so
// the text form is taken from r->selector.
std::string locatable_outcome(Value v)
{
    auto r = locatable_selector_from_value(std::move(v));
    if (!r)
        return "error: " + std::string(r.error().message().view());
    return "ok: " + selector_repr(r->selector);
}

TEST(Selector, LocatableCheck)
{
    // The check descends into nested selectors and reports the first failure. In the or row
    // heading passes, then the capability fails, so its error appears and not the one for the
    // regex after it. The place element has the Locatable capability, but it is also QueryHidden,
    // and that is enough to refuse it.
    struct Case {
        const char* name;
        Value input;
        std::string expected;
    } cases[] = {
        {"locatable element", selector_value(heading()), "ok: heading"},
        {"hidden from queries", selector_value(Selector::elem(place_element())), "error: place is not locatable"},
        {"not locatable", selector_value(Selector::elem(text_element())), "error: text is not locatable"},
        {"text", Value("intro"), "error: text is not locatable"},
        {"regex", regex_value(*Regex::compile("a+")), "error: text is not locatable"},
        {"capability", selector_value(Selector::can(Locatable::id)), "error: capability is not locatable"},
        {"label", Value(label_of("intro")), "ok: <intro>"},
        {"location", location_value({1, 1}), "ok: .."},
        {"first failure of an or", selector_value(or_of({heading(), Selector::can(Locatable::id), regex_sel("x")})),
         "error: capability is not locatable"},
        {"inside before", selector_value(Selector::before(regex_sel("x"), heading(), true)),
         "error: text is not locatable"},
        {"integer", Value(3), "error: expected label, function, location, or selector, found integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(locatable_outcome(c.input), c.expected);
    }
}

const Scope& selector_methods() { return selector_type().scope(); }

TEST(Selector, TypeRecordAndMethods)
{
    EXPECT_EQ(selector_type().name, "selector");
    EXPECT_EQ(selector_type().title, "Selector");
    const Scope& scope = selector_methods();
    // The size must hold before the names are read by position, as name_at(3) needs four entries.
    // Reading by position also fixes the order of the methods.
    ASSERT_EQ(scope.size(), 4u);
    EXPECT_EQ(scope.name_at(0).view(), "or");
    EXPECT_EQ(scope.name_at(1).view(), "and");
    EXPECT_EQ(scope.name_at(2).view(), "before");
    EXPECT_EQ(scope.name_at(3).view(), "after");

    Value h = selector_value(heading());
    Value intro = Value(label_of("intro"));
    // The first positional argument is the receiver, and it becomes the first part of the result.
    // The methods differ in what they accept: and takes the text "x" and casts it to a regex,
    // while after refuses text as its end because that end must be locatable.
    struct Case {
        const char* method;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"or", ArgList().pos(h).pos(selector_value(figure())).pos(intro), "ok: or(heading, figure, <intro>)"},
        {"or", ArgList().pos(h), "ok: or(heading)"},
        {"and", ArgList().pos(intro).pos(Value("x")), "ok: and(<intro>, regex(\"x\"))"},
        {"before", ArgList().pos(h).pos(intro), "ok: heading.before(<intro>)"},
        {"before", ArgList().pos(h).pos(intro).named("inclusive", Value(false)),
         "ok: heading.before(<intro>, inclusive: false)"},
        {"before", ArgList().pos(h).pos(selector_value(Selector::elem(place_element()))),
         "error: place is not locatable"},
        {"after", ArgList().pos(h).pos(Value("intro")), "error: text is not locatable"},
        {"after", ArgList().pos(h).pos(Value(1)),
         "error: expected label, function, location, or selector, found integer"},
        {"after", ArgList().pos(h).pos(intro).named("inclusive", Value(1)), "error: expected boolean, found integer"},
        {"or", ArgList().pos(h).named("x", Value(1)), "error: unexpected argument: x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(outcome(call(method(scope, c.method), c.args)), c.expected);
    }

    // Called through the type, the receiver is cast like any other selector.
    auto through_type = call(method(scope, "before"), ArgList().pos(h).pos(intro));
    auto on_value = selector_value(Selector::before(heading(), label_sel("intro"), true));
    ASSERT_TRUE(through_type);
    // Compares the values themselves, so it also covers parts that the text form leaves out.
    EXPECT_TRUE(ops_equal(*through_type, on_value));

    // The constructor applies the same cast as selector_from_value, with the same error for empty
    // text.
    EXPECT_EQ(outcome(call(selector_constructor, ArgList().pos(intro))), "ok: <intro>");
    EXPECT_EQ(outcome(call(selector_constructor, ArgList().pos(Value("")))), "error: text selector is empty");
}

TEST(Selector, ElementFunctions)
{
    Value heading_fn = Value(Func(heading_element()));
    EXPECT_EQ(cast_outcome(selector_from_value(heading_fn)), "ok: heading");
    auto h = selector_from_value(heading_fn);
    // A bare element function gives a selector with no filter, which is not the same as an empty
    // filter.
    EXPECT_FALSE(h->filter().has_value());
    EXPECT_EQ(outcome(call(selector_constructor, ArgList().pos(heading_fn))), "ok: heading");
    // An element function with arguments applied is no element function any more.
    Value applied = Value(Func::applied(Func(heading_element()), Arguments()));
    EXPECT_EQ(cast_outcome(selector_from_value(applied)), "error: only element functions can be used as selectors");
    // The end is given as an element function here, so it is first cast to a selector and then
    // refused by the locatable check.
    EXPECT_EQ(outcome(call(method(selector_methods(), "before"), ArgList().pos(heading_fn).pos(
                                                                   Value(Func(place_element()))))),
              "error: place is not locatable");

    // The method where belongs to the function type, so its receiver is the element function
    // itself, passed as the first argument.
    Func where = method(function_scope(), "where");
    // Named arguments become filters in the order given. The name label is accepted although the
    // heading's field table lacks it, while depth is in neither place and gives an error. With no
    // named arguments the filter is present but empty, which prints as (:).
    struct Case {
        ArgList args;
        std::string expected;
    } cases[] = {
        {ArgList().pos(heading_fn).named("level", Value(1)).named("label", Value(label_of("intro"))),
         "ok: heading.where(level: 1, label: <intro>)"},
        {ArgList().pos(heading_fn), "ok: heading.where(:)"},
        {ArgList().pos(heading_fn).named("depth", Value(1)), "error: element `heading` does not have field `depth`"},
        {ArgList().pos(Value(Func(regex_constructor))).named("level", Value(1)),
         "error: `where()` can only be called on element functions"},
        {ArgList().pos(heading_fn).named("level", Value(1)).pos(Value(2)), "error: unexpected argument"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(where, c.args)), c.expected) << c.expected;

    auto filtered = call(where, ArgList().pos(heading_fn).named("level", Value(1)).named("label", Value(label_of("a"))));
    ASSERT_TRUE(filtered);
    const Selector& s = *value_selector(*filtered);
    // The size is asserted first because the next lines index into the list. The name level
    // resolves to its table index 0, and label resolves to the reserved id.
    ASSERT_EQ(s.filter()->size(), 2u);
    EXPECT_EQ((*s.filter())[0].field, 0);
    EXPECT_EQ((*s.filter())[1].field, label_field_id);
    // No filter and an empty filter are different selectors.
    auto empty = call(where, ArgList().pos(heading_fn));
    EXPECT_FALSE(ops_equal(*empty, selector_value(heading())));
}

TEST(Selector, ValueEqualityAndHash)
{
    // The two filters hold an integer and a float of equal value. Wrapping the selectors in values
    // must keep them equal and keep their hashes the same, or lookups by hash would miss one of
    // them.
    Value a = selector_value(heading_where(Value(1)));
    Value b = selector_value(heading_where(Value(1.0)));
    EXPECT_TRUE(ops_equal(a, b));
    EXPECT_EQ(value_hash128(a), value_hash128(b));
    // The pattern spells the element's name, but a regex value and a selector value still differ.
    EXPECT_FALSE(ops_equal(a, regex_value(*Regex::compile("heading"))));
    EXPECT_EQ(value_repr(a), "heading.where(level: 1)");
}

} // namespace
