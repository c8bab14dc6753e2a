// The value itself: layout, kind order and copies that never allocate.
#include "tessary/foundations/values/value.hpp"

#include "element_fixtures.hpp"
#include "style_fixtures.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/int.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation of this test program while a counting scope is open.
namespace {
// Replaces the global operator new and delete of this test program so that heap allocations can be
// counted, and uses the count to show that copying values takes no memory. allocations_in opens
// the counting around a callable, and the copy tests set its result beside the holder counts of
// shared payloads. The other tests pin the size of a value, the order of the kinds, sharing and
// copy on write, dictionary order and the kind checks on payload reads.
std::atomic<bool> counting{false};
// Raised by both forms of operator new. Relaxed order is enough because the number is only a tally
// and guards no other data.
std::atomic<std::size_t> allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    // Counting must not allocate itself, or it would call back into this operator; an atomic add
    // does not.
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    // The plain form may not return null: callers use the pointer without testing it.
    throw std::bad_alloc();
}
// The non-throwing form too (temporary buffers use it), so that every form of the
// global new is released by the free() below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    // Being noexcept, this form passes the null of a failed malloc on to the caller instead of
    // throwing.
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
// The size is ignored because free() finds the extent of the block itself.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Called when a constructor throws inside a `new (std::nothrow)` expression, so it has to match
// the allocation above.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace tessary::foundations;
namespace fixtures = tessary::foundations::testing;

// Allocations made by `fn`.
template <typename Fn>
std::size_t allocations_in(Fn&& fn)
{
    // The tally is cleared before the flag goes up and read after it goes down, so work outside
    // `fn` is left out. Flag and tally are global: calls must not be nested, and allocations made
    // by other threads in the meantime would be counted too.
    allocations = 0;
    counting = true;
    fn();
    counting = false;
    return allocations.load();
}

TEST(Value, IsATagAndThreeWords)
{
    // On a 64-bit target the tag takes 8 bytes with its padding and the payload three words of 8,
    // which makes 32. A payload above 24 bytes would break that sum, hence the limits below; they
    // fail at compile time.
    static_assert(sizeof(Value) == 32);
    static_assert(sizeof(Str) <= 24);
    static_assert(sizeof(Func) <= 24);
    static_assert(sizeof(Arguments) <= 24);
}

TEST(Value, TypeRecordsFollowTheKindOrder)
{
    // Position in this list must equal the number of the kind: index 3 is `int`, so ValueKind::Int
    // must be 3. A kind added or moved in the enum has to be added or moved here as well, and the
    // list must hold at least plain_kind_count names.
    const char* names[] = {"none", "auto", "bool", "int", "float", "length", "angle", "ratio", "relative",
                           "fraction", "color", "gradient", "tiling", "symbol", "version", "str", "bytes", "label",
                           "datetime", "decimal", "duration", "content", "styles", "array", "dictionary",
                           "function", "arguments", "type", "module"};
    for (std::size_t i = 0; i < plain_kind_count; ++i)
        EXPECT_EQ(kind_type(static_cast<ValueKind>(i)).name, names[i]);
    EXPECT_EQ(kind_type(ValueKind::Relative).long_name, "relative length");
    EXPECT_EQ(kind_type(ValueKind::Relative).title, "Relative Length");
    // The record is reached through a value this time, and its long name differs from the short
    // one listed above: `bool` against `boolean`.
    EXPECT_EQ(Value(true).type().long_name, "boolean");
    EXPECT_EQ(Value("x").type().long_name, "string");
    // Compares addresses: the value refers to the one record of its kind and not to a copy of it.
    EXPECT_EQ(&Value(Func(int_constructor)).type(), &kind_type(ValueKind::Function));
}

// The entry with the empty name is the plain arrow, and applying `long` selects the second one.
// The table gives both a built-in symbol, which has no counted record, and a modified one, which
// has.
constexpr SymbolVariant arrow_variants[] = {{"", "\u2192", std::nullopt}, {"long", "\u27F6", std::nullopt}};

// Every kind in every form its payload takes, and the counts a copy raises: plain and
// inline payloads none, counted ones one.
TEST(Value, CopiesOfEveryKindNeverAllocate)
{
    // The payloads are built here, ahead of the counted region, because filling containers may
    // allocate and only the copies are under test.
    Array filled;
    filled.push(Value(1));
    Dictionary dict;
    dict.insert("key", Value(2));
    Arguments args;
    args.push_positional(Value(3));
    const Func applied = Func::applied(Func(int_constructor), args);
    const Symbol modified = Symbol::builtin(arrow_variants).apply("long")->symbol;
    Styles styles = styles_from_entry(StyleProperty::make(fixtures::ExampleElem::table, 1, std::int64_t{2}));
    const Regex regex = *Regex::compile("a+");
    const tessary::layout::Length two_pt{tessary::layout::AbsLength::pt(2.0), tessary::layout::Em(0.5)};

    struct Case {
        const char* name;
        Value value;
        // A plain function pointer, so that captureless lambdas and nullptr fit in the same column
        // of the table.
        std::uint32_t (*count)(const Value&);  // the holders of its record; none: plain or inline
    };
    auto array_count = [](const Value& v) { return v.as_array().use_count(); };
    const Case cases[] = {
        {"none", Value(), nullptr},
        {"auto", Value::auto_(), nullptr},
        {"bool", Value(true), nullptr},
        {"int", Value(7), nullptr},
        {"float", Value(2.5), nullptr},
        {"length", Value(two_pt), nullptr},
        {"angle", Value(tessary::layout::Angle{1.0}), nullptr},
        {"ratio", Value(tessary::layout::Ratio{0.5}), nullptr},
        {"relative", Value(tessary::layout::Rel{{0.5}, two_pt}), nullptr},
        {"fraction", Value(tessary::layout::Fr{2.0}), nullptr},
        {"single symbol", Value(Symbol::single("x")), nullptr},
        {"built-in symbol", Value(Symbol::builtin(arrow_variants)), nullptr},
        {"modified symbol", Value(modified), [](const Value& v) { return v.as_symbol().use_count(); }},
        {"empty version", Value(Version()), nullptr},
        {"version", Value(Version(tessary::utils::EcoVec<std::uint32_t>{1, 2})),
         [](const Value& v) { return v.as_version().use_count(); }},
        {"15-byte string", Value("fifteen bytes!!"), nullptr},
        {"16-byte string", Value("sixteen bytes!!!"), nullptr},
        {"bytes", Value(Bytes::from_vector({1, 2, 3})), [](const Value& v) { return v.as_bytes().use_count(); }},
        {"label", Value(*label_new("intro")), nullptr},
        {"datetime", Value(Datetime::of_date({2024, 60})), nullptr},
        {"decimal", Value(Decimal::from_int(12)), nullptr},
        {"duration", Value(Duration{}), nullptr},
        {"content", Value(content_text(Str("text"))), [](const Value& v) {
             // The cast fixes the return type deduced for the lambda, which must match the pointer
             // type exactly for the conversion to compile.
             return static_cast<std::uint32_t>(v.as_content().use_count());
         }},
        {"empty styles", Value(Styles()), nullptr},
        {"styles", Value(styles), [](const Value& v) { return v.as_styles().use_count(); }},
        {"empty array", Value(Array()), nullptr},
        {"array", Value(filled), array_count},
        {"dictionary", Value(dict), [](const Value& v) { return v.as_dict().use_count(); }},
        {"native function", Value(Func(int_constructor)), nullptr},
        {"element function", Value(Func(TextElem::table)), nullptr},
        {"applied function", Value(applied), [](const Value& v) { return v.as_func().use_count(); }},
        {"arguments", Value(args), [](const Value& v) { return v.as_args().items().use_count(); }},
        {"type", Value(Type{&kind_type(ValueKind::Int)}), nullptr},
        {"module", Value(module_new("m", Scope())), nullptr},
        {"alignment", alignment_value(tessary::layout::Alignment::horizontal(tessary::layout::HAlignment::Left)),
         nullptr},
        {"direction", direction_value(tessary::layout::Direction::Rtl), nullptr},
        {"location", location_value(Location{1, 2}), nullptr},
        {"selector", selector_value(Selector::label(*label_new("intro"))),
         [](const Value& v) { return v.as_dyn().use_count(); }},
        {"regex", regex_value(regex), [](const Value& v) { return v.as_dyn().use_count(); }},
    };
    for (const Case& c : cases) {
        // Names the row in failure messages. It stays outside the counted region because building
        // the trace may allocate.
        SCOPED_TRACE(c.name);
        // The starting count differs from row to row, so it is measured. For the filled array it
        // is 2, one for `filled` and one for the row; the copy must then show 3, and the end 2
        // again.
        const std::uint32_t before = c.count ? c.count(c.value) : 0;
        std::uint32_t during = 0;
        std::size_t n = allocations_in([&] {
            Value copy = c.value;
            // Read through the original while `copy` is the only new holder; after the assignment
            // below there would be one more.
            during = c.count ? c.count(c.value) : 0;
            // Goes on to move construction and to assignment over an existing value, which must
            // not allocate either. The locals are gone when the lambda returns, so the counts can
            // be compared afterwards.
            Value moved = std::move(copy);
            Value assigned;
            assigned = moved;
        });
        // Checked once counting is off, since a failing expectation allocates for its message.
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(during, c.count ? before + 1 : 0u) << "a copy raises one count, or none";
        EXPECT_EQ(c.count ? c.count(c.value) : 0u, before) << "releasing the copies gives the counts back";
    }
}

// A copied style entry shares its boxed value and recipe instead of copying them.
TEST(Value, StyleEntriesCopyByCount)
{
    const StyleEntry property = StyleProperty::make(fixtures::ExampleElem::table, 1, std::int64_t{2});
    const StyleEntry rule = fixtures::show_rule(4);
    for (const StyleEntry* entry : {&property, &rule}) {
        std::size_t n = allocations_in([&] {
            StyleEntry copy = *entry;
            // Starts out holding the recipe, so the assignment has to release one payload while
            // taking on another. In the second round both sides come from the same rule.
            StyleEntry assigned = rule;
            assigned = copy;
        });
        EXPECT_EQ(n, 0u) << entry->debug_text();
    }
    // The copies made in the loop are gone, which leaves `property` as the only holder of its
    // boxed value.
    EXPECT_EQ(property.property()->value.use_count(), 1u);
}

TEST(Value, ShortStringsStayInlineAndLongOnesShareABuffer)
{
    // The two lengths sit on either side of the limit: 15 bytes still fit inside the string
    // object, 16 need a buffer.
    Str fifteen("123456789012345");
    Str sixteen("1234567890123456");
    EXPECT_TRUE(fifteen.is_inline());
    EXPECT_FALSE(sixteen.is_inline());
    Value a(sixteen);
    Value b = a;
    EXPECT_EQ(b.as_str().view().data(), a.as_str().view().data());  // one buffer
}

TEST(Value, EmptyContainersShareNoCountAndFilledOnesCountUp)
{
    // Braces are needed: `Value empty(Array());` would declare a function instead of a variable.
    Value empty{Array()};
    Value copy = empty;
    // Zero, not two: an empty array has no counted record, so there is nothing for the copies to
    // share.
    EXPECT_EQ(copy.as_array().use_count(), 0u);

    Array items;
    items.push(Value(1));
    Value a(items);
    EXPECT_EQ(a.as_array().use_count(), 2u);  // `items` and `a`
    {
        Value b = a;
        EXPECT_EQ(a.as_array().use_count(), 3u);
    }
    // Leaving the block destroyed `b`, and its hold went with it.
    EXPECT_EQ(a.as_array().use_count(), 2u);
}

TEST(Value, NativeFunctionsCopyWithoutCountsAndAppliedOnesCountUp)
{
    Value native{Func(int_constructor)};
    Value native_copy = native;
    // Two values refer to the function and the count is still zero, because a native function has
    // no counted record.
    EXPECT_EQ(native_copy.as_func().use_count(), 0u);

    Value applied{Func::applied(Func(int_constructor), Arguments())};
    Value applied_copy = applied;
    // Exactly the two values: the temporary function that `applied` was made from leaves no holder
    // behind.
    EXPECT_EQ(applied.as_func().use_count(), 2u);
}

TEST(Value, WritingToACopyLeavesTheOriginal)
{
    Array items;
    items.push(Value(1));
    Value original(items);
    Value copy = original;
    // Before the write, `items`, `original` and `copy` share one record. Asking for the mutable
    // array must give `copy` its own before the push, or the new item would show up in the other
    // two.
    copy.as_array_mut().push(Value(2));
    EXPECT_EQ(original.as_array().size(), 1u);
    EXPECT_EQ(copy.as_array().size(), 2u);
}

TEST(Dictionary, KeepsFirstInsertionOrderAndReplacesValuesInPlace)
{
    Dictionary d;
    d.insert("b", Value(1));
    d.insert("a", Value(2));
    // The key exists already, so only its value changes, from 1 to 3; it stays at index 0 and the
    // size stays 2.
    d.insert("b", Value(3));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.key_at(0), "b");
    EXPECT_EQ(d.value_at(0).as_int(), 3);
    EXPECT_EQ(d.get("a")->as_int(), 2);
    // Grows the dictionary to 102 entries, b, a and key0 to key99, to try lookups well beyond a
    // handful of keys.
    for (int i = 0; i < 100; ++i)
        d.insert(Str("key" + std::to_string(i)), Value(i));
    EXPECT_EQ(d.get("key57")->as_int(), 57);
    auto removed = d.remove("a");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->as_int(), 2);
    // A missing key gives null, so results of get() may only be dereferenced for keys known to be
    // present.
    EXPECT_EQ(d.get("a"), nullptr);
    EXPECT_EQ(d.get("key99")->as_int(), 99);
    // Removal closes the gap and keeps the order: key0 moves from index 2 to 1. Filling the hole
    // with the last entry would put key99 there.
    EXPECT_EQ(d.key_at(1), "key0");
}

// Reading a payload as a kind it is not stops the program with both kinds named, in
// builds with assertions; the reads that take a related kind let it through.
TEST(ValueDeathTest, PayloadReadsCheckTheirKind)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the kind checks are compiled out of builds without assertions";
#else
    // This style starts the test program afresh for each death check instead of continuing from a
    // fork of the running process, which is more robust when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Wrong {
        Value value;
        void (*read)(const Value&);
        const char* message;
    } wrong[] = {
        {Value(7), [](const Value& v) { (void)v.as_str(); }, "a value of kind int was read as str"},
        {Value("x"), [](const Value& v) { (void)v.as_array(); }, "a value of kind str was read as array"},
        {Value(true), [](const Value& v) { (void)v.as_scalar(); }, "a value of kind bool was read as float"},
        {Value(2.5), [](const Value& v) { (void)v.as_rel(); }, "a value of kind float was read as relative"},
        {direction_value(tessary::layout::Direction::Rtl), [](const Value& v) { (void)v.as_content(); },
         "a value of kind dyn was read as content"},
    };
    // The statement runs in a child process, and the message is searched for as a regular
    // expression in what the child writes to stderr, so text around it does not matter.
    for (const Wrong& w : wrong)
        EXPECT_DEATH(w.read(w.value), w.message);

    const tessary::layout::Length two_pt{tessary::layout::AbsLength::pt(2.0), tessary::layout::Em(0.5)};
    // Related kinds hand over their stored number unconverted: the ratio reads as 0.5 and not 50,
    // the angle as its raw 1.0. A bool is refused above, although it could pass for a number.
    EXPECT_EQ(Value(tessary::layout::Ratio{0.5}).as_scalar(), 0.5);
    EXPECT_EQ(Value(tessary::layout::Angle{1.0}).as_scalar(), 1.0);
    // A length counts as a relative length here and arrives whole, em part included, as the
    // absolute part.
    EXPECT_EQ(Value(two_pt).as_rel().abs, two_pt);
#endif
}

} // namespace
