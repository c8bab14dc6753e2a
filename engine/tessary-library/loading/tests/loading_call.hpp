// loading_call.hpp - calling the loading functions from tests, with a world and a calling file.
#pragma once

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::loading::testing {

using foundations::Array;
using foundations::Bytes;
using foundations::Dictionary;
using foundations::Str;
using foundations::Value;

// The file that holds the calls: "/main.tsr" of the project.
inline syntax::FileId main_file()
{
    // Interned once, on the first call; later calls return the same id, so all spans built here
    // belong to one file.
    static const syntax::FileId id = *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/main.tsr"));
    return id;
}

// The result is dereferenced unchecked, so n must be a number that Span::from_number accepts. The
// call takes 100 and its arguments count up from 200, which lets a test tell from a span whether
// an error points at the call or at one argument.
inline syntax::Span node_span(std::uint64_t n) { return *syntax::Span::from_number(main_file(), n); }
inline const syntax::Span call_span = node_span(100);
// The span of the i-th argument.
inline syntax::Span arg_span(std::uint64_t i) { return node_span(200 + i); }

inline Value bytes_of(std::string_view text) { return Value(foundations::Bytes::from_str(foundations::Str(text))); }

// Setters return the object itself, so a call is written as one chain ending in run. Running
// copies the items and leaves them in place, so the same Call can be run again.
struct Call {
    std::vector<std::pair<std::string, Value>> items;  // empty name: positional
    // Borrowed, not owned: the world given to in() must outlive every run. It stays null for
    // functions tested without a world.
    const foundations::World* world = nullptr;

    Call& pos(Value v) { items.emplace_back("", std::move(v)); return *this; }
    Call& named(std::string name, Value v) { items.emplace_back(std::move(name), std::move(v)); return *this; }
    Call& in(const foundations::World& w) { world = &w; return *this; }

    [[nodiscard]] diag::SourceResult<Value> run(const foundations::Func& func) const
    {
        foundations::Arguments args(call_span);
        // One counter serves positional and named arguments, so a span follows the place in the
        // call: pos, named, pos get 200, 201 and 202.
        std::uint64_t i = 0;
        for (const auto& [name, value] : items) {
            if (name.empty())
                args.push_positional(value, arg_span(i++));
            else
                args.push_named(foundations::Str(name), value, arg_span(i++));
        }
        // Sink and route are new for each run and end with it, so whatever lands in the sink is
        // not part of the returned result.
        foundations::Sink sink;
        diag::RecursionTrack route;
        foundations::EngineContext engine{sink, route, world};
        return foundations::func_call(func, engine, std::move(args));
    }
    [[nodiscard]] diag::SourceResult<Value> run(const foundations::FuncTable& table) const
    {
        return run(foundations::Func(table));
    }
};

// A function of a scope, such as the `decode` of `json`.
inline foundations::Func scoped(const foundations::FuncTable& table, std::string_view name)
{
    const foundations::Binding* binding = table.scope().get(name);
    EXPECT_NE(binding, nullptr) << name;
    return binding->value.as_func();
}

// "ok: <repr>" or "error: <message>".
inline std::string outcome(const diag::SourceResult<Value>& result)
{
    if (result)
        return "ok: " + foundations::value_repr(*result);
    // Later errors of the list are not shown; a test that cares about them, or about spans, has to
    // read the result itself.
    return "error: " + result.error()[0].message.str();
}

} // namespace tessary::loading::testing
