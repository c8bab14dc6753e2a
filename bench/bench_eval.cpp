// bench_eval.cpp - evaluating a generated book of about 1 MB: cold (every cache emptied
// before each run, so the whole file and its chapters are evaluated) and cached (the
// unchanged book again, which costs the checks of the recorded reads and one lookup).
// The book is a main file that imports and includes twenty chapters of paragraphs,
// bindings, blocks and calls of its own functions.
// Calls: a function shaped like the test behind a running head (a walk over a list of
// markers by their labels and pages, with method and library calls in its loop) called
// with other arguments each time, so that every call runs: the cost of one call of a
// library function is this time over the number of calls in the counter.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_eval && build/bench/bench/bench_eval
#include "tessary/eval/eval.hpp"

#include "tessary/foundations/calls/sink.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/loading/memory_world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include "platform/memo/eviction.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

using namespace tessary;

constexpr std::size_t book_size = std::size_t{1} << 20;
constexpr int chapters = 20;

std::string generated_chapter(int number, std::size_t target)
{
    static const char* const paragraphs[] = {
        "It was a bright cold day in April, and the clocks were striking thirteen. ",
        "The harbour lay under a grey sky; gulls cried over the masts of the boats. ",
        "She counted the steps to the lighthouse again and came to the same number. ",
        "Nobody in the village remembered the storm, though everyone spoke of it. ",
    };
    std::mt19937 rng(static_cast<unsigned>(number));
    std::string out = "#let chapter = " + std::to_string(number) + "\n#let place = \"the harbour\"\n";
    std::size_t paragraph = 0;
    while (out.size() < target) {
        out += "#let note" + std::to_string(paragraph) + " = [a note on #place]\n";
        for (int i = 0; i < 6; ++i)
            out += paragraphs[rng() % std::size(paragraphs)];
        out += "#note" + std::to_string(paragraph) + " #{ let inner = chapter; [in chapter #inner] }\n\n";
        ++paragraph;
    }
    return out;
}

struct Book {
    explicit Book(syntax::FileId id) : main(syntax::Source::make(id, "")) {}
    loading::MemoryWorld world;
    syntax::Source main;  // replaced by the world's source once the files are in
    std::size_t bytes = 0;
};

std::unique_ptr<Book> make_book()
{
    const syntax::FileId main_id = *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/main.tsr"));
    auto b = std::make_unique<Book>(main_id);
    std::string main;
    for (int i = 0; i < chapters; ++i) {
        std::string path = "chapter" + std::to_string(i) + ".tsr";
        std::string text = generated_chapter(i, book_size / chapters);
        b->bytes += text.size();
        b->world.add_file("/" + path, text);
        main += "#import \"" + path + "\": chapter as c" + std::to_string(i) + "\n#include \"" + path + "\"\n";
    }
    b->world.add_file("/main.tsr", main);
    b->bytes += main.size();
    b->main = *b->world.source(main_id);
    return b;
}

const Book& book()
{
    static const std::unique_ptr<Book> built = make_book();
    return *built;
}

const foundations::StandardLibrary& library()
{
    static const foundations::StandardLibrary built = library::build_global_module(library::library_builder_new(eval::eval_routines()));
    return built;
}

bool evaluate(const Book& b)
{
    foundations::Sink sink;
    diag::RecursionTrack route;
    return eval::eval(eval::eval_routines(), b.world, library(), sink, route, b.main).has_value();
}

// Evaluates the file once an iteration with every cache emptied first.
void evaluate_cold(benchmark::State& state, const Book& b)
{
    for (auto _ : state) {
        state.PauseTiming();
        platform::memo::clear_all();
        state.ResumeTiming();
        if (!evaluate(b))
            state.SkipWithError("the file does not evaluate");
    }
}

void BM_EvalBookCold(benchmark::State& state)
{
    const Book& b = book();
    evaluate_cold(state, b);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.bytes));
}
BENCHMARK(BM_EvalBookCold)->Unit(benchmark::kMillisecond);

void BM_EvalBookCached(benchmark::State& state)
{
    const Book& b = book();
    if (!evaluate(b))
        state.SkipWithError("the book does not evaluate");
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluate(b));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.bytes));
}
BENCHMARK(BM_EvalBookCached)->Unit(benchmark::kMicrosecond);

constexpr int walk_pages = 2000;

// The calls' file, in a world of its own.
const Book& calls_book()
{
    static const std::unique_ptr<Book> built = [] {
        const syntax::FileId id = *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/calls.tsr"));
        auto b = std::make_unique<Book>(id);
        const std::string text =
            "#let marks = range(64).map(i => (label: if calc.odd(i) { <after> } else { <before> }, page: i * 40))\n"
            "#let walk(p, j) = {\n"
            "  while j < marks.len() and (marks.at(j).label == <before> or marks.at(j).page <= p) {\n"
            "    j += 1\n"
            "  }\n"
            "  if j == marks.len() { return false }\n"
            "  let i = j\n"
            "  while i > 0 and marks.at(i - 1).label == <before> { i -= 1 }\n"
            "  i < j and calc.even(marks.at(i).page)\n"
            "}\n"
            "#for p in range(" + std::to_string(walk_pages) + ") { if walk(p, calc.max(0, calc.quo(p, 40) - 2)) [x] }\n";
        b->world.add_file("/calls.tsr", text);
        b->bytes = text.size();
        b->main = *b->world.source(id);
        return b;
    }();
    return *built;
}

void BM_EvalClosureCalls(benchmark::State& state)
{
    evaluate_cold(state, calls_book());
    state.counters["calls"] = benchmark::Counter(walk_pages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvalClosureCalls)->Unit(benchmark::kMillisecond);

} // namespace
