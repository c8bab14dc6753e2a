// bench_realize.cpp - evaluating and realizing a generated book of about 1 MB in
// paged-document mode: headings, paragraphs with strong and emphasized words, bullet and
// numbered lists, labels, a text show rule and set rules, as a manuscript exported to
// PDF brings them. Cold runs empty every cache first; the realize-only run evaluates once
// and times realization alone.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_realize && build/bench/bench/bench_realize
#include "tessary/eval/eval.hpp"

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/native_rules.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/loading/memory_world.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/syntax/file_interner.hpp"

#include "platform/memo/eviction.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace tessary;

// A lower bound of 1,048,576 bytes, not an exact size: generated_book finishes the chapter it is
// in.
constexpr std::size_t book_size = std::size_t{1} << 20;

// Builds the same text on every run: the seed is fixed, and the sentences are picked by a plain
// remainder of the generator's output, which the standard specifies.
std::string generated_book()
{
    static const char* const sentences[] = {
        "The ferry left at dawn, and *nobody* on the quay waved it off. ",
        "Marta kept the letters in a tin box under the _third_ floorboard. ",
        "Rain came in from the west; the gutters \"sang\" all night long. ",
        "He said the map was wrong, and for once he was right about it. ",
    };
    std::mt19937 rng(7);
    // The show rule has work throughout the book, since "ferry" stands in one of the four
    // sentences.
    std::string out = "#show \"ferry\": [boat]\n#set heading(numbering: \"1.\")\n";
    // The size is tested only between chapters. A chapter holds 60 sentences of 63 to 66 bytes, a
    // heading and two lists, so the text overshoots by about 4 KB at most.
    for (int chapter = 0; out.size() < book_size; ++chapter) {
        // The number keeps the labels distinct: chapter 0 becomes "= Chapter 0 <ch0>".
        out += "= Chapter " + std::to_string(chapter) + " <ch" + std::to_string(chapter) + ">\n\n";
        for (int paragraph = 0; paragraph < 12; ++paragraph) {
            for (int i = 0; i < 5; ++i)
                out += sentences[rng() % std::size(sentences)];
            out += "\n\n";
        }
        out += "- a kettle\n- two cups\n- the last of the bread\n\n+ first\n+ then\n\n";
    }
    return out;
}

// The book in a world of its own, under one file id. Members are initialized in the order
// declared, so id must stay ahead of main, whose initializer uses it; main is an empty source
// until the constructor body has added the text to the world and fetches it from there.
struct Book {
    Book() : id(*syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/main.tsr"))), main(syntax::Source::make(id, ""))
    {
        const std::string text = generated_book();
        bytes = text.size();
        world.add_file("/main.tsr", text);
        main = *world.source(id);
    }
    syntax::FileId id;
    loading::MemoryWorld world;
    syntax::Source main;
    std::size_t bytes = 0;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their loops, so
// generating the text is not timed.
const Book& book()
{
    static const std::unique_ptr<Book> built = std::make_unique<Book>();
    return *built;
}

const foundations::StandardLibrary& library()
{
    static const foundations::StandardLibrary built = library::build_global_module(library::library_builder_new(eval::eval_routines()));
    return built;
}

// The table for realization: the evaluation routines with the native rules and the realizer added.
// evaluate() passes eval_routines() instead.
const foundations::Routines& routines()
{
    static const foundations::Routines built = [] {
        foundations::Routines table = eval::eval_routines();
        // Assigned before the introspection rules are registered, as a later assignment would
        // discard them.
        table.native_rules = foundations::native_rules_new();
        introspection::native_rules_register(table.native_rules);
        realize::realize_install(table);
        return table;
    }();
    return built;
}

// Evaluates the main source with a fresh recursion track and gives its content, or none when
// evaluation fails.
std::optional<foundations::Content> evaluate(const Book& b, foundations::Sink& sink)
{
    diag::RecursionTrack route;
    auto module = eval::eval(eval::eval_routines(), b.world, library(), sink, route, b.main);
    if (!module)
        return std::nullopt;
    return module->content();
}

// The number of realized items, or none when realization failed.
std::optional<std::size_t> realize_book(const Book& b, const foundations::Content& content, foundations::Sink& sink)
{
    diag::RecursionTrack route;
    foundations::EngineContext engine{sink, route, &b.world, &routines()};
    engine.library = &library();
    introspection::LocationSplitter locator(introspection::LocationSource{});
    realize::DocumentProperties document;
    // The arenas, the locator and the document properties end with this call, so only the number
    // of items is handed out.
    realize::RealizeArenas arenas;
    const foundations::StyleChain styles;
    auto items = routines().realize(realize::RealizeMode::paged_document(document), engine, locator, arenas, content,
                                    styles);
    if (!items)
        return std::nullopt;
    return items->size();
}

void BM_EvalAndRealizeBookCold(benchmark::State& state)
{
    const Book& b = book();
    for (auto _ : state) {
        // The clock stands still while the caches are emptied, so an iteration pays for refilling
        // them but not for the clearing.
        state.PauseTiming();
        platform::memo::clear_all();
        state.ResumeTiming();
        foundations::Sink sink;
        std::optional<foundations::Content> content = evaluate(b, sink);
        // Realization runs only if evaluation gave content; a failure of either is reported as an
        // error.
        if (!content || !realize_book(b, *content, sink))
            state.SkipWithError("the book does not evaluate and realize");
    }
    // Counts source bytes, so the rate reads as manuscript text per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.bytes));
}
BENCHMARK(BM_EvalAndRealizeBookCold)->Unit(benchmark::kMillisecond);

// Evaluates once ahead of the loop and realizes that same content in each iteration. Unlike the
// cold run it never empties the caches, so an iteration can profit from what earlier ones left
// there.
void BM_RealizeBook(benchmark::State& state)
{
    const Book& b = book();
    foundations::Sink sink;
    std::optional<foundations::Content> content = evaluate(b, sink);
    if (!content) {
        state.SkipWithError("the book does not evaluate");
        return;
    }
    std::size_t items = 0;
    for (auto _ : state) {
        // A new sink each time, so that nothing reported in one iteration carries over to the
        // next.
        foundations::Sink realize_sink;
        std::optional<std::size_t> count = realize_book(b, *content, realize_sink);
        if (!count) {
            state.SkipWithError("the book does not realize");
            break;
        }
        items = *count;
    }
    // The count from the last successful iteration, or 0 if the first one failed; a plain figure,
    // not a rate.
    state.counters["items"] = static_cast<double>(items);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.bytes));
}
BENCHMARK(BM_RealizeBook)->Unit(benchmark::kMillisecond);

} // namespace
