/*
 * Checks that paths are brought to one normal form and that a path paired with an optional package
 * maps to a stable file id and back. The first tests work on ProjectPath values alone; the later
 * ones feed such paths to an interner, either a local FileInterner or the one shared by the whole
 * process. Since the shared one keeps what earlier tests put in, exact id numbers are checked on
 * local tables, while ids from the shared one are compared with each other. Joins and span lookups
 * end in the same interning step, so they can fail with a PathError.
 */
#include "tessary/syntax/file_interner.hpp"
#include "tessary/syntax/project_path.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessary::syntax;

namespace {

// Interns into the process-wide table, so the number behind the result depends on what ran
// earlier. EXPECT_TRUE is used because the fatal ASSERT macros need a function that returns void.
FileId intern(std::string_view path, std::optional<PackageRef> package = std::nullopt)
{
    auto id = file_id_intern(std::move(package), ProjectPath::make(path));
    EXPECT_TRUE(id.has_value()) << path;
    return *id;
}

PackageRef package(std::string name)
{
    return PackageRef{"ns", std::move(name), PackageVersion{1, 0, 0}};
}

} // namespace

// A ".." cancels the component before it and is kept when there is none left. In "a/../../x" the
// first ".." removes "a" and the second stays, which gives "/../x". Keeping it lets later code see
// that the path climbs above the root.
TEST(ProjectPath, Normalisation)
{
    struct Case {
        const char* input;
        const char* normal;
    };
    const Case cases[] = {
        {"", "/"},
        {"/", "/"},
        {"x", "/x"},
        {"/x", "/x"},
        {"a/./b/../c", "/a/c"},
        {"a//b///c/", "/a/b/c"},
        {"../x", "/../x"},
        {"a/../../x", "/../x"},
        {"../../x/..", "/../.."},
        {"./.", "/"},
        {"a/b/..", "/a"},
        {"C:/x", "/C:/x"},  // no drive prefixes on this platform
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ProjectPath::make(c.input).text(), c.normal);
    }
}

// A relative path is resolved against the directory of the base, so the last component of the base
// is dropped first. For "a/b/c.tsr" and "../../../../x", two of the four ".." use up "a/b" and two
// remain. A path with a leading slash replaces the base altogether.
TEST(ProjectPath, Joining)
{
    struct Case {
        const char* base;
        const char* path;
        const char* joined;
    };
    const Case cases[] = {
        {"chapters/one.tsr", "img/a.png", "/chapters/img/a.png"},
        {"a/b.tsr", "../c.png", "/c.png"},
        {"a/b.tsr", "/d.png", "/d.png"},
        {"b.tsr", "../x", "/../x"},
        {"b.tsr", "x/./y", "/x/y"},
        {"", "x", "/x"},
        {"", "../x", "/../x"},
        {"a/b/c.tsr", "../../../../x", "/../../x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.path);
        EXPECT_EQ(project_path_join(ProjectPath::make(c.base), c.path).text(), c.joined);
    }
}

// Only what follows the last dot of the last component is replaced, so "a.b.c" with "d" becomes
// "/a.b.d". A leading dot belongs to the name, an empty extension removes the old one with its
// dot, and the root or a final ".." stays as it is.
TEST(ProjectPath, ExtensionsRootlessAndEscape)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    const Case cases[] = {
        {"main", "tsr", "/main.tsr"},
        {"a.b.c", "d", "/a.b.d"},
        {".hidden", "x", "/.hidden.x"},
        {"dir/file.txt", "", "/dir/file"},
        {"", "tsr", "/"},
        {"../..", "tsr", "/../.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ProjectPath::make(c.path).with_extension(c.extension).text(), c.result);
    }
    EXPECT_EQ(ProjectPath::make("a/b").rootless(), "a/b");
    EXPECT_EQ(ProjectPath().rootless(), "");
    EXPECT_EQ(project_path_rootless("a/b"), "a/b");
    EXPECT_EQ(project_path_rootless("/a/b"), "a/b");
    // The answer depends on the normal form: "a/../x" is "/x" and stays inside, while "..x" is an
    // ordinary name that merely begins with dots.
    EXPECT_TRUE(ProjectPath::make("../x").escapes_root());
    EXPECT_TRUE(ProjectPath::make("..").escapes_root());
    EXPECT_FALSE(ProjectPath::make("..x/y").escapes_root());
    EXPECT_FALSE(ProjectPath::make("a/../x").escapes_root());
}

// A table of its own numbers from 1, whatever the process interned before.
TEST(FileId, IdsAreDenseInFirstInternOrder)
{
    FileInterner table;
    auto take = [&](std::string_view path, std::optional<PackageRef> package = std::nullopt) {
        auto id = table.intern(std::move(package), ProjectPath::make(path));
        EXPECT_TRUE(id.has_value()) << path;
        return *id;
    };
    auto main = take("main.tsr");
    EXPECT_EQ(main.raw(), 1);
    // Asking again for a known pair uses up no number, which is why the two new pairs below get
    // exactly 2 and 3.
    EXPECT_EQ(take("/main.tsr"), main) << "the same pair gives the same id";
    auto in_package = take("main.tsr", package("pkg"));
    EXPECT_EQ(in_package.raw(), 2);
    EXPECT_EQ(take("other.tsr").raw(), 3);
    EXPECT_EQ(table.entry(in_package).path.text(), "/main.tsr");
    ASSERT_TRUE(table.entry(in_package).package);
    EXPECT_EQ(*table.entry(in_package).package, package("pkg"));
    EXPECT_FALSE(table.entry(main).package);
}

TEST(FileId, TheProcessInternerResolvesItsIds)
{
    auto main = intern("main.tsr");
    EXPECT_EQ(intern("/main.tsr"), main);
    auto in_package = intern("main.tsr", package("pkg"));
    EXPECT_NE(in_package, main);
    EXPECT_EQ(file_id_path(in_package).text(), "/main.tsr");
    // The package comes back as a pointer that is null for a project file, so this fatal check
    // must precede the dereference below.
    ASSERT_NE(file_id_package(in_package), nullptr);
    EXPECT_EQ(*file_id_package(in_package), package("pkg"));
    EXPECT_EQ(file_id_package(main), nullptr);
    EXPECT_EQ(file_id_debug(in_package), "@ns/pkg:1.0.0/main.tsr");
    EXPECT_EQ(file_id_debug(main), "/main.tsr");
}

TEST(FileId, JoinKeepsThePackage)
{
    auto base = intern("a/b.tsr", package("pkg"));
    auto joined = file_id_join(base, "../c.png");
    ASSERT_TRUE(joined);
    EXPECT_EQ(file_id_path(*joined).text(), "/c.png");
    EXPECT_EQ(*file_id_package(*joined), package("pkg"));
    auto with_ext = file_id_with_extension(*joined, "svg");
    ASSERT_TRUE(with_ext);
    EXPECT_EQ(file_id_debug(*with_ext), "@ns/pkg:1.0.0/c.svg");

    // The number 5 is arbitrary here; the span serves to carry the file id of the base. The
    // leading slash in "/d.png" then means the root of that file's package, not of the project.
    auto span = Span::from_number(base, 5);
    ASSERT_TRUE(span);
    auto resolved = span_resolve_path(*span, "/d.png");
    ASSERT_TRUE(resolved);
    EXPECT_EQ(file_id_debug(*resolved), "@ns/pkg:1.0.0/d.png");
}

TEST(FileId, PathsAboveTheRootAreRefused)
{
    // The base lies directly in the root, so a single ".." left after normalising already climbs
    // out; "a/../../x" is refused as "/../x".
    auto base = intern("b.tsr");
    for (const char* path : {"../x", "a/../../x", ".."}) {
        SCOPED_TRACE(path);
        auto joined = file_id_join(base, path);
        ASSERT_FALSE(joined);
        EXPECT_EQ(joined.error().kind(), PathError::Kind::AccessDenied);
        EXPECT_EQ(joined.error().message(), "failed to load file (access denied)");
        EXPECT_EQ(joined.error().hints(),
                  (std::vector<std::string>{"cannot read file outside of project root",
                                            "you can adjust the project root with the --root argument"}));
    }
    // The interner refuses such a path by itself, without a join before it.
    auto direct = file_id_intern(std::nullopt, ProjectPath::make("../secret"));
    ASSERT_FALSE(direct);
    EXPECT_EQ(direct.error().kind(), PathError::Kind::AccessDenied);
    // A ".." that stays inside the root is fine.
    EXPECT_TRUE(file_id_join(intern("a/b.tsr"), "../c.tsr"));
}

TEST(FileId, ResolvingFromADetachedSpanHasNoFileSystem)
{
    // A detached span names no file, so there is no directory to resolve even a plain "a.png"
    // against.
    auto resolved = span_resolve_path(Span::detached(), "a.png");
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error().message(), "cannot access file system from here");
    EXPECT_TRUE(resolved.error().hints().empty());
}

TEST(FileId, RunningOutOfIdsIsAnError)
{
    // A local table is filled to its limit, so the process-wide one keeps its free ids for other
    // tests.
    FileInterner table;
    for (std::uint32_t i = 0; i < max_file_ids; ++i)
        ASSERT_TRUE(table.intern(std::nullopt, ProjectPath::make("f" + std::to_string(i))));
    auto extra = table.intern(std::nullopt, ProjectPath::make("one-too-many"));
    ASSERT_FALSE(extra);
    EXPECT_EQ(extra.error().message(), "out of file ids");
    // Known pairs still resolve to their ids.
    auto known = table.intern(std::nullopt, ProjectPath::make("f0"));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->raw(), 1);
}
