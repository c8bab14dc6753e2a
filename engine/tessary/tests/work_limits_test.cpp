// A compilation's bounds on work and memory: code, plugins and layout that would run or
// grow without end each stop with one error at the step that passed the bound, however
// the work is nested, and a later compilation has a budget of its own.
#include "compiled_pdf.hpp"

#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/as_lib/engine_host.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/compile/diagnostic_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessary::compile {
namespace work_limits_test {

std::vector<std::uint8_t> plugin_bytes()
{
    std::ifstream in(std::filesystem::path(TESSARY_PLUGIN_FIXTURES) / "bounds.wasm", std::ios::binary);
    EXPECT_TRUE(in.good()) << "the bounds.wasm fixture is missing";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    std::string errors; // "place: message" a line, or "ok"
    std::uint64_t elapsed_steps = 0;
};

// Compiles; the caches keep what the compile stored for `age` compiles (none by default).
Outcome compile_with(const std::string& markup, const diag::WorkLimits& limits, std::optional<std::size_t> age = 0)
{
    auto builder = as_lib::new_engine_builder(markup);
    EXPECT_TRUE(builder.has_value());
    builder->font_slots = testing::fonts_folder_faces();
    as_lib::StaticFileMap map;
    const std::vector<std::uint8_t> wasm = plugin_bytes();
    const std::vector<as_lib::StaticFile> files = {{"bounds.wasm", wasm}};
    EXPECT_TRUE(as_lib::collect_static_files(files, map).has_value());
    builder = as_lib::add_static_file_provider(std::move(*builder), std::move(map));
    builder->eviction_age = age;
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const as_lib::EmbeddedHost host(engine, std::chrono::system_clock::now());
    CompileOptions options;
    options.limits = limits;
    const CompileResult result = compile_host(host, engine.eviction_age(), options);
    Outcome outcome;
    if (result.output) {
        outcome.errors = "ok";
        return outcome;
    }
    for (const auto& error : result.output.error().diagnostics)
        outcome.errors += diagnostic_place(host, error.span) + ": " + std::string(error.message.view()) + "\n";
    return outcome;
}

constexpr diag::WorkLimits small{.steps = 20'000, .plugin_bytes = 1u << 20, .memory_growth = std::uint64_t{1} << 40};

TEST(WorkLimits, EachRunawayStopsWhereItPassedTheBound)
{
    const struct {
        const char* name;
        std::string markup;
        diag::WorkLimits limits;
        std::string errors;
    } cases[] = {
        // Each loop under the per-loop cap, together without end.
        // The error stands at the step that passed the bound, in the innermost body.
        {"three nested loops",
         "#let n = 0\n#for i in range(1000000) { for j in range(1000000) { for k in range(1000000) { n += 1 } } }",
         small, "main.tsr:2:80: the document's code and plugins ran more than 20000 steps\n"},
        // Each call far under its own fuel; together they share the document's steps (a
        // call of 4 bytes runs some 32 million instructions, 250 thousand steps).
        {"plugin calls each under their fuel",
         "#let p = plugin(\"bounds.wasm\")\n#for i in range(100) { p.spin(bytes(str(10 + i) * 2)) }",
         {.steps = 1'000'000, .plugin_bytes = 1u << 30, .memory_growth = std::uint64_t{1} << 40},
         "main.tsr:2:24: the document's code and plugins ran more than 1000000 steps\n"},
        // Each result is kept while the document is compiled: 8 pages, 512 KiB each.
        {"plugin results",
         "#let p = plugin(\"bounds.wasm\")\n#for i in range(10) { p.big(bytes(str(10 + i) * 4)) }", small,
         "main.tsr:2:23: plugins handed the document more than 1 MiB of results and memory\n"},
        {"transitions' memories",
         "#let p = plugin(\"bounds.wasm\")\n#for i in range(10) { let m = plugin.transition(p.big, bytes(str(10 + i) * 4)) }",
         small, "main.tsr:2:31: plugins handed the document more than 1 MiB of results and memory\n"},
        // A huge equation grows the memory while it is laid out.
        {"an equation too large to lay out",
         "$ " + [] {
             std::string terms;
             for (int i = 0; i < 60'000; ++i)
                 terms += "x + ";
             return terms;
         }() + "y $",
         {.steps = 1u << 30, .plugin_bytes = 1u << 30, .memory_growth = 32u << 20}, ""},
        {"a plugin that fails without a message", "#plugin(\"bounds.wasm\").quiet()", small,
         "main.tsr:1:2: plugin errored without giving a message\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = compile_with(c.markup, c.limits);
        if (c.errors.empty()) // only the message: where the memory is noticed depends on the allocator
            EXPECT_TRUE(outcome.errors.ends_with(": the program's memory grew by more than 32 MiB while the document was compiled\n")) << outcome.errors;
        else
            EXPECT_EQ(outcome.errors, c.errors);
    }
}

// The budget belongs to one compilation, and one that ran out leaves nothing in the
// caches that fails the next: the bound is never stored as a step's result.
TEST(WorkLimits, EachCompilationHasABudgetOfItsOwn)
{
    const auto steps = [](std::uint64_t n) {
        return diag::WorkLimits{.steps = n, .plugin_bytes = 1u << 20, .memory_growth = small.memory_growth};
    };
    const std::string markup = "#let n = 0\n#for i in range(3000) { n += 1 }\n#n";
    EXPECT_EQ(compile_with(markup, steps(2'000), std::nullopt).errors,
              "main.tsr:2:30: the document's code and plugins ran more than 2000 steps\n");
    EXPECT_EQ(compile_with(markup, small, std::nullopt).errors, "ok");
    // Two million rounds of the loop: some 125 thousand steps.
    const std::string call = "#let p = plugin(\"bounds.wasm\")\n#p.spin(bytes(\"ab\"))";
    EXPECT_EQ(compile_with(call, steps(1'000), std::nullopt).errors,
              "main.tsr:2:2: the document's code and plugins ran more than 1000 steps\n");
    EXPECT_EQ(compile_with(call, steps(1'000'000), std::nullopt).errors, "ok");
    // Cached now, the call costs the next compilation nothing.
    EXPECT_EQ(compile_with(call, steps(1'000), 0).errors, "ok");
}

} // namespace work_limits_test
} // namespace tessary::compile
