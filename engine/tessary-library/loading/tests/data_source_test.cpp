// data_source_test.cpp - loading paths and bytes, the worlds, and where data errors land.
#include "tessary/loading/data_error.hpp"
#include "tessary/loading/data_functions.hpp"
#include "tessary/loading/derived.hpp"
#include "tessary/loading/folder_world.hpp"
#include "tessary/loading/memory_world.hpp"

#include "loading_call.hpp"

#include <filesystem>
#include <fstream>

namespace tessary::loading {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Both hints are expected, in this order, when a path leaves the project root; the other path
// failures in the table carry none.
constexpr std::string_view root_hint = "cannot read file outside of project root";
constexpr std::string_view flag_hint = "you can adjust the project root with the --root argument";

TEST(DataSourceTest, BytesPassThroughSharedWithoutFile)
{
    // This context gets no world, so the test also shows that loading bytes does not need one.
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext engine{sink, route};
    // A text too long to be stored inline lives in a shared record, which lets same_record tell
    // sharing from copying.
    Bytes bytes = Bytes::from_str(Str("some data that is longer than inline"));
    auto loaded = data_source_load(engine, DataSource{bytes}, syntax::Span::detached());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->file.has_value());
    EXPECT_TRUE(loaded->bytes.same_record(bytes));
}

TEST(DataSourceTest, PathFailuresAreOneErrorAtTheArgument)
{
    // The three paths fail for different reasons, but each must give exactly one error whose span
    // is the path argument.
    MemoryWorld world;
    world.add_file("/data/a.txt", "hello");
    world.add_directory("/data");
    struct Case {
        std::string path;
        std::string message;
        bool hints;
    };
    // "../secret.txt" climbs above the root, "data" exists as a directory, and "nope.txt" is
    // looked up from the root, which is why its message shows "/nope.txt".
    const Case cases[] = {
        {"../secret.txt", "failed to load file (access denied)", true},
        {"data", "failed to load file (is a directory)", false},
        {"nope.txt", "file not found (searched at /nope.txt)", false},
    };
    for (const Case& c : cases) {
        auto result = Call().pos(Value(Str(c.path))).in(world).run(read_function);
        ASSERT_FALSE(result.has_value()) << c.path;
        // An ASSERT, because the next line indexes the list and must not run on an empty one.
        ASSERT_EQ(result.error().size(), 1u);
        const auto& d = result.error()[0];
        EXPECT_EQ(d.message.view(), c.message);
        EXPECT_EQ(d.span, arg_span(0));
        if (c.hints) {
            ASSERT_EQ(d.hints.size(), 2u);
            EXPECT_EQ(d.hints[0].view(), root_hint);
            EXPECT_EQ(d.hints[1].view(), flag_hint);
        } else {
            EXPECT_TRUE(d.hints.empty());
        }
    }
    // The same world serves a good path, so the failures above come from the paths and not from
    // the setup.
    EXPECT_EQ(outcome(Call().pos(Value(Str("data/a.txt"))).in(world).run(read_function)), "ok: \"hello\"");
}

TEST(DataSourceTest, DetachedSpanCannotReachFiles)
{
    foundations::Sink sink;
    diag::RecursionTrack route;
    MemoryWorld world;
    // The context does have a world here. The load fails because the detached span belongs to no
    // file, which leaves nothing to resolve the path against.
    foundations::EngineContext engine{sink, route, &world};
    auto loaded = data_source_load(engine, DataSource{Str("a.txt")}, syntax::Span::detached());
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error()[0].message.view(), "cannot access file system from here");
    EXPECT_TRUE(loaded.error()[0].hints.empty());
}

// Builds a real folder tree for each test: "project" is used as the root, "outside" lies next to
// it, and two symbolic links inside the root lead out of it, one to a file and one to a directory.
class FolderWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process share the path, so the tree is removed before it is built, which also clears
        // what an aborted run left behind.
        base = fs::temp_directory_path() / ("folder-world-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "project" / "sub");
        fs::create_directories(base / "outside");
        write(base / "project" / "a.txt", "inside");
        write(base / "project" / "big.txt", std::string(64, 'x'));
        write(base / "outside" / "secret.txt", "secret");
        fs::create_symlink(base / "outside" / "secret.txt", base / "project" / "link.txt");
        fs::create_directory_symlink(base / "outside", base / "project" / "out");
    }
    void TearDown() override { fs::remove_all(base); }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a test reads it.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    // Goes through the script-level read function instead of asking the world directly, so the
    // expected texts are the messages a script would see.
    std::string read(const FolderWorld& world, std::string_view path)
    {
        return outcome(Call().pos(Value(Str(path))).in(world).run(read_function));
    }

    fs::path base;
};

TEST_F(FolderWorldTest, ReadsConfinedToTheRoot)
{
    // The second argument is the size limit in bytes. "inside" has 6 and passes, big.txt has 64
    // and is refused.
    FolderWorld world(base / "project", 32);
    EXPECT_EQ(read(world, "a.txt"), "ok: \"inside\"");
    // A ".." is accepted as long as the resolved path stays within the root.
    EXPECT_EQ(read(world, "sub/../a.txt"), "ok: \"inside\"");
    EXPECT_EQ(read(world, "../outside/secret.txt"), "error: failed to load file (access denied)");
    // The path text stays inside the root here; it is the link target that lies outside. The check
    // therefore has to follow links, for a linked file and for a file below a linked directory.
    EXPECT_EQ(read(world, "link.txt"), "error: failed to load file (access denied)");
    EXPECT_EQ(read(world, "out/secret.txt"), "error: failed to load file (access denied)");
    EXPECT_EQ(read(world, "sub"), "error: failed to load file (is a directory)");
    EXPECT_EQ(read(world, "big.txt"), "error: failed to load file (file is larger than the size limit)");
    // The temporary directory may itself be reached through a link, while the message shows the
    // resolved path, so the expected path is resolved in the same way.
    std::string missing = (fs::weakly_canonical(base / "project") / "none.txt").string();
    EXPECT_EQ(read(world, "none.txt"), "error: file not found (searched at " + missing + ")");
}

// The placing rules, one row per case of the rule table.
// Lines count line feeds, columns count characters; an offset a reader cannot have made
// (past the end, inside a character) is placed at the nearest character start before it.
TEST(LineColOfOffsetTest, CountsLineFeedsAndCharacters)
{
    struct Case {
        std::string_view text;
        std::size_t offset;
        LineCol expected;
    };
    // Lines and columns both start at 0. In "ab\ncd", offset 4 has one line feed before it and one
    // character, c, after that feed, which gives {1, 1}.
    const Case cases[] = {
        {"ab\ncd", 0, {0, 0}},
        {"ab\ncd", 3, {1, 0}},
        {"ab\ncd", 4, {1, 1}},
        {"\xC3\xA9\n\xC3\xBC", 5, {1, 1}},  // é, line feed, ü: ü is two bytes, one column
        {"a\r\nb", 3, {1, 0}},                // only the line feed starts a line
        {"ab\ncd", 99, {1, 2}},                // past the end: the end
        {"x\xC3\xA9", 2, {0, 1}},              // inside é: the start of é
        {"\xF0\x9F\x98\x80!", 3, {0, 0}},      // inside a four-byte character
        {"", 0, {0, 0}},
        {"\xA9x", 0, {0, 0}},                    // a stray continuation byte at the start
    };
    for (const Case& c : cases)
        EXPECT_EQ(line_col_of_offset(c.text, c.offset), c.expected) << c.text << " @" << c.offset;
}

TEST(ReportDataErrorTest, PlacesErrorsInsideFilesOrAddsSuffixes)
{
    // The file belongs to no package, so an error in it can be placed inside the file; the package
    // case is tested further below.
    syntax::FileId file = *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/data/b.json"));
    Bytes text = Bytes::from_str(Str("line one\nline two\nline héé three\n"));
    LoadedData from_file{arg_span(0), file, text};
    LoadedData from_bytes{arg_span(0), std::nullopt, text};
    DataError at_lc = DataError::make(DataErrorPos::at_line_col(2, 7), "failed to parse JSON", "oops");

    auto in_file = report_data_error(from_file, at_lc);
    // Line 2 starts at byte 18; "line hé" is 7 characters but 8 bytes.
    EXPECT_EQ(in_file[0].span, syntax::Span::from_range(file, 26, 26));
    EXPECT_EQ(in_file[0].message.view(), "failed to parse JSON (oops)");

    // Raw bytes have no file for a span to point into. The span falls back to the argument and the
    // position moves into the message.
    auto as_bytes = report_data_error(from_bytes, at_lc);
    EXPECT_EQ(as_bytes[0].span, arg_span(0));
    EXPECT_EQ(as_bytes[0].message.view(), "failed to parse JSON (oops at 3:8)");

    DataError missing_line = DataError::make(DataErrorPos::at_line_col(9, 0), "failed to parse JSON", "oops");
    auto whole = report_data_error(from_file, missing_line);
    EXPECT_EQ(whole[0].span, syntax::Span::from_range(file, 0, text.size()));
    EXPECT_EQ(whole[0].message.view(), "failed to parse JSON (oops at 10:1)");

    // Byte 23 is the "h" of the third line, which starts at byte 18. Five characters stand before
    // it, giving column 6 when counted from one.
    DataError at_range = DataError::make(DataErrorPos::at_range(23, 24), "failed to parse TOML", "bad");
    EXPECT_EQ(report_data_error(from_file, at_range)[0].span, syntax::Span::from_range(file, 23, 24));
    EXPECT_EQ(report_data_error(from_bytes, at_range)[0].message.view(), "failed to parse TOML (bad at 3:6)");

    // Without any position, the file case marks the whole file and neither message gets a suffix.
    DataError nowhere = DataError::make(DataErrorPos::none(), "failed to parse TOML", "bad");
    EXPECT_EQ(report_data_error(from_file, nowhere)[0].span, syntax::Span::from_range(file, 0, text.size()));
    EXPECT_EQ(report_data_error(from_bytes, nowhere)[0].message.view(), "failed to parse TOML (bad)");
}

TEST(ReportDataErrorTest, InvalidUtf8NamesTheFileOrThePosition)
{
    MemoryWorld world;
    // 0xFF cannot occur in UTF-8. As the file is not valid text, the error stays at the argument
    // and the message names file, line and column; three characters stand before the byte, hence
    // 1:4.
    const std::uint8_t raw[] = {'a', 'b', 'c', 0xFF, 'd', '\n'};
    world.add_file("/a.txt", Bytes::copy_of(raw));
    auto result = Call().pos(Value(Str("a.txt"))).in(world).run(read_function);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error()[0].span, arg_span(0));
    EXPECT_EQ(result.error()[0].message.view(), "failed to convert to string (file is not valid utf-8 in a.txt:1:4)");

    // The second line starts at offset 2, and the range below starts at offset 4. Before it stand
    // the lone 0xC3 and the y, two characters, so the column is 3.
    const std::uint8_t two_lines[] = {'x', '\n', 0xC3, 'y', 0xFF};
    LoadedData data{arg_span(0), std::nullopt, Bytes::copy_of(two_lines)};
    DataError error = DataError::make(DataErrorPos::at_range(4, 5), "failed to parse CSV", "bad");
    // The invalid byte before the position counts as one character.
    EXPECT_EQ(report_data_error(data, error)[0].message.view(), "failed to parse CSV (bad at 2:3)");
    EXPECT_EQ(report_data_error(data, DataError::make(DataErrorPos::none(), "failed to parse CSV", "bad"))[0]
                  .message.view(),
              "failed to parse CSV (bad)");

    // A file of a package is named by the package and its path there.
    syntax::PackageRef package{"preview", "tables", {1, 2, 0}};
    syntax::FileId in_package = *syntax::file_id_intern(package, syntax::ProjectPath::make("/data/t.csv"));
    LoadedData packaged{arg_span(0), in_package, Bytes::copy_of(two_lines)};
    EXPECT_EQ(report_data_error(packaged, error)[0].message.view(),
              "failed to parse CSV (bad in @preview/tables:1.2.0/data/t.csv:2:3)");
    EXPECT_EQ(report_data_error(packaged, error)[0].span, arg_span(0));
}

TEST(ReadTest, TextOrBytes)
{
    MemoryWorld world;
    world.add_file("/h.txt", "h\xc3\xa9llo");
    EXPECT_EQ(outcome(Call().pos(Value(Str("h.txt"))).in(world).run(read_function)), "ok: \"h\xc3\xa9llo\"");
    // Passing none as the encoding returns the raw bytes; leaving the argument out, as above,
    // decodes to a string.
    auto raw = Call().pos(Value(Str("h.txt"))).named("encoding", Value()).in(world).run(read_function);
    ASSERT_TRUE(raw.has_value());
    // Six bytes for five characters, as é takes two bytes in UTF-8.
    EXPECT_EQ(raw->as_bytes().size(), 6u);
    EXPECT_EQ(outcome(Call().pos(Value(Str("h.txt"))).named("encoding", Value(Str("latin1"))).in(world).run(read_function)),
              "error: expected \"utf8\" or none");
    EXPECT_EQ(outcome(Call().in(world).run(read_function)), "error: missing argument: path");
}

TEST(Derived, ScriptsSeeOnlyTheSources)
{
    // The loaded data stands for what a field derives from its sources.
    Derived<std::vector<int>> field{
        {{DataSource{foundations::Str("a.sublime-syntax")}, DataSource{foundations::Bytes::from_str(foundations::Str("data"))}}},
        {1, 2, 3}};
    // The conversion takes the field by move, so it is not used afterwards. The result lists the
    // two sources, and the derived numbers 1, 2, 3 do not show up in it.
    foundations::Value shown = derived_into_value(std::move(field));
    ASSERT_TRUE(shown.is(foundations::ValueKind::Array));
    EXPECT_EQ(foundations::value_repr(shown), "(\"a.sublime-syntax\", bytes(4))");
}

} // namespace
} // namespace tessary::loading
