// eval_run.hpp - evaluating small sources in a memory world, for table tests.
//
//   auto run = run_source("#let x = 1\n#x");
//   EXPECT_EQ(run.errors_text(), "");
//   EXPECT_EQ(run.content_repr(), "sequence([1])");
#pragma once

#include "tessary/eval/eval.hpp"

#include "tessary/foundations/values/calc.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/loading/memory_world.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/syntax/parented_node.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::eval::testing {

// The library the tests evaluate against.
inline const foundations::StandardLibrary& test_library()
{
    static const foundations::StandardLibrary library = [] {
        foundations::Scope global;
        global.define("calc", foundations::Value(foundations::calc_module()));
        return foundations::standard_library_new(foundations::module_new("global", std::move(global)),
                                                 foundations::module_new("math", foundations::Scope()));
    }();
    return library;
}

inline syntax::FileId file_at(std::string_view path)
{
    return *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(path));
}

struct EvalRun {
    loading::MemoryWorld world;
    foundations::Sink sink;
    std::optional<foundations::Module> module;
    diag::Diagnostics errors;

    // The content's repr, or "" after a failure.
    [[nodiscard]] std::string content_repr() const
    {
        return module ? foundations::value_repr(foundations::Value(module->content())) : std::string();
    }
    // The repr of one top-level binding of the module.
    [[nodiscard]] std::string binding_repr(std::string_view name) const
    {
        if (!module)
            return "<failed>";
        const auto* binding = module->scope().get(name);
        return binding ? foundations::value_repr(binding->value) : "<unbound>";
    }
    // "line:col: message" per diagnostic (both counted from 1, the column in bytes), each
    // hint on its own line as "  hint: ...", each trace point as "  trace: line:col".
    [[nodiscard]] std::string errors_text() const { return text_of(errors.begin(), errors.end()); }
    [[nodiscard]] std::string warnings_text() const
    {
        return text_of(sink.warnings().begin(), sink.warnings().end());
    }

    [[nodiscard]] std::string place(syntax::Span span) const
    {
        auto id = span.file_id();
        if (!id)
            return "detached";
        auto source = world.source(*id);
        if (!source)
            return "unreadable";
        auto range = syntax::source_span_range(*source, span);
        if (!range)
            return "unplaced";
        std::size_t line = 1, column = 1;
        std::string_view text = source->text();
        for (std::size_t i = 0; i < range->first && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string where = std::to_string(line) + ":" + std::to_string(column);
        if (*id != file_at("/main.tsr"))
            where = std::string(syntax::file_id_path(*id).text()) + ":" + where;
        return where;
    }

private:
    template <typename It>
    std::string text_of(It first, It last) const
    {
        std::string out;
        for (; first != last; ++first) {
            out += place(first->span) + ": " + std::string(first->message.view()) + "\n";
            for (const auto& hint : first->hints)
                out += "  hint: " + std::string(hint.view()) + "\n";
            for (const auto& point : first->trace)
                out += "  trace: " + place(point.span) + "\n";
        }
        return out;
    }
};

// Evaluates "/main.tsr" with the given text against `library`; `files` are further files
// of the project.
inline std::unique_ptr<EvalRun> run_files_with(
    const foundations::StandardLibrary& library, std::string_view main,
    std::initializer_list<std::pair<std::string_view, std::string_view>> files = {})
{
    auto run = std::make_unique<EvalRun>();
    run->world.add_file("/main.tsr", main);
    for (const auto& [path, text] : files)
        run->world.add_file(path, text);
    auto source = run->world.source(file_at("/main.tsr"));
    diag::RecursionTrack route;
    auto result = eval::eval(eval_routines(), run->world, library, run->sink, route, *source);
    if (result)
        run->module = std::move(result).value();
    else
        run->errors = std::move(result).error();
    return run;
}

// Evaluates "/main.tsr" with the given text; `files` are further files of the project.
inline std::unique_ptr<EvalRun> run_files(std::string_view main,
                                          std::initializer_list<std::pair<std::string_view, std::string_view>> files = {})
{
    return run_files_with(test_library(), main, files);
}

inline std::unique_ptr<EvalRun> run_source(std::string_view text) { return run_files(text); }

} // namespace tessary::eval::testing
