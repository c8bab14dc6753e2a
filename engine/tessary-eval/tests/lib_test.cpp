// The evaluation entries: memoised file evaluation (hits, misses after an edit, replayed
// warnings, eviction), module names, the inspected span, and evaluated source texts.
#include "eval_run.hpp"

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/eval.hpp"

#include "platform/memo/eviction.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace tessary;
using namespace tessary::eval::testing;

// A memory project that counts reads, so a test sees whether an evaluation ran.
class CountingWorld final : public foundations::World {
public:
    loading::MemoryWorld files;
    mutable std::atomic<int> reads = 0;

    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> file(syntax::FileId id) const override
    {
        ++reads;
        return files.file(id);
    }
};

struct FileRun {
    diag::SourceResult<foundations::Module> result;
    std::vector<std::string> warnings;
};

FileRun evaluate(const CountingWorld& world, std::string_view path = "/main.tsr")
{
    foundations::Sink sink;
    diag::RecursionTrack route;
    auto source = world.source(file_at(path));
    FileRun run{eval::eval(eval::eval_routines(), world, test_library(), sink, route, *source), {}};
    for (const auto& warning : sink.warnings())
        run.warnings.emplace_back(warning.message.view());
    return run;
}

// Each test writes its own texts, so that no other test's cached entries answer for it.
TEST(EvalMemo, UnchangedFilesHitAndReplayTheirWarnings)
{
    CountingWorld world;
    world.files.add_file("/main.tsr", "#import \"memo-b.tsr\": x as x\n#x");
    world.files.add_file("/memo-b.tsr", "#let x = 1");
    FileRun first = evaluate(world);
    ASSERT_TRUE(first.result) << first.result.error()[0].message.view();
    EXPECT_EQ(first.warnings, std::vector<std::string>{"unnecessary import rename to same name"});

    const int reads_before = world.reads;
    FileRun second = evaluate(world);
    ASSERT_TRUE(second.result);
    EXPECT_EQ(second.warnings, first.warnings);  // replayed into the new sink
    EXPECT_TRUE(second.result->same_record(*first.result));
    // The hit re-read each recorded file once to check it (and the main source), and
    // evaluated nothing.
    EXPECT_LE(world.reads - reads_before, 3);

    // An edit of the imported file invalidates the importer's entry.
    world.files.add_file("/memo-b.tsr", "#let x = 2");
    FileRun third = evaluate(world);
    ASSERT_TRUE(third.result);
    EXPECT_FALSE(third.result->same_record(*first.result));
    EXPECT_EQ(foundations::value_repr(third.result->scope().get("x")->value), "2");
}

TEST(EvalMemo, FailuresAreCachedWithTheirWarnings)
{
    CountingWorld world;
    world.files.add_file("/main.tsr", "#import \"memo-fail.tsr\": y as y, nope");
    world.files.add_file("/memo-fail.tsr", "#let y = 1");
    FileRun first = evaluate(world);
    FileRun second = evaluate(world);
    ASSERT_FALSE(first.result);
    ASSERT_FALSE(second.result);
    EXPECT_EQ(second.result.error()[0].message, "unresolved import");
    EXPECT_EQ(second.warnings, std::vector<std::string>{"unnecessary import rename to same name"});
}

TEST(EvalMemo, EntriesUnusedForSomeCompilationsAreEvicted)
{
    CountingWorld world;
    world.files.add_file("/main.tsr", "#let evicted = 1");
    FileRun first = evaluate(world);
    platform::memo::evict(1);  // one compilation without use: kept
    FileRun kept = evaluate(world);  // a hit, which makes the entry young again
    ASSERT_TRUE(first.result && kept.result);
    EXPECT_TRUE(kept.result->same_record(*first.result));
    platform::memo::evict(1);
    platform::memo::evict(1);  // two compilations without use: dropped
    FileRun again = evaluate(world);
    ASSERT_TRUE(again.result);
    EXPECT_FALSE(again.result->same_record(*first.result));
}

TEST(EvalEntry, ModuleNamesAreFileStems)
{
    struct Case {
        std::string_view path;
        std::string_view name;
    };
    const Case cases[] = {
        {"/chapter.tsr", "chapter"}, {"/a.b.tsr", "a.b"}, {"/.tsr", ".tsr"}, {"/x", "x"}, {"/dir/sub.tsr", "sub"},
    };
    for (const auto& c : cases) {
        CountingWorld world;
        world.files.add_file(c.path, "text of a name test");
        FileRun run = evaluate(world, c.path);
        ASSERT_TRUE(run.result) << c.path;
        EXPECT_EQ(run.result->name()->view(), c.name) << c.path;
    }
}

TEST(EvalEntry, TopLevelFlowAndSyntaxErrors)
{
    struct Case {
        std::string_view source;
        std::string_view errors;
    };
    const Case cases[] = {
        {"#let m = 1\n#include m", "2:10: expected path or module, found integer\n"},
        {"#import 5", "1:9: expected path, module, function, or type, found integer\n"},
        {"#include 5", "1:10: expected path or module, found integer\n"},
    };
    for (const auto& c : cases) {
        auto run = run_source(c.source);
        EXPECT_EQ(run->errors_text(), c.errors) << c.source;
    }
}

// With the traced span in the file, syntax errors do not stop it; elsewhere they do.
TEST(EvalEntry, TracedSpanInTheFileEvaluatesAnErroneousTree)
{
    CountingWorld world;
    world.files.add_file("/traced.tsr", "#let t = 1\n#let = 2");
    auto source = world.source(file_at("/traced.tsr"));
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::TracedSpan in_file{source->root().span()};
    foundations::TracedSpan elsewhere{*syntax::Span::from_number(file_at("/other.tsr"), 5)};
    auto with = eval::eval(eval::eval_routines(), world, test_library(), sink, route, *source,
                           foundations::TracedSpanHandle(platform::memo::Tracked<foundations::TracedSpanTracking>(in_file)));
    auto without =
        eval::eval(eval::eval_routines(), world, test_library(), sink, route, *source,
                   foundations::TracedSpanHandle(platform::memo::Tracked<foundations::TracedSpanTracking>(elsewhere)));
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error()[0].message, "expected pattern");
    // Evaluated over the erroneous tree: the erroneous let fails as code does, not with
    // the parser's message.
    ASSERT_FALSE(with);
    EXPECT_NE(with.error()[0].message, "expected pattern");
}

// An editor inspects one span: every value evaluated there is recorded, at most ten.
TEST(EvalEntry, ValuesAtTheInspectedSpanAreRecorded)
{
    struct Case {
        std::string_view source;
        std::string_view at;  // the inspected node starts at the first occurrence of this text
        std::string_view values;
        bool parent = false;  // the leaf's parent is inspected instead
    };
    const Case cases[] = {
        {"#let x = 5\n#(x)", "x)", "5;"},           // an identifier read
        {"#let name = 5", "name", "5;"},            // the name of a binding
        {"#for i in (0, 1, 2) [#(i)]", "i)]", "0;1;2;"},
        {"#for i in (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11) [#(i)]", "i)]", "0;1;2;3;4;5;6;7;8;9;"},
        {"#calc.abs(-2)", "calc.abs", "abs;", true},  // the callee of a method-style call
        {"#let xs = (1, 2)\n#let n = xs.len()", "xs.len", "len;", true},  // a method of an array read in place
        {"#let x = 5", "5", "5;"},
        {"#let x = 5\n#(x)", "let", ""},          // no expression there
    };
    for (const auto& c : cases) {
        CountingWorld world;
        world.files.add_file("/inspect.tsr", c.source);
        auto source = world.source(file_at("/inspect.tsr"));
        auto node = syntax::source_find_at(source->root(), c.source.find(c.at));
        syntax::Span span = c.parent ? node.parent()->node().span() : node.node().span();
        foundations::Sink sink;
        diag::RecursionTrack route;
        foundations::TracedSpan traced{span};
        auto result = eval::eval(eval::eval_routines(), world, test_library(), sink, route, *source,
                                 foundations::TracedSpanHandle(platform::memo::Tracked<foundations::TracedSpanTracking>(traced)));
        ASSERT_TRUE(result) << c.source << ": " << result.error()[0].message.view();
        std::string values;
        for (const auto& value : sink.values())
            values += foundations::value_repr(value.value) + ";";
        EXPECT_EQ(values, c.values) << c.source;
    }
}

// Source texts through the routine table, as the library's `eval` calls it.
TEST(EvalText, TextsSeeTheirScopeAndTheLibraryOnly)
{
    CountingWorld world;
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext engine{sink, route, &world, &eval::eval_routines()};
    engine.library = &test_library();
    const syntax::Span span = *syntax::Span::from_number(file_at("/main.tsr"), 7);
    foundations::Dictionary scope;
    scope.insert(foundations::Str("a"), foundations::Value(std::int64_t{40}));
    struct Case {
        std::string_view text;
        foundations::EvalMode mode;
        std::string_view repr;  // or the first error
    };
    const Case cases[] = {
        {"a", foundations::EvalMode::Code, "40"},
        {"let a = 1; a", foundations::EvalMode::Code, "1"},  // shadows the scope entry
        {"calc", foundations::EvalMode::Code, "<module calc>"},
        {"a b", foundations::EvalMode::Markup, "[a b]"},
        {"", foundations::EvalMode::Markup, "[]"},
        {"", foundations::EvalMode::Math, "equation(block: false, body: [])"},
        {"x", foundations::EvalMode::Math, "equation(block: false, body: [x])"},
        {"break", foundations::EvalMode::Code, "cannot break outside of loop"},
        {"b", foundations::EvalMode::Code, "unknown variable: b"},
    };
    for (const auto& c : cases) {
        auto result = foundations::eval_body(engine, foundations::Str(c.text), span, c.mode, scope);
        std::string got = result ? foundations::value_repr(*result) : std::string(result.error()[0].message.view());
        EXPECT_EQ(got, c.repr) << c.text;
        if (!result) {
            EXPECT_EQ(result.error()[0].span, span) << c.text;  // every node of the text has the span
        }
    }
    // Two syntax errors: both, at the text's span.
    auto broken = foundations::eval_body(engine, foundations::Str("(1 + ) + )"), span, foundations::EvalMode::Code, scope);
    ASSERT_FALSE(broken);
    EXPECT_GE(broken.error().size(), 2u);
    for (const auto& error : broken.error())
        EXPECT_EQ(error.span, span);
}

} // namespace
