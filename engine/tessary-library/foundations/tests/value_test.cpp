// The value itself: layout, kind order and copies that never allocate.
#include "tessary/foundations/value.hpp"

#include "tessary/foundations/int.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation of this test program while a counting scope is open.
namespace {
std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// The non-throwing form too (temporary buffers use it), so that every form of the
// global new is released by the free() below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace tessary::foundations;

// Allocations made by `fn`.
template <typename Fn>
std::size_t allocations_in(Fn&& fn)
{
    allocations = 0;
    counting = true;
    fn();
    counting = false;
    return allocations.load();
}

TEST(Value, IsATagAndThreeWords)
{
    static_assert(sizeof(Value) == 32);
    static_assert(sizeof(Str) <= 24);
    static_assert(sizeof(Func) <= 24);
    static_assert(sizeof(Arguments) <= 24);
}

TEST(Value, TypeRecordsFollowTheKindOrder)
{
    const char* names[] = {"none", "auto", "bool", "int", "float", "length", "angle", "ratio", "relative",
                           "fraction", "color", "gradient", "tiling", "symbol", "version", "str", "bytes", "label",
                           "datetime", "decimal", "duration", "content", "styles", "array", "dictionary",
                           "function", "arguments", "type", "module"};
    for (std::size_t i = 0; i < plain_kind_count; ++i)
        EXPECT_EQ(kind_type(static_cast<ValueKind>(i)).name, names[i]);
    EXPECT_EQ(kind_type(ValueKind::Relative).long_name, "relative length");
    EXPECT_EQ(kind_type(ValueKind::Relative).title, "Relative Length");
    EXPECT_EQ(Value(true).type().long_name, "boolean");
    EXPECT_EQ(Value("x").type().long_name, "string");
    EXPECT_EQ(&Value(Func(int_constructor)).type(), &kind_type(ValueKind::Function));
}

TEST(Value, CopiesNeverAllocate)
{
    Array filled;
    filled.push(Value(1));
    Dictionary dict;
    dict.insert("key", Value(2));
    Arguments args;
    args.push_positional(Value(3));
    Value values[] = {
        Value(), Value::auto_(), Value(true), Value(7), Value(2.5), Value(tessary::layout::Ratio{0.5}),
        Value("fifteen bytes!!"), Value("a string of sixteen+ bytes"), Value(Bytes::from_vector({1, 2, 3})),
        Value(Array()), Value(filled), Value(dict), Value(Func(int_constructor)),
        Value(Func::applied(Func(int_constructor), args)), Value(args), Value(Type{&kind_type(ValueKind::Int)}),
    };
    for (const Value& v : values) {
        std::size_t n = allocations_in([&] {
            Value copy = v;
            Value moved = std::move(copy);
            Value assigned;
            assigned = moved;
        });
        EXPECT_EQ(n, 0u) << v.type().name;
    }
}

TEST(Value, ShortStringsStayInlineAndLongOnesShareABuffer)
{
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
    Value empty{Array()};
    Value copy = empty;
    EXPECT_EQ(copy.as_array().use_count(), 0u);

    Array items;
    items.push(Value(1));
    Value a(items);
    EXPECT_EQ(a.as_array().use_count(), 2u);  // `items` and `a`
    {
        Value b = a;
        EXPECT_EQ(a.as_array().use_count(), 3u);
    }
    EXPECT_EQ(a.as_array().use_count(), 2u);
}

TEST(Value, NativeFunctionsCopyWithoutCountsAndAppliedOnesCountUp)
{
    Value native{Func(int_constructor)};
    Value native_copy = native;
    EXPECT_EQ(native_copy.as_func().use_count(), 0u);

    Value applied{Func::applied(Func(int_constructor), Arguments())};
    Value applied_copy = applied;
    EXPECT_EQ(applied.as_func().use_count(), 2u);
}

TEST(Value, WritingToACopyLeavesTheOriginal)
{
    Array items;
    items.push(Value(1));
    Value original(items);
    Value copy = original;
    copy.as_array_mut().push(Value(2));
    EXPECT_EQ(original.as_array().size(), 1u);
    EXPECT_EQ(copy.as_array().size(), 2u);
}

TEST(Dictionary, KeepsFirstInsertionOrderAndReplacesValuesInPlace)
{
    Dictionary d;
    d.insert("b", Value(1));
    d.insert("a", Value(2));
    d.insert("b", Value(3));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.key_at(0), "b");
    EXPECT_EQ(d.value_at(0).as_int(), 3);
    EXPECT_EQ(d.get("a")->as_int(), 2);
    for (int i = 0; i < 100; ++i)
        d.insert(Str("key" + std::to_string(i)), Value(i));
    EXPECT_EQ(d.get("key57")->as_int(), 57);
    auto removed = d.remove("a");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->as_int(), 2);
    EXPECT_EQ(d.get("a"), nullptr);
    EXPECT_EQ(d.get("key99")->as_int(), 99);
    EXPECT_EQ(d.key_at(1), "key0");
}

} // namespace
