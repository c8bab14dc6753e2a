// Dictionaries: the methods and their messages, insertion order, copy-on-write, the
// leftover-key message of dictionary-shaped casts, the representation, and values nested
// deeper than any stack could follow.
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/dict_type.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/join_natural.hpp"
#include "tessary/foundations/values/ops.hpp"

#include "call_helper.hpp"
#include "value_builders.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Reads the keys by position, so the string shows insertion order and not just which keys exist.
// An empty dictionary gives an empty string.
std::string keys_of(const Dictionary& d)
{
    std::string out;
    for (std::size_t i = 0; i < d.size(); ++i)
        out += (i ? "," : "") + d.key_at(i).str();
    return out;
}

TEST(Dictionary, TypeRecordAndScope)
{
    const TypeTable& t = kind_type(ValueKind::Dictionary);
    EXPECT_EQ(t.name, "dictionary");
    EXPECT_EQ(t.title, "Dictionary");
    ASSERT_NE(t.constructor, nullptr);
    EXPECT_EQ(t.constructor->name, "dictionary");
    EXPECT_EQ(t.constructor->title, "Construct");
    // scope is a function pointer, so it has to be checked before the calls below.
    ASSERT_NE(t.scope, nullptr);
    std::string names;
    for (std::size_t i = 0; i < t.scope().size(); ++i)
        names += (i ? "," : "") + t.scope().name_at(i).str();
    // The names are joined in registration order, so moving a method fails this check as surely as
    // removing one.
    EXPECT_EQ(names, "len,at,insert,remove,keys,values,pairs");
}

TEST(Dictionary, Methods)
{
    const Scope& s = dict_scope();
    Dictionary ab = dict_of({{"a", Value(1)}, {"b", Value(2)}});
    // The same keys as ab in the opposite order, so the "keys" and "values" rows would notice any
    // sorting by name.
    Dictionary ba = dict_of({{"b", Value(1)}, {"a", Value(2)}});
    struct Case {
        const char* method;
        // The first positional argument is the dictionary itself. The rows can share ab in any
        // order, because a call through the scope changes only its own copy: "remove" takes "a"
        // out and the next row still starts from both keys.
        ArgList args;
        // A default counts only when the key is missing, so `at` with "a" gives 1 whether or not a
        // default is passed. `remove` returns the value it took out, and `insert` returns none.
        std::string expected;
    } cases[] = {
        {"len", ArgList().pos(Dictionary()), "ok: 0"},
        {"len", ArgList().pos(ab), "ok: 2"},
        {"at", ArgList().pos(ab).pos("a"), "ok: 1"},
        {"at", ArgList().pos(ab).pos("a").named("default", 0), "ok: 1"},
        {"at", ArgList().pos(ab).pos("z").named("default", 0), "ok: 0"},
        {"at", ArgList().pos(ab).pos("z"),
         "error: dictionary does not contain key \"z\" and no default value was specified"},
        // The key is written as a string literal, escapes included.
        {"at", ArgList().pos(ab).pos("say \"hi\"\n"),
         "error: dictionary does not contain key \"say \\\"hi\\\"\\n\" and no default value was specified"},
        {"remove", ArgList().pos(ab).pos("a"), "ok: 1"},
        {"remove", ArgList().pos(ab).pos("z"), "error: dictionary does not contain key \"z\""},
        {"remove", ArgList().pos(ab).pos("z").named("default", Value()), "ok: none"},
        {"insert", ArgList().pos(ab).pos("c").pos(3), "ok: none"},
        {"keys", ArgList().pos(ba), "ok: (\"b\", \"a\")"},
        {"values", ArgList().pos(ba), "ok: (1, 2)"},
        {"pairs", ArgList().pos(dict_of({{"a", Value(1)}})), "ok: ((\"a\", 1),)"},
        {"keys", ArgList().pos(Dictionary()), "ok: ()"},
        // Argument errors: the cast, a missing argument, a leftover.
        {"at", ArgList().pos(ab).pos(1), "error: expected string, found integer"},
        {"at", ArgList().pos(1).pos("a"), "error: expected dictionary, found integer"},
        {"insert", ArgList().pos(ab).pos("c"), "error: missing argument: value"},
        {"len", ArgList().pos(ab).pos(1), "error: unexpected argument"},
        {"remove", ArgList().pos(ab).pos("a").named("fallback", 1), "error: unexpected argument: fallback"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(method(s, c.method), c.args)), c.expected) << c.method << " -> " << c.expected;
}

TEST(Dictionary, AnEmptyDictionaryGivesTheSharedEmptyArray)
{
    for (const char* name : {"keys", "values", "pairs"}) {
        auto empty = call(method(dict_scope(), name), ArgList().pos(Dictionary()));
        // A count of zero means that no buffer was allocated at all; an array with storage of its
        // own would report at least one holder.
        EXPECT_EQ(empty->as_array().use_count(), 0u) << name << ": the empty array shares no buffer";
    }
}

TEST(Dictionary, ErrorsSitAtTheCallOrTheArgument)
{
    const Scope& s = dict_scope();
    Dictionary a = dict_of({{"a", Value(1)}});
    auto missing = call(method(s, "at"), ArgList().pos(a).pos("b"));
    ASSERT_FALSE(missing);
    // The key is a proper string that just is not there, so the error belongs to the call as a
    // whole.
    EXPECT_EQ(missing.error()[0].span, call_span);
    auto bad_key = call(method(s, "at"), ArgList().pos(a).pos(2));
    ASSERT_FALSE(bad_key);
    // Index 1 is the key, since the dictionary takes index 0.
    EXPECT_EQ(bad_key.error()[0].span, arg_span(1));
}

TEST(Dictionary, InsertionOrderAfterInsertAndRemove)
{
    Dictionary d = dict_of({{"a", Value(1)}, {"b", Value(2)}});
    dict_insert(d, Str("a"), Value(3));
    EXPECT_EQ(value_repr(Value(d)), "(a: 3, b: 2)") << "a replaced value keeps its place";
    dict_insert(d, Str("c"), Value(4));
    EXPECT_EQ(keys_of(d), "a,b,c");
    // Taking out the first of three entries must leave b before c. Filling the gap with the last
    // entry would be quicker but would give c before b.
    EXPECT_EQ(value_repr(*dict_remove(d, "a", std::nullopt)), "3");
    EXPECT_EQ(value_repr(Value(d)), "(b: 2, c: 4)");
    // A default of none is still a default. Only std::nullopt stands for "no default given" and
    // makes a missing key an error.
    EXPECT_EQ(value_repr(*dict_remove(d, "z", Value())), "none");
    EXPECT_EQ(keys_of(d), "b,c") << "a missing key with a default leaves the rest as it was";
}

// Removal renumbers the index in place; check it against a plain model under churn.
TEST(Dictionary, IndexStaysConsistentUnderChurn)
{
    // A fixed seed gives the same sequence of steps on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    Dictionary d;
    std::vector<std::string> order;  // the model: keys in insertion order
    // With 4000 steps over 300 possible keys, each key comes up about 13 times on average, so keys
    // are inserted, replaced, removed and inserted again.
    for (int step = 0; step < 4000; ++step) {
        std::string key = "k" + std::to_string(rng() % 300);
        auto it = std::find(order.begin(), order.end(), key);
        if (rng() % 3 == 0) {
            // This is read before the model is changed, because erasing the element makes the
            // iterator invalid.
            bool had = it != order.end();
            EXPECT_EQ(d.remove(key).has_value(), had);
            if (had)
                order.erase(it);
        } else {
            // An insert always writes the value, but the model grows only for a new key, as a
            // replaced entry keeps its position.
            d.insert(Str(key), Value(step));
            if (it == order.end())
                order.push_back(key);
        }
    }
    ASSERT_EQ(d.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(d.key_at(i).view(), order[i]);
        // key_at reads by position while get looks the key up, so the pair of checks compares the
        // stored order with the index.
        EXPECT_NE(d.get(order[i]), nullptr) << order[i];
    }
    // This pass also covers keys that are absent at the end, which would show an index entry left
    // behind by a removal.
    for (int k = 0; k < 300; ++k) {
        std::string key = "k" + std::to_string(k);
        bool modelled = std::find(order.begin(), order.end(), key) != order.end();
        EXPECT_EQ(d.contains(key), modelled) << key;
    }
}

TEST(Dictionary, CopyOnWrite)
{
    Dictionary d = dict_of({{"a", Value(1)}});
    // The copy shares its record with d until one of them is changed; the insert below has to
    // separate them first.
    Dictionary e = d;  // let e = d
    dict_insert(d, Str("x"), Value(0));
    EXPECT_EQ(value_repr(Value(e)), "(a: 1)");
    EXPECT_EQ(value_repr(Value(d)), "(a: 1, x: 0)");

    // A method called as a plain function value changes only its own copy.
    auto r = call(method(dict_scope(), "insert"), ArgList().pos(d).pos("y").pos(5));
    EXPECT_EQ(outcome(r), "ok: none");
    EXPECT_EQ(keys_of(d), "a,x");
    auto removed = call(method(dict_scope(), "remove"), ArgList().pos(d).pos("a"));
    EXPECT_EQ(outcome(removed), "ok: 1");
    EXPECT_EQ(keys_of(d), "a,x");

    // A failed change made the place unique and left the other holder alone.
    Dictionary f = d;
    ASSERT_FALSE(dict_extract(f, "missing"));
    // The failed call still split the record, because sharing ends before the key is looked up.
    // Its contents are the same as before.
    EXPECT_FALSE(f.shares_record_with(d));
    EXPECT_EQ(keys_of(f), "a,x");
}

// Here the dictionary is a place passed by reference, not an argument, so changes stay in d. The
// calls build on each other and their order matters.
TEST(Dictionary, MethodCallsOnAPlaceChangeIt)
{
    Dictionary d = dict_of({{"a", Value(1)}, {"b", Value(2)}});
    Dictionary before = d;
    auto run = [&](std::string_view method, const ArgList& args) {
        Arguments built = args.build();
        // The result has two layers. The outer one is empty when the method does not change its
        // receiver, and the inner one holds the value or the errors of a call that was made.
        auto r = dict_call_on_place(d, method, built);
        return r ? outcome(*r) : std::string("not a changing method");
    };
    EXPECT_EQ(run("insert", ArgList().pos("c").pos(3)), "ok: none");
    EXPECT_EQ(run("remove", ArgList().pos("a")), "ok: 1");
    EXPECT_EQ(value_repr(Value(d)), "(b: 2, c: 3)");
    // `before` shared the record with d when the calls began, so it proves that the first change
    // split the two.
    EXPECT_EQ(value_repr(Value(before)), "(a: 1, b: 2)") << "another holder keeps the old contents";
    EXPECT_EQ(run("remove", ArgList().pos("z").named("default", 0)), "ok: 0");
    EXPECT_EQ(run("remove", ArgList().pos("z")), "error: dictionary does not contain key \"z\"");
    EXPECT_EQ(run("insert", ArgList().pos("d").pos(4).pos(5)), "error: unexpected argument");
    EXPECT_EQ(run("insert", ArgList().pos(1).pos(4)), "error: expected string, found integer");
    // `keys` exists in the scope but only reads, so this entry point turns it away and does not
    // run it.
    EXPECT_EQ(run("keys", ArgList()), "not a changing method");
}

TEST(Dictionary, AtMutForAssignments)
{
    Dictionary d = dict_of({{"a", Value(1)}});
    // A second holder, so the record is shared at the moment a writable slot is asked for.
    Dictionary other = d;
    // The record must be made unique before the slot is handed out, because the write through it
    // happens later, outside the function. The first star below opens the result and the second
    // follows the pointer.
    auto slot = dict_at_mut(d, "a");
    ASSERT_TRUE(slot);
    **slot = Value(9);
    EXPECT_EQ(value_repr(Value(d)), "(a: 9)");
    EXPECT_EQ(value_repr(Value(other)), "(a: 1)");

    // Asking for a slot does not create the key. The error carries a hint toward `insert`, which
    // the reading lookup dict_at does not give.
    auto missing = dict_at_mut(d, "b");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "dictionary does not contain key \"b\"");
    ASSERT_EQ(missing.error().hints().size(), 1u);
    EXPECT_EQ(missing.error().hints()[0], "use `insert` to add or update values");
    EXPECT_EQ(dict_at(d, "b").error(), "dictionary does not contain key \"b\"");
}

// Two pieces are joined by the word alone; from three on, commas separate the pieces and one also
// stands before the word.
TEST(Dictionary, JoinNatural)
{
    struct Case {
        std::vector<std::string> pieces;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{"A"}, "A"},
        {{"A", "B"}, "A and B"},
        {{"A", "B", "C"}, "A, B, and C"},
        {{"A", "B", "C", "D"}, "A, B, C, and D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(join_natural(c.pieces, "and"), c.expected);
}

TEST(Dictionary, FinishRejectsUnexpectedKeys)
{
    constexpr std::string_view two[] = {"array", "phase"};
    constexpr std::string_view three[] = {"encoding", "width", "height"};
    struct Case {
        Dictionary leftover;
        // Without a list of expected keys, the message leaves out the part about valid keys.
        std::optional<std::span<const std::string_view>> expected;
        const char* message;  // empty: success
    } cases[] = {
        {Dictionary(), two, ""},
        {dict_of({{"foo", Value(1)}}), two, "unexpected key \"foo\", valid keys are \"array\" and \"phase\""},
        {dict_of({{"foo", Value(1)}, {"bar", Value(2)}}), two,
         "unexpected keys \"foo\" and \"bar\", valid keys are \"array\" and \"phase\""},
        {dict_of({{"a", Value(1)}, {"b", Value(2)}, {"c", Value(3)}}), three,
         "unexpected keys \"a\", \"b\", and \"c\", valid keys are \"encoding\", \"width\", and \"height\""},
        // Keys are quoted plainly, without escapes.
        {dict_of({{"x\"y", Value(1)}}), std::nullopt, "unexpected key \"x\"y\""},
    };
    for (const auto& c : cases) {
        // dict_finish looks at what remains after the known keys have been taken out, so an empty
        // dictionary is the success case. "key" or "keys" follows the number of leftovers.
        auto r = dict_finish(c.leftover, c.expected);
        EXPECT_EQ(r ? std::string() : r.error().str(), c.message);
    }
}

TEST(Dictionary, ConstructorWantsAModule)
{
    // Even a dictionary is refused: the constructor converts modules and does not pass its own
    // type through.
    EXPECT_EQ(outcome(call(dict_constructor, ArgList().pos(dict_of({{"a", Value(1)}})))),
              "error: expected module, found dictionary");
    EXPECT_EQ(outcome(call(dict_constructor, ArgList())), "error: missing argument: value");
}

TEST(Dictionary, Representation)
{
    // The colon sets an empty dictionary apart from an empty array, which is written "()".
    EXPECT_EQ(value_repr(Value(Dictionary())), "(:)");
    // A key stays bare if it reads as an identifier, and hyphens and underscores are allowed in
    // one. The space in "my key" forces quotes.
    EXPECT_EQ(value_repr(Value(dict_of({{"a", Value(1)}, {"my key", Value(2)}, {"a-b_c", Value(3)}}))),
              "(a: 1, \"my key\": 2, a-b_c: 3)");
    // A key that starts with a letter outside ASCII is still an identifier.
    EXPECT_EQ(value_repr(Value(dict_of({{"\u00e9t\u00e9", Value(1)}, {"1x", Value(2)}}))),
              "(\u00e9t\u00e9: 1, \"1x\": 2)");

    Dictionary many;
    for (int i = 0; i < 41; ++i)
        many.insert(Str("k" + std::to_string(i)), Value(i));
    std::string text = value_repr(Value(many));
    // Of the 41 pairs the first 40, k0 to k39, are written and the last is only counted.
    EXPECT_NE(text.find("  k39: 39,\n  .. (1 pairs omitted),\n)"), std::string::npos) << text;
    EXPECT_EQ(text.find("k40"), std::string::npos);

    // Pieces and separators of exactly 50 bytes stay on one line; 51 break.
    auto line = [](std::size_t value_len) {
        return value_repr(Value(dict_of({{"a", Value(Str(std::string(value_len, 'x')))}, {"b", Value(1)}})));
    };
    // "a: \"...\"" is 5 + n bytes, ", " 2 and "b: 1" 4: n = 39 gives 50.
    EXPECT_EQ(line(39), "(a: \"" + std::string(39, 'x') + "\", b: 1)");
    EXPECT_EQ(line(40), "(\n  a: \"" + std::string(40, 'x') + "\",\n  b: 1,\n)");
}

TEST(Dictionary, EqualityAndHashFollowEachOther)
{
    Dictionary ab = dict_of({{"a", Value(1)}, {"b", Value(2)}});
    Dictionary ba = dict_of({{"b", Value(2)}, {"a", Value(1)}});
    Dictionary floats = dict_of({{"a", Value(1.0)}, {"b", Value(2.0)}});
    Dictionary other = dict_of({{"a", Value(1)}, {"b", Value(3)}});
    Dictionary renamed = dict_of({{"a", Value(1)}, {"c", Value(2)}});
    EXPECT_TRUE(ops_equal(Value(ab), Value(ba))) << "order does not matter";
    // Since order does not affect equality, it must not affect the hash either, so the entries
    // cannot simply be hashed one after another in stored order.
    EXPECT_EQ(value_hash128(Value(ab)), value_hash128(Value(ba)));
    EXPECT_TRUE(ops_equal(Value(ab), Value(floats))) << "1 equals 1.0";
    // 1 and 1.0 are equal, so an integer and a float of the same value have to hash alike inside a
    // dictionary too.
    EXPECT_EQ(value_hash128(Value(ab)), value_hash128(Value(floats)));
    EXPECT_FALSE(ops_equal(Value(ab), Value(other)));
    // Size and values match here and one key differs, so comparing the values by position would
    // miss it.
    EXPECT_FALSE(ops_equal(Value(ab), Value(renamed)));
    EXPECT_NE(value_hash128(Value(ab)), value_hash128(Value(other)));
    EXPECT_FALSE(ops_equal(Value(ab), Value(Array())));
    EXPECT_FALSE(ops_equal(Value(Dictionary()), Value()));
    EXPECT_TRUE(ops_equal(Value(Dictionary()), Value(Dictionary())));
    Dictionary nan = dict_of({{"x", Value(std::nan(""))}});
    // Both sides share one record. Taking a shared record as proof of equality would wrongly
    // answer true.
    EXPECT_FALSE(ops_equal(Value(nan), Value(nan))) << "a NaN inside equals nothing, itself included";
}

// (a: (a: (a: ... 1))) nested `levels` deep, with `leaf` innermost.
Value dict_nested(int levels, Value leaf)
{
    Value v = std::move(leaf);
    for (int i = 0; i < levels; ++i) {
        Dictionary d;
        // The value is moved, so every container has a single holder and the whole chain is
        // released when the outermost one goes.
        d.insert(Str("a"), std::move(v));
        // Even steps add an array around the dictionary. With two levels the result is a
        // dictionary holding an array holding a dictionary holding the leaf, so 100000 levels come
        // to 150000 nested containers.
        if (i % 2 == 0) {
            // Alternate with arrays, which release and compare through the same walks.
            Array wrap;
            wrap.push(Value(std::move(d)));
            v = Value(std::move(wrap));
        } else {
            v = Value(std::move(d));
        }
    }
    return v;
}

TEST(Dictionary, DeepNestingFitsTheStack)
{
    constexpr int levels = 100000;
    Value one = dict_nested(levels, Value(1));
    Value same = dict_nested(levels, Value(1.0));
    // This differs from the first chain only in the leaf, so the comparison has to go all the way
    // down to find it.
    Value differs = dict_nested(levels, Value(2));
    EXPECT_TRUE(ops_equal(one, same));
    EXPECT_FALSE(ops_equal(one, differs));
    EXPECT_EQ(value_hash128(one), value_hash128(same));

    std::string text = value_repr(one);
    // Beyond the walk's depth the rest shows as "..", so the text stays bounded.
    EXPECT_NE(text.find("..)"), std::string::npos);
    // The limit is loose on purpose of size alone: it checks that the text does not grow with the
    // depth of the value.
    EXPECT_LT(text.size(), 1000000u);
    // Leaving the scope releases all three chains without one frame per level.
}

TEST(Dictionary, DeepChainsAreReleasedInALoop)
{
    // Plain chains of one kind each; before, releasing either took one frame per level.
    constexpr int levels = 150000;
    // Both chains start from the integer 1 and gain one container per step, so neither relies on
    // the other kind for its release.
    Value dicts(1);
    Value arrays(1);
    for (int i = 0; i < levels; ++i) {
        Dictionary d;
        d.insert(Str("a"), std::move(dicts));
        dicts = Value(std::move(d));
        Array a;
        a.push(std::move(arrays));
        arrays = Value(std::move(a));
    }
    // A chain that another value still holds a part of keeps that part alive.
    Value inner = dicts.as_dict().value_at(0);
    // The release loop takes the outermost dictionary apart and must stop at the next one, which
    // `inner` still holds. The remaining 149999 levels go when `inner` leaves the scope, again
    // without a frame for each.
    dicts = Value();
    arrays = Value();
    EXPECT_TRUE(inner.is(ValueKind::Dictionary));
    // The entry is still in place, so the loop did not empty a record that had another holder.
    EXPECT_EQ(inner.as_dict().size(), 1u);
}

} // namespace
