// Symbols: construction and its checks, modifiers, calling, code form and equality.
#include "tessary/foundations/values/symbol.hpp"

#include "call_helper.hpp"

#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/values/display.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Takes symbols through construction, modifiers, field access with warnings, calling, code form,
// equality and copying. Variants are passed to the constructor as a bare string for the default or
// as a two-string array, which the helper here builds, with modifiers joined by dots. Applying a
// modifier gives a new symbol that remembers what was applied, so later steps narrow the choice
// further. Symbols may be a single text, a static list or a counted run-time record, and the tests
// expect the same behaviour from each while reading use_count() to tell who owns what.
Value pair(const char* modifiers, const char* value)
{
    Array a;
    a.push(Value(modifiers));
    a.push(Value(value));
    return Value(std::move(a));
}

// Runs the constructor for tests that expect it to succeed. A failure is recorded with its message
// and "?" is returned, so the rest of the test still runs without reading a missing value.
Symbol symbol_construct(const ArgList& args)
{
    auto made = call(symbol_constructor, args);
    EXPECT_TRUE(made) << outcome(made);
    return made ? made->as_symbol() : Symbol::single("?");
}

// The texts after applying modifiers one by one, or the first failure.
std::string apply_all(Symbol s, std::initializer_list<const char*> modifiers)
{
    // Each modifier is applied to the result of the one before, so they add up; the first that
    // fails ends the chain with its message.
    for (const char* m : modifiers) {
        auto applied = s.apply(m);
        if (!applied)
            return "error: " + applied.error().str();
        s = applied->symbol;
    }
    return std::string(s.get());
}

TEST(Symbol, ConstructionErrors)
{
    // An empty hint means that the error must carry none. Modifiers form a set, so "b.a" after
    // "a.b" is a duplicate and the hint explains why; the same spelling twice needs no hint. In
    // "a..b" the text between the two dots is an empty modifier, which is refused.
    struct Row {
        ArgList args;
        std::string expected;
        std::string hint;
    } rows[] = {
        {ArgList(), "error: expected at least one variant", ""},
        {ArgList().pos("ab"), "error: invalid variant value: \"ab\"", "variant value must be exactly one grapheme cluster"},
        {ArgList().pos(""), "error: invalid variant value: \"\"", "variant value must be exactly one grapheme cluster"},
        {ArgList().pos("x").pos(pair("a.b", "y")).pos(pair("b.a", "z")), "error: duplicate variant: \"b.a\"",
         "variants with the same modifiers are identical, regardless of their order"},
        {ArgList().pos("x").pos(pair("a.b", "y")).pos(pair("a.b", "z")), "error: duplicate variant: \"a.b\"", ""},
        {ArgList().pos(pair("a.a", "y")), "error: duplicate modifier within variant: \"a\"",
         "modifiers are not ordered, so each one may appear only once"},
        {ArgList().pos(pair("a..b", "y")), "error: invalid symbol modifier: \"\"", ""},
        {ArgList().pos(pair("1a", "y")), "error: invalid symbol modifier: \"1a\"", ""},
        {ArgList().pos(pair("a.b c", "y")), "error: invalid symbol modifier: \"b c\"", ""},
        {ArgList().pos("x").pos(pair("", "y")), "error: duplicate default variant", ""},
        {ArgList().pos(Array()), "error: variant array must contain exactly two entries", ""},
        {ArgList().pos(pair("a", "b")).pos(1), "error: expected string or array, found integer", ""},
        {ArgList().pos("x").named("y", 1), "error: unexpected argument: y", ""},
    };
    for (const auto& r : rows) {
        auto made = call(symbol_constructor, r.args);
        EXPECT_EQ(outcome(made), r.expected);
        // The error is read only when the call failed, so an unexpected success shows up as a
        // mismatch in outcome() and doesn't break the loop.
        if (!made && !r.hint.empty()) {
            ASSERT_EQ(made.error()[0].hints.size(), 1u) << r.expected;
            EXPECT_EQ(made.error()[0].hints[0].view(), r.hint);
        } else if (!made) {
            EXPECT_TRUE(made.error()[0].hints.empty()) << r.expected;
        }
    }

    // Array entries are cast like strings (symbols allowed).
    Array with_number;
    with_number.push(Value("a"));
    with_number.push(Value(1));
    EXPECT_EQ(outcome(call(symbol_constructor, ArgList().pos(Value(with_number)))),
              "error: expected string, found integer");

    // Each faulty variant is reported at its own argument, in order.
    auto many = call(symbol_constructor, ArgList().pos("ab").pos(pair("m", "x")).pos(pair("1", "y")).pos(pair("", "z")));
    ASSERT_FALSE(many);
    // Four arguments give three errors, because the variant "m" at index 1 is valid. The faulty
    // "ab" still counts as the default, so the empty modifiers at index 3 are reported as a second
    // one.
    ASSERT_EQ(many.error().size(), 3u);
    EXPECT_EQ(many.error()[0].span, arg_span(0));
    EXPECT_EQ(many.error()[1].span, arg_span(2));
    EXPECT_EQ(many.error()[2].span, arg_span(3));
    EXPECT_EQ(many.error()[2].message.view(), "duplicate default variant");
    // No variant at all is reported at the call's arguments.
    EXPECT_EQ(call(symbol_constructor, ArgList()).error()[0].span, call_span);
}

TEST(Symbol, AcceptedVariants)
{
    EXPECT_EQ(symbol_construct(ArgList().pos("e\u0301")).get(), "e\u0301");  // a letter and its accent: one cluster
    // A waving hand and its skin tone are two code points but one grapheme cluster.
    EXPECT_EQ(symbol_construct(ArgList().pos("\U0001F44B\U0001F3FD")).get(), "\U0001F44B\U0001F3FD");
    // This splits into "a-1" and "_b". Digits and hyphens are accepted after the first character
    // and an underscore may lead, whereas "1a" is refused above.
    EXPECT_EQ(symbol_construct(ArgList().pos(pair("a-1._b", "y"))).get(), "y");
    EXPECT_EQ(symbol_construct(ArgList().pos(pair("\u00e9t\u00e9", "y"))).get(), "y");  // Unicode identifiers
    EXPECT_EQ(symbol_construct(ArgList().pos(Value(Symbol::single("\u2192")))).get(), "\u2192");
}

TEST(Symbol, ModifierChoice)
{
    Symbol s = symbol_construct(ArgList().pos("p").pos(pair("long", "q")).pos(pair("long.bar", "r")).pos(pair("bar", "s")));
    EXPECT_EQ(apply_all(s, {}), "p");
    EXPECT_EQ(apply_all(s, {"long"}), "q");
    EXPECT_EQ(apply_all(s, {"long", "bar"}), "r");
    EXPECT_EQ(apply_all(s, {"bar", "long"}), "r");
    // Both "long.bar" and "bar" contain the modifier, and "long.bar" comes first in the list. The
    // variant with nothing beyond what was asked for wins.
    EXPECT_EQ(apply_all(s, {"bar"}), "s");
    EXPECT_EQ(apply_all(s, {"baz"}), "error: unknown symbol modifier");
    EXPECT_EQ(apply_all(s, {"long", "long"}), "q");  // a repeated modifier counts once
    EXPECT_EQ(apply_all(symbol_construct(ArgList().pos("a")), {"b"}), "error: unknown symbol modifier");
    EXPECT_EQ(apply_all(Symbol::single("a"), {"x"}), "error: unknown symbol modifier");

    // Without a default variant, the one with the fewest modifiers wins, the first of them.
    Symbol no_default = symbol_construct(ArgList().pos(pair("a.b", "x")).pos(pair("c", "y")).pos(pair("d", "z")));
    // "a.b" has two modifiers while "c" and "d" have one each, so "c" wins by coming before "d".
    EXPECT_EQ(no_default.get(), "y");

    // Applying a modifier leaves the original alone.
    Symbol first = s.apply("long")->symbol;
    EXPECT_EQ(s.get(), "p");
    // The symbol already carries long, so adding bar reaches "long.bar"; on the original, bar
    // alone gives "s".
    EXPECT_EQ(first.apply("bar")->symbol.get(), "r");
    EXPECT_EQ(first.get(), "q");
}

// Symbols built from this list refer to it without counting, so it needs static storage. The entry
// with empty modifiers is the default.
constexpr SymbolVariant arrows[] = {
    {"", "\u2192", std::nullopt},
    {"long", "\u27F6", std::nullopt},
    {"old", "\u21E2", "`arrow.old` is deprecated"},
};

TEST(Symbol, BuiltinListsAndDeprecation)
{
    Symbol arrow = Symbol::builtin(arrows);
    EXPECT_EQ(arrow.get(), "\u2192");
    EXPECT_EQ(arrow.use_count(), 0u);  // static: no count

    Sink sink;
    diag::RecursionTrack route;
    // The engine context links the calls to the sink, which is where a deprecation warning ends up
    // while the call itself succeeds.
    EngineContext engine{sink, route};
    auto old = symbol_field(engine, call_span, arrow, "old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->get(), "\u21E2");
    ASSERT_EQ(sink.warnings().size(), 1u);
    EXPECT_EQ(sink.warnings()[0].span, call_span);
    // Only part of the message is matched, so text around the deprecation notice doesn't matter.
    EXPECT_NE(sink.warnings()[0].message.view().find("`arrow.old` is deprecated"), std::string_view::npos);
    EXPECT_TRUE(old->deprecation_warned());

    // A chain warns once: a derived value carries the flag.
    auto again = symbol_field(engine, arg_span(1), *old, "old");
    // Asking for old a second time is valid, as a repeated modifier counts once, so the unchanged
    // warning count is due to the flag and not to a failed lookup.
    ASSERT_TRUE(again);
    EXPECT_EQ(sink.warnings().size(), 1u);
    auto unknown = symbol_field(engine, call_span, arrow, "x");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error()[0].message.view(), "unknown symbol modifier");
}

TEST(Symbol, Callee)
{
    // The expected text is the function's name, a space and the accent. For floor and ceil the
    // accent is empty, which leaves the trailing space. The two-way arrow is callable with the
    // text selector U+FE0E but not with the emoji selector U+FE0F.
    struct Row {
        const char* text;
        std::string expected;
    } rows[] = {
        {"^", "hat \u0302"},
        {"\u2190", "arrow-l \u20D6"},
        {"\u2194\uFE0E", "arrow-l-r \u20E1"},
        {"\u22C5", "dot \u0307"},
        {"\u230A", "floor "},
        {"\u2308", "ceil "},
        {"a", "error: symbol a is not callable"},
        {"\u2194\uFE0F", "error: symbol \u2194\uFE0F is not callable"},
    };
    for (const auto& r : rows) {
        auto callee = symbol_callee(Symbol::single(r.text));
        std::string got = callee ? std::string(callee->function) + " " + std::string(callee->accent)
                                 : "error: " + callee.error().str();
        EXPECT_EQ(got, r.expected);
    }
}

TEST(Symbol, ReprDisplayAndEquality)
{
    Symbol s = symbol_construct(ArgList().pos("x").pos(pair("a", "y")));
    // The default variant is written as a bare string and the others as pairs of modifiers and
    // text, in list order.
    EXPECT_EQ(symbol_repr(s), "symbol(\"x\", (\"a\", \"y\"))");
    EXPECT_EQ(value_repr(Value(s.apply("a")->symbol)), "symbol(\"y\")");
    EXPECT_EQ(value_repr(Value(Symbol::single("\u2192"))), "symbol(\"\u2192\")");
    EXPECT_EQ(symbol_repr(Symbol::builtin(arrows)), "symbol(\"\u2192\", (\"long\", \"\u27F6\"), (\"old\", \"\u21E2\"))");
    Symbol nested = symbol_construct(ArgList().pos(pair("a.b", "y")).pos(pair("a", "z")));
    // Applied modifiers drop out of the code form: after a, the variant "a.b" is left with "b",
    // and "a" is left with none and becomes the bare default. The order of the list stays.
    EXPECT_EQ(symbol_repr(nested.apply("a")->symbol), "symbol((\"b\", \"y\"), \"z\")");
    EXPECT_EQ(symbol_elem_repr("\u2192"), "[\u2192]");

    auto plan = value_display(Value(s));
    EXPECT_EQ(plan.form, DisplayPlan::Form::Symbol);
    EXPECT_EQ(plan.text, "x");

    // Equal variants and modifiers are equal whatever the form; hashes follow.
    Value a(symbol_construct(ArgList().pos("x").pos(pair("a", "y"))));
    // The two symbols were constructed separately, so equality has to come from their contents and
    // not from a shared record.
    EXPECT_TRUE(ops_equal(a, Value(s)));
    EXPECT_EQ(value_hash128(a), value_hash128(Value(s)));
    // Applying a modifier makes a different symbol, even though both come from equal lists.
    EXPECT_FALSE(ops_equal(a, Value(s.apply("a")->symbol)));
    EXPECT_TRUE(ops_equal(Value(Symbol::single("x")), Value(symbol_construct(ArgList().pos("x")))));
    EXPECT_EQ(value_hash128(Value(Symbol::single("x"))), value_hash128(Value(symbol_construct(ArgList().pos("x")))));
    EXPECT_TRUE(ops_equal(Value(Symbol::from_char(U'\u2192')), Value(Symbol::single("\u2192"))));

    // Copies of a run-time symbol share one record.
    Value b(a);
    EXPECT_EQ(a.as_symbol().use_count(), 2u);
    // A single text keeps no shared record, so its count is zero however often it is copied.
    EXPECT_EQ(Value(Symbol::single("x")).as_symbol().use_count(), 0u);
}

// Copies, assignments and moves between the three forms (a single text, a static list, a
// list with modifiers applied) keep each symbol's text and release what they replace.
TEST(Symbol, CopiesAndMovesBetweenForms)
{
    // The last two both have a modifier applied, one over a static list and one over a list built
    // at run time.
    const Symbol forms[] = {
        Symbol::single("x"),
        Symbol::builtin(arrows),
        Symbol::builtin(arrows).apply("long")->symbol,
        symbol_construct(ArgList().pos("x").pos(pair("a", "y"))).apply("a")->symbol,
    };
    for (const Symbol& from : forms) {
        // The count before any copy is the baseline for the checks below. Zero marks a form that
        // isn't counted and has to stay at zero.
        const std::uint32_t shared = from.use_count();
        for (const Symbol& onto : forms) {
            // Starting from a copy of the other form makes the assignment replace live contents.
            // The two loops cover all 16 pairs, including a form assigned onto itself.
            Symbol target = onto;
            target = from;
            EXPECT_EQ(target.get(), from.get());
            EXPECT_EQ(target.modifiers(), from.modifiers());
            // One extra holder is right even when both forms are the same symbol: the copy adds
            // one, and the assignment takes one and gives one back.
            EXPECT_EQ(from.use_count(), shared == 0 ? 0u : shared + 1);

            Symbol moved = onto;
            moved = std::move(target);
            EXPECT_EQ(moved.get(), from.get());
            EXPECT_TRUE(target.is_single());  // NOLINT(bugprone-use-after-move): the moved-from state is part of the contract
            EXPECT_EQ(target.get(), "");
            Symbol taken(std::move(moved));
            EXPECT_EQ(taken.get(), from.get());
            EXPECT_EQ(taken.is_modified(), from.is_modified());
            // Two moves later there is still one extra holder, as a move hands the reference on
            // and leaves its source without one.
            EXPECT_EQ(from.use_count(), shared == 0 ? 0u : shared + 1);
        }
        // With the locals of the inner loop gone the count is back at its baseline, so each
        // reference taken was released once.
        EXPECT_EQ(from.use_count(), shared);
    }
}

} // namespace
