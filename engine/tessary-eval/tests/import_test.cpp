// Imports and includes: what a statement binds, its warnings and errors, cycles, chains
// past the call depth, packages, and files outside the project root.
#include "eval_run.hpp"

#include "tessary/loading/folder_world.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <unistd.h>

namespace {

using namespace tessary;
using namespace tessary::eval::testing;

// An empty `errors` or `warnings` is still compared and demands that there be none, whereas an
// empty `name` skips the binding check.
struct Case {
    std::string_view main;
    std::string_view errors;    // "" for none
    std::string_view warnings;  // "" for none
    std::string_view name;      // a binding to look at, or ""
    std::string_view repr;      // its repr
};

// Every case sees the same project: a module of definitions, and files named to test
// the names derived from paths.
void check(const Case& c)
{
    // `m.tsr` ends by importing `n.tsr`, so the module `n` is one of its own bindings and `n.deep`
    // can be reached through it. `sub` is a plain integer, for the path that tries to step into
    // something without a scope. `1st` starts with a digit and so cannot serve as a name, while
    // the hyphen in `my-utils` is allowed.
    auto run = run_files(c.main, {
                                     {"/m.tsr", "#let a = 1\n#let b = 2\n#let c = 3\n#let sub = 4\n#import \"n.tsr\""},
                                     {"/n.tsr", "#let deep = 5"},
                                     {"/my-utils.tsr", "#let u = 6"},
                                     {"/1st.tsr", "#let v = 7"},
                                     {"/chapter.tsr", "Chapter text"},
                                 });
    // All rows share the assertions below, so the source text is what tells a failing row apart.
    SCOPED_TRACE(c.main);
    EXPECT_EQ(run->errors_text(), c.errors);
    EXPECT_EQ(run->warnings_text(), c.warnings);
    // A run with errors has no module and binding_repr would give "<failed>", so rows that expect
    // errors leave the name empty.
    if (!c.name.empty())
        EXPECT_EQ(run->binding_repr(c.name), c.repr);
}

// A row looks at one binding, so a statement that binds two names, such as `as q: b`, appears
// twice. Renaming changes the binding and not the module, whose repr stays `<module m>` under `q`
// and `r`. A dotted item is bound under its last part, and the wildcard replaces the earlier `a =
// 0`.
TEST(Import, WhatAStatementBinds)
{
    const Case cases[] = {
        {"#import \"m.tsr\"", "", "", "m", "<module m>"},
        {"#import \"my-utils.tsr\"", "", "", "my-utils", "<module my-utils>"},
        {"#import \"m.tsr\" as q", "", "", "q", "<module m>"},
        {"#import \"m.tsr\": a, c", "", "", "c", "3"},
        {"#import \"m.tsr\": a as z", "", "", "z", "1"},
        {"#import \"m.tsr\": n.deep", "", "", "deep", "5"},
        {"#let a = 0\n#import \"m.tsr\": *", "", "", "a", "1"},
        {"#import \"m.tsr\" as q: b", "", "", "q", "<module m>"},
        {"#import \"m.tsr\" as q: b", "", "", "b", "2"},
        {"#import \"m.tsr\" as q\n#import q: a", "", "", "a", "1"},
        {"#import \"m.tsr\" as q\n#import q as r", "", "", "r", "<module m>"},
        {"#import calc: abs", "", "", "abs", "abs"},
    };
    for (const auto& c : cases)
        check(c);
}

// Columns show which part is blamed: `a as a` is flagged at the new name (column 23), and `sub.x`
// at `sub` (column 18), the part that cannot be entered. A name is derived only from a path
// written in the statement, so `#import p` needs `as` even though `p` holds a usable path.
TEST(Import, WarningsAndErrors)
{
    const Case cases[] = {
        // Warnings.
        {"#import \"m.tsr\" as q\n#import q", "", "2:9: this import has no effect\n", "q", "<module m>"},
        {"#import \"m.tsr\" as q\n#import q as q", "", "2:14: unnecessary import rename to same name\n", "", ""},
        {"#import \"m.tsr\": a as a", "", "1:23: unnecessary import rename to same name\n", "a", "1"},
        // Errors; the items that resolve are bound all the same.
        {"#import \"m.tsr\": a, nope, c", "1:21: unresolved import\n", "", "", ""},
        {"#import \"m.tsr\": sub.x", "1:18: expected module, function, or type, found integer\n", "", "", ""},
        {"#import 5", "1:9: expected path, module, function, or type, found integer\n", "", "", ""},
        {"#import \"1st.tsr\"",
         "1:9: module name would not be a valid identifier\n  hint: you can rename the import with `as`\n", "", "", ""},
        {"#let p = \"m.tsr\"\n#import p",
         "2:9: dynamic import requires an explicit name\n  hint: you can name the import with `as`\n", "", "", ""},
        {"#import \"missing.tsr\"", "1:9: file not found (searched at /missing.tsr)\n", "", "", ""},
        {"#import \"@ns\"", "1:9: package specification is missing name\n", "", "", ""},
        {"#import \"@preview/pkg:1.0.0\"",
         "1:9: package not found (searched for @preview/pkg:1.0.0)\n", "", "", ""},
        {"#include 1.5", "1:10: expected path or module, found float\n", "", "", ""},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(Import, IncludeGivesTheContent)
{
    auto run = run_files("#include \"chapter.tsr\"", {{"/chapter.tsr", "Chapter text"}});
    // content_repr gives "" after a failure, so a failed run stops here with its error text
    // instead.
    ASSERT_EQ(run->errors_text(), "");
    EXPECT_EQ(run->content_repr(), "[Chapter text]");
}

// Positions in files other than `/main.tsr` carry their path, which is why the error in the second
// half has a prefix and its trace point, in the main file, has none.
TEST(Import, CyclesAreRefusedWhereTheyClose)
{
    auto self = run_files("#import \"main.tsr\"");
    EXPECT_EQ(self->errors_text(), "1:9: cyclic import\n");

    // The error is at B's import of A, traced through A's import of B.
    auto pair = run_files("#import \"cycle-b.tsr\"", {{"/cycle-b.tsr", "#import \"main.tsr\""}});
    EXPECT_EQ(pair->errors_text(), "/cycle-b.tsr:1:9: cyclic import\n  trace: 1:9\n");
}

// No file appears twice in the chain, so the cycle check cannot end it and only the depth limit
// can.
TEST(Import, ALongChainOfFilesEndsWithTheDepthError)
{
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 100; ++i)
        files.emplace_back("/chain" + std::to_string(i) + ".tsr", "#import \"chain" + std::to_string(i + 1) + ".tsr\"");
    // The last import has a file to find, so a missing file cannot be what ends the chain.
    files.emplace_back("/chain100.tsr", "end");
    // run_files takes an initializer_list, which cannot be filled in a loop, so the run is put
    // together by hand here.
    auto run = std::make_unique<EvalRun>();
    run->world.add_file("/main.tsr", "#import \"chain0.tsr\"");
    for (const auto& [path, text] : files)
        run->world.add_file(path, text);
    auto source = run->world.source(file_at("/main.tsr"));
    diag::RecursionTrack route;
    auto result = eval::eval(eval::eval_routines(), run->world, test_library(), run->sink, route, *source);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error()[0].message, "maximum function call depth exceeded");
    // The error arises deep in the chain and gathers trace points on its way out through the
    // imports.
    EXPECT_FALSE(result.error()[0].trace.empty());
}

// A world that serves packages from memory, under "@ns/name:version/path".
class PackageWorld final : public foundations::World {
public:
    // Keys are the text file_id_debug gives for an id: "/main.tsr" for a project file,
    // "@ns/pkg:1.0.0/src/lib.tsr" for one inside a package.
    std::map<std::string, std::string, std::less<>> files;

    // This is the only override; the tests' source() comes from the base class. An id without an
    // entry gives a not-found error that carries the same text it was looked up by.
    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> file(syntax::FileId id) const override
    {
        auto it = files.find(syntax::file_id_debug(id));
        if (it == files.end())
            return std::unexpected(diag::FileError::not_found(syntax::file_id_debug(id)));
        return foundations::Bytes::from_str(foundations::Str(it->second));
    }
};

TEST(Import, PackagesFollowTheirManifest)
{
    // The text ends inside the `[package]` table with a newline, so rows can append further keys
    // such as `compiler` to that table.
    const std::string manifest = "[package]\nname = \"pkg\"\nversion = \"1.0.0\"\nentrypoint = \"src/lib.tsr\"\n";
    struct PackageCase {
        std::string manifest;
        std::string_view error;  // the first error's message, "" for success
    };
    // The current version is 0.14.2, so a `compiler` of "0.14" is met and "0.15" is not. Extra
    // keys and a `[tool.x]` table are accepted. The last row stops at the opening bracket because
    // only the start of a message is compared, which leaves the TOML parser's own wording out of
    // the test.
    const PackageCase cases[] = {
        {manifest, ""},
        {manifest + "compiler = \"99.0\"\n", "package requires Tessary 99.0 or newer (current version is 0.14.2)"},
        {"[package]\nname = \"other\"\nversion = \"1.0.0\"\nentrypoint = \"src/lib.tsr\"\n",
         "package manifest contains mismatched name `other`"},
        {"[package]\nname = \"pkg\"\n", "package manifest is malformed (missing field `version`)"},
        {manifest + "compiler = \"0.14\"\nauthors = [\"A\"]\n[tool.x]\ny = 1\n", ""},
        {manifest + "compiler = \"0.15\"\n", "package requires Tessary 0.15 or newer (current version is 0.14.2)"},
        {"[package]\nname = 5\n", "package manifest is malformed (invalid type: integer `5`, expected a string)"},
        {"[package\n", "package manifest is malformed ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        PackageWorld world;
        // The first statement binds the package under its name and the second takes `f` out of it.
        // `f` is defined in `util.tsr` and only imported by the entrypoint, so this also shows
        // that imported names can be imported onwards, and that "util.tsr" resolves beside
        // `lib.tsr` inside the package.
        world.files["/main.tsr"] = "#import \"@ns/pkg:1.0.0\"\n#import pkg: f";
        world.files["@ns/pkg:1.0.0/tessary.toml"] = c.manifest;
        world.files["@ns/pkg:1.0.0/src/lib.tsr"] = "#import \"util.tsr\": f";
        world.files["@ns/pkg:1.0.0/src/util.tsr"] = "#let f = 8";
        foundations::Sink sink;
        diag::RecursionTrack route;
        auto source = world.source(file_at("/main.tsr"));
        auto result = eval::eval(eval::eval_routines(), world, test_library(), sink, route, *source);
        if (c.error.empty()) {
            // A failed ASSERT returns from the whole test, so the rows after it do not run.
            ASSERT_TRUE(result) << result.error()[0].message.view();
            EXPECT_EQ(foundations::value_repr(result->scope().get("pkg")->value), "<module pkg>");
            EXPECT_EQ(foundations::value_repr(result->scope().get("f")->value), "8");
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error()[0].message.view().starts_with(c.error)) << result.error()[0].message.view();
    }
}

// A link that leads out of the project folder: the world refuses it, and the message
// carries both hints about the project root.
TEST(Import, ASymlinkOutOfTheRootIsDenied)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders;
    // the remove_all clears what an earlier process with the same id may have left.
    const fs::path base = fs::temp_directory_path() / ("eval-import-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root");
    fs::create_directories(base / "outside");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the world reads the file.
    std::ofstream(base / "outside" / "secret.tsr") << "#let secret = 1";
    std::ofstream(base / "root" / "main.tsr") << "#import \"link.tsr\"";
    fs::create_symlink(base / "outside" / "secret.tsr", base / "root" / "link.tsr");

    loading::FolderWorld world(base / "root");
    foundations::Sink sink;
    diag::RecursionTrack route;
    auto source = world.source(file_at("/main.tsr"));
    // The main file has to load through the same root, so that the denial below can only come from
    // the link.
    ASSERT_TRUE(source);
    auto result = eval::eval(eval::eval_routines(), world, test_library(), sink, route, *source);
    // The folder goes before the checks, because a failing ASSERT returns at once and would leave
    // it on disk. The result already holds everything they read.
    fs::remove_all(base);
    ASSERT_FALSE(result);
    ASSERT_EQ(result.error().size(), 1u);
    const auto& error = result.error()[0];
    EXPECT_EQ(error.message, "failed to load file (access denied)");
    ASSERT_EQ(error.hints.size(), 2u);
    EXPECT_EQ(error.hints[0], "cannot read file outside of project root");
    EXPECT_EQ(error.hints[1], "you can adjust the project root with the --root argument");
}

} // namespace
