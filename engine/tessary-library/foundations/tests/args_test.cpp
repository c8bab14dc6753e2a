// The typed reads of an argument list, and arguments as values: equality, hashing, joining.
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessary::foundations {
namespace {

syntax::Span span_no(std::uint64_t n) { return *syntax::Span::from_number(*syntax::FileId::from_raw(1), n); }
const syntax::Span list_span = span_no(100);
// Item i spans 200 + 2i as a whole and 201 + 2i as its value, so the two can be told apart.
syntax::Span whole_span(std::size_t i) { return span_no(200 + 2 * i); }
syntax::Span value_span(std::size_t i) { return span_no(201 + 2 * i); }

struct Item {
    const char* name;  // nullptr: positional
    Value value;
};

Arguments list_of(const std::vector<Item>& items)
{
    Arguments args(list_span);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        std::optional<Str> name = item.name ? std::optional<Str>(Str(item.name)) : std::nullopt;
        args.push(Arg{std::move(name), item.value, value_span(i), whole_span(i)});
    }
    return args;
}

std::string where(syntax::Span span)
{
    if (span == list_span)
        return "list";
    for (std::size_t i = 0; i < 16; ++i) {
        if (span == whole_span(i))
            return "arg " + std::to_string(i);
        if (span == value_span(i))
            return "value " + std::to_string(i);
    }
    return "elsewhere";
}

std::string args_shown(const Value& v) { return value_repr(v); }
std::string args_shown(std::int64_t v) { return value_repr(Value(v)); }
std::string args_shown(const Str& v) { return value_repr(Value(v)); }
std::string args_shown(const Dictionary& v) { return value_repr(Value(v)); }
std::string args_shown(const Arg& arg) { return (arg.name ? arg.name->str() + ": " : "") + args_shown(arg.value); }
template <typename T>
std::string args_shown(const Spanned<T>& v) { return args_shown(v.value) + " at " + where(v.span); }
template <typename T>
std::string args_shown(const std::optional<T>& v) { return v ? args_shown(*v) : "none"; }  // a cast optional
template <typename T>
std::string args_shown(const Smart<T>& v) { return v.is_auto() ? "auto" : args_shown(v.custom()); }
template <typename T>
std::string args_shown(const std::vector<T>& v)
{
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i)
        out += (i ? ", " : "") + args_shown(v[i]);
    return out + "]";
}

std::string args_failure(const diag::Diagnostics& errors)
{
    std::string out = "error:";
    for (const auto& e : errors) {
        out += " " + e.message.str() + " at " + where(e.span);
        for (const auto& hint : e.hints)
            out += " (" + hint.str() + ")";
    }
    return out;
}

template <typename T>
std::string args_outcome(const diag::SourceResult<T>& r) { return r ? args_shown(*r) : args_failure(r.error()); }
// The outer optional of a lookup is "not given", apart from any none or auto it read.
template <typename T>
std::string args_outcome(const diag::SourceResult<std::optional<T>>& r)
{
    if (!r)
        return args_failure(r.error());
    return *r ? args_shown(**r) : "not given";
}
std::string args_outcome(const diag::SourceResult<void>& r) { return r ? "ok" : args_failure(r.error()); }

// Positional a, named fill 1, positional 3, named fill 2, named size "x", positional 4.
const std::vector<Item> mixed = {{nullptr, Value("a")}, {"fill", Value(1)},      {nullptr, Value(3)},
                                 {"fill", Value(2)},    {"size", Value("x")},    {nullptr, Value(4)}};

TEST(ArgumentReads, TakeWhatTheyReadAndLeaveTheRest)
{
    using Read = std::function<std::string(Arguments&)>;
    struct Case {
        const char* what;
        std::vector<Item> items;
        Read read;
        std::string result;
        std::string left;  // the list's text afterwards
    } cases[] = {
        {"expect casts the first positional", mixed,
         [](Arguments& a) { return args_outcome(a.expect<std::int64_t>("n")); },
         "error: expected integer, found string at value 0", "arguments(fill: 1, 3, fill: 2, size: \"x\", 4)"},
        {"expect with the span", mixed, [](Arguments& a) { return args_outcome(a.expect<Spanned<Value>>("n")); },
         "\"a\" at value 0", "arguments(fill: 1, 3, fill: 2, size: \"x\", 4)"},
        {"expect with only named ones", {{"x", Value(1)}},
         [](Arguments& a) { return args_outcome(a.expect<Value>("n")); }, "error: missing argument: n at list",
         "arguments(x: 1)"},
        {"expect a parameter given by name", {{"x", Value(1)}, {"n", Value(2)}, {"n", Value(3)}},
         [](Arguments& a) { return args_outcome(a.expect<Value>("n")); },
         "error: the argument `n` is positional at arg 1 (try removing `n:`)", "arguments(x: 1, n: 2, n: 3)"},
        {"eat with none positional", {{"x", Value(1)}},
         [](Arguments& a) { return args_outcome(a.eat<std::int64_t>()); }, "not given", "arguments(x: 1)"},
        {"eat takes a failing one", mixed, [](Arguments& a) { return args_outcome(a.eat<std::int64_t>()); },
         "error: expected integer, found string at value 0", "arguments(fill: 1, 3, fill: 2, size: \"x\", 4)"},
        {"find skips other kinds", mixed, [](Arguments& a) { return args_outcome(a.find<std::int64_t>()); }, "3",
         "arguments(\"a\", fill: 1, fill: 2, size: \"x\", 4)"},
        {"find of no kind given", mixed, [](Arguments& a) { return args_outcome(a.find<bool>()); }, "not given",
         "arguments(\"a\", fill: 1, 3, fill: 2, size: \"x\", 4)"},
        {"named takes each, the last wins", mixed,
         [](Arguments& a) { return args_outcome(a.named<Spanned<std::int64_t>>("fill")); }, "2 at value 3",
         "arguments(\"a\", 3, size: \"x\", 4)"},
        {"named of a name not given", mixed, [](Arguments& a) { return args_outcome(a.named<Value>("fil")); },
         "not given", "arguments(\"a\", fill: 1, 3, fill: 2, size: \"x\", 4)"},
        {"named never matches a positional", {{nullptr, Value("fill")}},
         [](Arguments& a) { return args_outcome(a.named<Value>("fill")); }, "not given", "arguments(\"fill\")"},
        {"named fails at the value", mixed, [](Arguments& a) { return args_outcome(a.named<std::int64_t>("size")); },
         "error: expected integer, found string at value 4",
         "arguments(\"a\", fill: 1, 3, fill: 2, 4)"},
        {"a failing first duplicate fails the read and leaves the later one", mixed,
         [](Arguments& a) { return args_outcome(a.named<Str>("fill")); },
         "error: expected string, found integer at value 1",
         "arguments(\"a\", 3, fill: 2, size: \"x\", 4)"},
        {"named_or_find prefers the name", mixed,
         [](Arguments& a) { return args_outcome(a.named_or_find<std::int64_t>("fill")); }, "2",
         "arguments(\"a\", 3, size: \"x\", 4)"},
        {"named_or_find falls back to find", mixed,
         [](Arguments& a) { return args_outcome(a.named_or_find<std::int64_t>("gap")); }, "3",
         "arguments(\"a\", fill: 1, fill: 2, size: \"x\", 4)"},
        {"named_or_find finds nothing", mixed,
         [](Arguments& a) { return args_outcome(a.named_or_find<bool>("gap")); }, "not given",
         "arguments(\"a\", fill: 1, 3, fill: 2, size: \"x\", 4)"},
        {"all reports every failure", {{nullptr, Value(1)}, {nullptr, Value("x")}, {"k", Value(3)},
                                       {nullptr, Value(2.5)}, {nullptr, Value("y")}},
         [](Arguments& a) { return args_outcome(a.all<double>()); },
         "error: expected float, found string at value 1 expected float, found string at value 4",
         "arguments(k: 3)"},
        {"all with the spans", mixed, [](Arguments& a) { return args_outcome(a.all<Spanned<Value>>()); },
         "[\"a\" at value 0, 3 at value 2, 4 at value 5]", "arguments(fill: 1, fill: 2, size: \"x\")"},
        {"all with none positional", {{"x", Value(1)}}, [](Arguments& a) { return args_outcome(a.all<Value>()); },
         "[]", "arguments(x: 1)"},
        {"take_named", mixed, [](Arguments& a) { return args_shown(a.take_named()); }, "(fill: 2, size: \"x\")",
         "arguments(\"a\", 3, 4)"},
        {"take_named with none named", {{nullptr, Value(1)}}, [](Arguments& a) { return args_shown(a.take_named()); },
         "(:)", "arguments(1)"},
        {"take_positional in one pass", {{"a", Value(1)}, {nullptr, Value(2)}, {"b", Value(3)},
                                         {nullptr, Value(4)}, {nullptr, Value(5)}},
         [](Arguments& a) { return args_outcome(args_take_positional(a, 2)); }, "[2, 4]", "arguments(a: 1, b: 3, 5)"},
        {"take_positional with too few", {{"a", Value(1)}, {nullptr, Value(2)}, {"b", Value(3)},
                                          {nullptr, Value(4)}, {nullptr, Value(5)}},
         [](Arguments& a) { return args_outcome(args_take_positional(a, 4)); }, "error: not enough arguments at list",
         "arguments(a: 1, b: 3)"},
        {"finish: a positional leftover", {{nullptr, Value(1)}, {"fill", Value("red")}},
         [](Arguments& a) { return args_outcome(a.finish()); }, "error: unexpected argument at arg 0",
         "arguments(1, fill: \"red\")"},
        {"finish: a named leftover", {{"fill", Value("red")}, {nullptr, Value(1)}},
         [](Arguments& a) { return args_outcome(a.finish()); }, "error: unexpected argument: fill at arg 0",
         "arguments(fill: \"red\", 1)"},
    };
    for (const auto& c : cases) {
        Arguments args = list_of(c.items);
        const Arguments held = args;  // a second holder of the same items
        const std::string before = value_repr(Value(held));
        EXPECT_EQ(c.read(args), c.result) << c.what;
        std::string left = value_repr(Value(args));
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(value_repr(Value(held)), before) << c.what << ": the other holder lost items";
        EXPECT_EQ(args.items().shares_buffer_with(held.items()), left == before)
            << c.what << ": a read copies the list exactly when it takes something";
    }
}

TEST(ArgumentReads, NotGivenIsApartFromNoneAndAuto)
{
    struct Case {
        std::vector<Item> items;
        std::string optional, smart, smart_optional;
    } cases[] = {
        {{}, "not given", "not given", "not given"},
        {{{"x", Value()}}, "none", "error: expected integer or auto, found none at value 0", "none"},
        {{{"x", Value::auto_()}}, "error: expected integer or none, found auto at value 0", "auto", "auto"},
        {{{"x", Value(7)}}, "7", "7", "7"},
    };
    for (const auto& c : cases) {
        Arguments a = list_of(c.items), b = a, d = a;
        EXPECT_EQ(args_outcome(a.named<std::optional<std::int64_t>>("x")), c.optional);
        EXPECT_EQ(args_outcome(b.named<Smart<std::int64_t>>("x")), c.smart);
        EXPECT_EQ(args_outcome(d.named<Smart<std::optional<std::int64_t>>>("x")), c.smart_optional);
    }
}

TEST(ArgumentReads, InsertPutsAPositionalAtItsPlace)
{
    Arguments args = list_of({{"fill", Value(1)}, {nullptr, Value(2)}});
    const Arguments held = args;
    args_insert(args, 0, span_no(7), Value("self"));
    ASSERT_EQ(args.items().size(), 3u);
    EXPECT_FALSE(args.items()[0].name);
    EXPECT_EQ(args.items()[0].span, list_span);
    EXPECT_EQ(args.items()[0].value_span, span_no(7));
    EXPECT_EQ(value_repr(Value(args)), "arguments(\"self\", fill: 1, 2)");
    EXPECT_EQ(held.items().size(), 2u);
    EXPECT_EQ(args_outcome(args.expect<Str>("self")), "\"self\"");
}

// Arguments made at two places from the same items are equal and hash alike.
TEST(ArgumentValues, EqualityIgnoresSpansAndTheOrderOfNames)
{
    struct Case {
        std::vector<Item> a, b;
        bool equal;
    } cases[] = {
        {{{nullptr, Value(1)}, {"a", Value(2)}}, {{nullptr, Value(1)}, {"a", Value(2)}}, true},
        {{{"a", Value(1)}, {"b", Value(2)}}, {{"b", Value(2)}, {"a", Value(1)}}, true},
        {{{nullptr, Value(1)}, {"a", Value(2)}, {nullptr, Value(3)}}, {{"a", Value(2)}, {nullptr, Value(1)}, {nullptr, Value(3)}}, true},
        {{{"a", Value(1)}, {"a", Value(2)}}, {{"a", Value(2)}}, true},
        {{{nullptr, Value(1)}}, {{nullptr, Value(1.0)}}, true},
        {{{nullptr, Value(1)}, {nullptr, Value(2)}}, {{nullptr, Value(2)}, {nullptr, Value(1)}}, false},
        {{{nullptr, Value(1)}}, {{nullptr, Value(1)}, {nullptr, Value(1)}}, false},
        {{{"a", Value(1)}}, {{"b", Value(1)}}, false},
        {{{"a", Value(1)}}, {{"a", Value(1)}, {"b", Value(1)}}, false},
        {{{"a", Value(1)}}, {{nullptr, Value(1)}}, false},
    };
    for (const auto& c : cases) {
        Arguments a = list_of(c.a);
        // The other side at other places: the list and every item moved.
        Arguments b(span_no(5));
        for (const Item& item : c.b)
            b.push(Arg{item.name ? std::optional<Str>(Str(item.name)) : std::nullopt, item.value, span_no(9),
                       span_no(9)});
        std::string shown_pair = value_repr(Value(a)) + " vs " + value_repr(Value(b));
        EXPECT_EQ(ops_equal(Value(a), Value(b)), c.equal) << shown_pair;
        EXPECT_EQ(ops_equal(Value(b), Value(a)), c.equal) << shown_pair;
        if (c.equal) {
            EXPECT_EQ(value_hash128(Value(a)), value_hash128(Value(b))) << shown_pair;
        }
    }
}

TEST(ArgumentValues, JoinReplacesTheNamesOfTheRightAndLosesThePlace)
{
    Arguments a = list_of({{nullptr, Value(1)}, {"a", Value(2)}, {"b", Value(3)}});
    const Arguments held = a;
    Arguments joined = args_join(a, list_of({{nullptr, Value(4)}, {"a", Value(5)}}));
    EXPECT_EQ(value_repr(Value(joined)), "arguments(1, b: 3, 4, a: 5)");
    EXPECT_TRUE(joined.span().is_detached());
    EXPECT_EQ(value_repr(Value(held)), "arguments(1, a: 2, b: 3)");
    EXPECT_EQ(value_repr(Value(args_join(Arguments(), Arguments()))), "arguments()");
}

TEST(ArgumentValues, ReprWritesNamesBare)
{
    EXPECT_EQ(value_repr(Value(list_of({{nullptr, Value(1)}, {"fill", Value("red")}, {"not an ident", Value()}}))),
              "arguments(1, fill: \"red\", not an ident: none)");
}

TEST(ArgumentValues, AnAtKeyIsAnIntegerOrAText)
{
    struct Case {
        Value key;
        std::string expected;
    } cases[] = {
        {Value(-2), "index -2"},
        {Value("x"), "name x"},
        {Value(Symbol::single("y")), "name y"},
        {Value(true), "expected integer or string, found boolean"},
        {Value(1.5), "expected integer or string, found float"},
    };
    for (const auto& c : cases) {
        auto key = cast_int_or_str(c.key);
        std::string got = !key          ? key.error().message().str()
                          : key->index ? "index " + std::to_string(*key->index)
                                        : "name " + key->name.str();
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace
} // namespace tessary::foundations
