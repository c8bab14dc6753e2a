// array_callbacks.hpp - script-like callbacks for the array method tests, as native
// functions (closures are made by the evaluator, which these tests do without).
#pragma once

#include "call_helper.hpp"

#include "tessary/foundations/values/array_type.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <initializer_list>

namespace tessary::foundations::testing {

inline Array arr(std::initializer_list<Value> items)
{
    Array a;
    for (const Value& v : items)
        a.push(v);
    return a;
}

// An array method by name.
inline Func array_method(std::string_view name) { return method(array_scope(), name); }

inline diag::SourceResult<Value> call_array(std::string_view name, const ArgList& args)
{
    return call(array_method(name), args);
}

// How often the counting callbacks below were called since the last reset.
inline int& callback_calls()
{
    static int calls = 0;
    return calls;
}

// A native callback made from a captureless lambda over its positional values.
template <auto Body>
diag::SourceResult<Value> positional_call(EngineContext&, Arguments& args)
{
    ++callback_calls();
    std::vector<Value> values = TESSARY_TRY(args.all<Value>());
    return Body(values);
}

template <auto Body>
Func callback(std::string_view name = "callback")
{
    static const FuncTable table{name, "", "", {}, {}, nullptr, &positional_call<Body>};
    return Func(table);
}

using Values = std::vector<Value>;

inline diag::SourceResult<Value> fail_with(std::string message)
{
    return std::unexpected(diag::error_at(syntax::Span::detached(), Str(message)));
}

// x => x * 2
inline Func twice() { return callback<[](Values& v) -> diag::SourceResult<Value> { return Value(v[0].as_int() * 2); }>(); }
// x => calc.even(x)
inline Func is_even()
{
    return callback<[](Values& v) -> diag::SourceResult<Value> { return Value(v[0].as_int() % 2 == 0); }>();
}
// x => x == 2
inline Func is_two()
{
    return callback<[](Values& v) -> diag::SourceResult<Value> { return Value(ops_equal(v[0], Value(2))); }>();
}
// x => x (for a test: not a boolean unless the item is one)
inline Func identity() { return callback<[](Values& v) -> diag::SourceResult<Value> { return v[0]; }>(); }
// (..) => 0 and (..) => 1
inline Func zero() { return callback<[](Values&) -> diag::SourceResult<Value> { return Value(0); }>(); }
inline Func one() { return callback<[](Values&) -> diag::SourceResult<Value> { return Value(1); }>(); }
inline Func always(bool answer)
{
    return answer ? callback<[](Values&) -> diag::SourceResult<Value> { return Value(true); }>()
                  : callback<[](Values&) -> diag::SourceResult<Value> { return Value(false); }>();
}
// (a, b) => a + b
inline Func add()
{
    return callback<[](Values& v) -> diag::SourceResult<Value> {
        return diag::result_at(ops_add(v[0], v[1]), syntax::Span::detached());
    }>();
}
// (l, r) => l >= r
inline Func at_least()
{
    return callback<[](Values& v) -> diag::SourceResult<Value> {
        auto order = ops_compare(v[0], v[1]);
        return Value(order && *order != std::partial_ordering::less);
    }>();
}
// s => s.len()
inline Func str_len()
{
    return callback<[](Values& v) -> diag::SourceResult<Value> {
        return Value(static_cast<std::int64_t>(v[0].as_str().view().size()));
    }>();
}
// (..) => panic("boom")
inline Func panics()
{
    return callback<[](Values&) -> diag::SourceResult<Value> { return fail_with("panicked with: \"boom\""); }>();
}

} // namespace tessary::foundations::testing
