// bench_syntax.cpp - parsing throughput of generated markup and code from 256 KiB to
// 16 MiB, and of inputs that would be quadratic or exponential without the parser's memo
// and column cache. Throughput (bytes per second) should stay flat as the size grows:
// parsing is linear.
//
// A text is parsed again and again while it is edited, so each size is measured after a
// warm-up: the steady state, in which the tree's blocks come back from the large-block
// pool. The warm-up parses each text a few times before the clock runs, however long
// that takes: one parse of a 16 MiB text outlasts a warm-up by time, and the first two
// parses in a process still take fresh memory (the tree's blocks, then the heap that
// grows to hold the parser's copy of the text). Without them the timed runs of the
// 16 MiB texts would mostly measure the system clearing the few hundred megabytes of
// fresh pages a tree takes, which the smaller sizes, run hundreds of times, pay once.
//
// The first parse in a process is measured on its own by BM_FirstParseMarkup, at each
// size in a fresh child process. It should cost about the same per byte at every size as
// well, several times the steady state: every page of its tree is new.
//
// The sizes run one after another, and on a shared machine the load of its other users
// changes between them more than the size changes the throughput: compare sizes with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true, which mixes the
// repetitions of all sizes, and read the medians.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_syntax && build/bench/bench/bench_syntax
#include "tessary/syntax/lexer.hpp"
#include "tessary/syntax/parser.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

namespace {

// A book-like document: headings, paragraphs with markup, lists, code and equations.
std::string generated_markup(std::size_t target)
{
    static const char* const paragraphs[] = {
        "It was a *bright* cold day in April, and the _clocks_ were striking thirteen. ",
        "See @fig-map and the note at <note-1> for the route; prices rose by 12% -- again. ",
        "The formula $E = m c^2$ and the sum $sum_(i=1)^n i = (n(n+1))/2$ hold. ",
        "Call #emph[this] or #text(fill: red, size: 12pt)[that], then `raw code` follows. ",
        "\"Quoted,\" she said, 'twice'... and https://example.org/path(1) was the link. ",
    };
    static const char* const blocks[] = {
        "= Chapter heading <chapter>\n\n",
        "== Section with *strong* title\n\n",
        "- first item\n- second item\n  continued\n  - nested item\n\n",
        "+ numbered\n+ again\n12. explicit\n\n",
        "/ Term: its description\n\n",
        "#let total(a, b: 2, ..rest) = a + b * rest.len()\n",
        "#for x in (1, 2, 3) { if x > 1 [#x] else { none } }\n\n",
        "$ mat(1, 2; 3, 4) dot vec(x, y) = integral_0^oo f(t) dif t $\n\n",
        "```rust\nfn main() {\n    println!(\"hi\");\n}\n```\n\n",
    };
    std::mt19937 rng(7);
    std::string out;
    out.reserve(target + 256);
    while (out.size() < target) {
        out += blocks[rng() % std::size(blocks)];
        for (int i = 0, n = 2 + static_cast<int>(rng() % 4); i < n; ++i)
            out += paragraphs[rng() % std::size(paragraphs)];
        out += "\n\n";
    }
    return out;
}

// Code as a package's library file would hold it: bindings, functions, rules, loops.
std::string generated_code(std::size_t target)
{
    static const char* const statements[] = {
        "let total = (1, 2, 3).map(x => x * 2).sum()\n",
        "let style(body, size: 12pt, ..rest) = { set text(size: size); body }\n",
        "show heading.where(level: 1): it => block(above: 2em)[#it.body]\n",
        "for (key, value) in (a: 1, b: \"two\").pairs() { if value == none { continue } else { value } }\n",
        "let fib(n) = if n < 2 { n } else { fib(n - 1) + fib(n - 2) }\n",
        "import \"util.tsr\": helper, other as renamed\n",
        "let (first, .., last) = range(10).filter(n => calc.rem(n, 3) == 0)\n",
        "[A paragraph with *strong* text, $x^2$ and #emph[calls].]\n",
        "while counter < 10 { counter += 1 }; let d = (x: 1.5em, y: -20%, \"k\": 0deg)\n",
    };
    std::mt19937 rng(11);
    std::string out;
    out.reserve(target + 256);
    while (out.size() < target)
        out += statements[rng() % std::size(statements)];
    return out;
}

using Parser = tessary::syntax::SyntaxNode (*)(std::string_view);

// Parses before the clock runs, so that the timed parses find the pools settled.
constexpr int warm_up_parses = 3;

void run(benchmark::State& state, const std::string& text, Parser parser)
{
    for (int i = 0; i < warm_up_parses; ++i)
        benchmark::DoNotOptimize(parser(text));
    std::size_t nodes = 0;
    for (auto _ : state) {
        auto root = parser(text);
        nodes = root.descendants();
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Nodes per byte of text: what the time per byte is spent on.
    state.counters["nodes_per_byte"] = static_cast<double>(nodes) / static_cast<double>(text.size());
}

// One parse in a child process: its wall time, and the CPU time (user and system).
struct FirstParseTimes {
    double wall_seconds = 0;
    double cpu_seconds = 0;
};

[[nodiscard]] double first_parse_cpu_seconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Generates a markup text of `size` bytes and parses it once in a child process, which
// starts with the memory of this process; false when the child failed.
[[nodiscard]] bool first_parse_in_child(std::size_t size, FirstParseTimes& out)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        return false;
    }
    if (child == 0) {
        ::close(pipe_ends[0]);
        const std::string text = generated_markup(size);
        const double cpu_before = first_parse_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tessary::syntax::parse(text));
        FirstParseTimes times;
        times.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        times.cpu_seconds = first_parse_cpu_seconds() - cpu_before;
        const bool written = ::write(pipe_ends[1], &times, sizeof times) == static_cast<ssize_t>(sizeof times);
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    const bool read = ::read(pipe_ends[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    ::close(pipe_ends[0]);
    int status = 0;
    const bool exited = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return read && exited;
}

// The first parse of a text in a process, at each size: every page of the tree is
// fresh from the system. Registered first, so that this process has parsed nothing when
// it makes the children (they would inherit its pool).
void BM_FirstParseMarkup(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    double cpu_seconds = 0;
    for (auto _ : state) {
        FirstParseTimes times;
        if (!first_parse_in_child(size, times)) {
            state.SkipWithError("the child process that parses failed");
            break;
        }
        state.SetIterationTime(times.wall_seconds);
        cpu_seconds += times.cpu_seconds;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["child_cpu_ms"] = 1e3 * cpu_seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstParseMarkup)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Throughput at each size should be about the same: parsing is linear.
void BM_ParseMarkup(benchmark::State& state)
{
    auto text = generated_markup(static_cast<std::size_t>(state.range(0)));
    run(state, text, &tessary::syntax::parse);
}
BENCHMARK(BM_ParseMarkup)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->MinWarmUpTime(1.0)->MinTime(1.0)->Unit(benchmark::kMillisecond);

// The markup's tokens alone, lexed in markup mode without a tree: how much of a parse's
// time is the lexer's. The texts of code and equations lex as markup here, a little
// differently from a parse, which changes modes.
void BM_LexMarkup(benchmark::State& state)
{
    auto text = generated_markup(static_cast<std::size_t>(state.range(0)));
    std::size_t tokens = 0;
    for (auto _ : state) {
        tessary::syntax::SourceLexer lexer(text, tessary::syntax::LexMode::Markup);
        tessary::syntax::SyntaxNode node;
        tokens = 0;
        while (lexer.next_into(node) != tessary::syntax::SyntaxKind::End)
            ++tokens;
        benchmark::DoNotOptimize(node);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["tokens_per_byte"] = static_cast<double>(tokens) / static_cast<double>(text.size());
}
BENCHMARK(BM_LexMarkup)->Arg(256 << 10)->Arg(16 << 20)->MinWarmUpTime(0.5)->MinTime(1.0)->Unit(benchmark::kMillisecond);

void BM_ParseCode(benchmark::State& state)
{
    auto text = generated_code(static_cast<std::size_t>(state.range(0)));
    run(state, text, &tessary::syntax::parse_code);
}
BENCHMARK(BM_ParseCode)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->MinWarmUpTime(1.0)->MinTime(1.0)->Unit(benchmark::kMillisecond);


// Closures with closures as defaults: each level is parsed twice, the inner ones come
// from the memo.
void BM_NestedClosures(benchmark::State& state)
{
    std::string text;
    auto depth = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < depth; ++i)
        text += "(x: ";
    text += "1";
    for (std::size_t i = 0; i < depth; ++i)
        text += ") => y";
    std::string many;
    while (many.size() < (1u << 20))
        many += text + "\n";
    run(state, many, &tessary::syntax::parse_code);
}
BENCHMARK(BM_NestedClosures)->Arg(8)->Arg(64)->Arg(200)->Unit(benchmark::kMillisecond);

// One very long line of content blocks that each start with a list marker: every marker
// needs its column.
void BM_LongLineOfListBlocks(benchmark::State& state)
{
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "#[- item] ";
    run(state, text, &tessary::syntax::parse);
}
BENCHMARK(BM_LongLineOfListBlocks)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Argument lists nested in argument lists with named arguments and trailing content.
void BM_NestedArguments(benchmark::State& state)
{
    std::string unit;
    for (int i = 0; i < 30; ++i)
        unit += "f(a: 1, ..x, ";
    unit += "[c]";
    for (int i = 0; i < 30; ++i)
        unit += ")[d]";
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += unit + "\n";
    run(state, text, &tessary::syntax::parse_code);
}
BENCHMARK(BM_NestedArguments)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
