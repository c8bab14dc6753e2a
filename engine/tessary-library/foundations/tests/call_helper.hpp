// call_helper.hpp - calling native functions from tests with a throw-away engine.
#pragma once

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/value.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessary::foundations::testing {

inline const syntax::Span call_span = *syntax::Span::from_number(*syntax::FileId::from_raw(1), 100);

// Positional and named arguments, each at its own span so that tests can tell them apart.
struct ArgList {
    std::vector<std::pair<std::string, Value>> items;  // empty name: positional

    ArgList& pos(Value v) { items.emplace_back("", std::move(v)); return *this; }
    ArgList& named(std::string name, Value v) { items.emplace_back(std::move(name), std::move(v)); return *this; }

    [[nodiscard]] Arguments build() const
    {
        Arguments args(call_span);
        std::uint64_t n = 200;
        for (const auto& [name, value] : items) {
            syntax::Span span = *syntax::Span::from_number(*syntax::FileId::from_raw(1), n++);
            if (name.empty())
                args.push_positional(value, span);
            else
                args.push_named(Str(name), value, span);
        }
        return args;
    }
};

// The span at which the i-th argument of an ArgList was placed.
inline syntax::Span arg_span(std::uint64_t i) { return *syntax::Span::from_number(*syntax::FileId::from_raw(1), 200 + i); }

inline diag::SourceResult<Value> call(const Func& func, const ArgList& args)
{
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    return func_call(func, engine, args.build());
}

inline diag::SourceResult<Value> call(const FuncTable& table, const ArgList& args) { return call(Func(table), args); }

// A method of a type's scope by name.
inline Func method(const Scope& scope, std::string_view name)
{
    const Binding* binding = scope.get(name);
    EXPECT_NE(binding, nullptr) << name;
    return binding->value.as_func();
}

// "ok: <repr>" or "error: <message>" for compact tables.
inline std::string outcome(const diag::SourceResult<Value>& result)
{
    if (result)
        return "ok: " + value_repr(*result);
    return "error: " + result.error()[0].message.str();
}

} // namespace tessary::foundations::testing
