// plugin_eval.hpp - evaluating small sources that load the test plugins.
//
//   EXPECT_EQ(plugin_outcome("#let p = plugin(\"/protocol.wasm\")\n#let x = p.nothing()"), "bytes(0)");
#pragma once

#include "eval_run.hpp"

#include "tessary/foundations/values/type_table.hpp"
#include "tessary/plugin/plugin_function.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace tessary::plugin::testing {

// The bytes of a fixture built into PLUGIN_FIXTURES, read once.
inline const std::string& fixture_bytes(const std::string& name)
{
    static std::map<std::string, std::string> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        std::ifstream in(std::string(PLUGIN_FIXTURES) + "/" + name, std::ios::binary);
        it = loaded.emplace(name, std::string(std::istreambuf_iterator<char>(in), {})).first;
    }
    return it->second;
}

inline foundations::Bytes fixture_data(const std::string& name)
{
    const std::string& bytes = fixture_bytes(name);
    return foundations::Bytes::copy_of(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// `plugin` and the types the sources use to make and read bytes.
inline const foundations::StandardLibrary& plugin_library()
{
    static const foundations::StandardLibrary library = [] {
        using foundations::ValueKind;
        foundations::Scope global;
        for (ValueKind kind : {ValueKind::Int, ValueKind::Str, ValueKind::Bytes, ValueKind::Array,
                               ValueKind::Dictionary})
            global.define_type(foundations::kind_type(kind));
        global.define_func(plugin_function);
        return foundations::standard_library_new(foundations::module_new("global", std::move(global)),
                                                 foundations::module_new("math", foundations::Scope()));
    }();
    return library;
}

// Evaluates the source with every fixture plugin at "/<name>.wasm".
inline std::unique_ptr<eval::testing::EvalRun> run_plugin_source(std::string_view source)
{
    static const char* const names[] = {"protocol",      "state",         "start_counter",  "exports_order",
                                        "no_functions",  "no_memory",     "memory_func",    "memory_global",
                                        "foreign_import", "relaxed_simd"};
    auto run = std::make_unique<eval::testing::EvalRun>();
    run->world.add_file("/main.tsr", source);
    for (const char* name : names)
        run->world.add_file("/" + std::string(name) + ".wasm", fixture_data(std::string(name) + ".wasm"));
    auto main = run->world.source(eval::testing::file_at("/main.tsr"));
    diag::RecursionTrack route;
    auto result = eval::eval(eval::eval_routines(), run->world, plugin_library(), run->sink, route, *main);
    if (result)
        run->module = std::move(result).value();
    else
        run->errors = std::move(result).error();
    return run;
}

// The repr of the binding `x`, or the errors as "line:col: message" lines.
inline std::string plugin_outcome(std::string_view source)
{
    auto run = run_plugin_source(source);
    return run->module ? run->binding_repr("x") : run->errors_text();
}

inline foundations::Bytes text_bytes(std::string_view text) { return foundations::Bytes::from_str(foundations::Str(text)); }

// The bytes of a call's result as text, or "error: " and its failure.
inline std::string text_of(const std::expected<foundations::Bytes, std::string>& result)
{
    if (!result)
        return "error: " + result.error();
    return std::string(result->view().begin(), result->view().end());
}

struct OutcomeCase {
    const char* name;
    const char* source;
    const char* expected;
};

// Each source, after the lines of `prelude`, against its expected outcome.
inline void expect_plugin_outcomes(std::initializer_list<OutcomeCase> cases, std::string_view prelude = "")
{
    for (const OutcomeCase& c : cases) {
        const std::string source = std::string(prelude) + c.source;
        EXPECT_EQ(plugin_outcome(source), c.expected) << c.name << "\n" << source;
    }
}

} // namespace tessary::plugin::testing
