// folvane-cli's batch mode: one call a line, answered as separate calls answer them.
#include "cli_run.hpp"
#include "platform/sql/testing/sqlite3_process.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::sql::testing::TempDir;
using folvane::testing::run_cli;

} // namespace

// Makes the same calls twice over, one process per call and then as one batch, and compares exit
// code, output and errors as whole texts. The separate calls serve as the reference, so they run
// first.
TEST(CliBatch, AnswersAsSeparateCallsAndStopsAtTheFirstFailure)
{
    // A bare member without braces, so it can be spliced into each argument object. The fixed time
    // keeps answers that carry it equal between the runs.
    const std::string now = R"("now":"2026-01-02T03:04:05.678Z")";
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"create_book", R"({"id":"b","title":"Tab\tand \"quote\"","author":"A",)" + now + R"(,"coverColor":"#fff"})"},
        {"add_node", R"({"id":"p","nodeType":"part","title":"P","position":0,"bookId":"b",)" + now + "}"},
        {"add_node", R"({"id":"c","nodeType":"chapter","title":"C","parentId":"p","position":0,"bookId":"b",)" + now
                         + "}"},
        {"add_node", R"({"id":"s","nodeType":"section","title":"S","parentId":"c","position":0,"bookId":"b",)" + now
                         + "}"},
        {"save_content", R"({"nodeId":"s","content":"<p>caf\u00e9 \u2028 words</p>","wordCount":3,)" + now
                             + R"(,"today":"2026-01-02"})"},
        {"get_content", R"({"nodeId":"s"})"},
        {"get_nodes", R"({"bookId":"b"})"},
        {"get_books", ""},
        {"search_book", R"({"bookId":"b","query":"caf"})"},
        {"add_node", R"({"id":"x","nodeType":"section","title":"X","position":0,"bookId":"b",)" + now + "}"},
        {"get_book_word_count", R"({"bookId":"b"})"}, // after the failure: never run
    };
    TempDir batch_dir, separate_dir, scratch;
    const auto batch_file = scratch / "calls.txt";
    {
        std::ofstream file(batch_file, std::ios::binary);
        file << "\n"; // blank lines are passed over
        // Lines end in "\r\n", so the reader has to drop the "\r": get_books has no tab or
        // arguments, and a kept "\r" would become part of its name.
        for (const auto& [command, args] : calls)
            file << command << (args.empty() ? "" : "\t" + args) << "\r\n";
    }
    const auto none = scratch / "none";
    std::ofstream(none).close();

    std::string separate_out;
    std::string separate_err;
    int separate_code = 0;
    // All the calls share separate_dir, so each one finds what the earlier ones stored.
    for (const auto& [command, args] : calls) {
        std::vector<std::string> argv = {"--data-dir", separate_dir.path().string(), command};
        if (!args.empty())
            argv.push_back(args);
        const auto one = run_cli(argv, none, scratch);
        separate_out += one.out;
        separate_err += one.err;
        separate_code = one.code;
        // Stopping here keeps the eleventh call's answer out of the reference, as a batch that
        // stops at its first failure never prints it.
        if (one.code != 0)
            break;
    }
    ASSERT_EQ(separate_code, 1) << separate_err;
    EXPECT_EQ(separate_err, "Invalid hierarchy: a section cannot be placed here\n");

    // Each source gets a fresh folder, since create_book would otherwise meet the book "b" of the
    // pass before. batch_file is handed to run_cli both times, but only "-" needs it there.
    for (const auto& source : {batch_file.string(), std::string("-")}) {
        SCOPED_TRACE(source);
        TempDir fresh;
        const auto batch = run_cli({"--data-dir", fresh.path().string(), "--batch", source}, batch_file, scratch);
        EXPECT_EQ(batch.code, 1);
        EXPECT_EQ(batch.out, separate_out);
        EXPECT_EQ(batch.err, separate_err);
    }
    // Equal outputs could still be wrong in the same way, so the title is also looked for with its
    // escapes intact.
    EXPECT_NE(separate_out.find(R"("title":"Tab\tand \"quote\"")"), std::string::npos) << separate_out;

    // A bad line fails when its turn comes, after the calls before it ran, and is named
    // by its number among all the lines, blank ones too.
    const struct {
        const char* lines;
        const char* out;
        const char* err;
    } bad_batches[] = {
        {"get_nodes\t{not json\n", "", "line 1: the arguments must be one JSON object\n"},
        {"is_db_ready\n\n \t\nget_nodes\t{not json\n", "true\n", "line 4: the arguments must be one JSON object\n"},
    };
    for (const auto& bad_batch : bad_batches) {
        SCOPED_TRACE(bad_batch.lines);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // run_cli starts; opening it also empties the file of the batch before.
        std::ofstream(scratch / "bad.txt") << bad_batch.lines;
        const auto bad = run_cli({"--data-dir", batch_dir.path().string(), "--batch", (scratch / "bad.txt").string()},
                                 none, scratch);
        EXPECT_EQ(bad.code, 1);
        EXPECT_EQ(bad.out, bad_batch.out);
        EXPECT_EQ(bad.err, bad_batch.err);
    }
}

// However a run ends (its calls done, a call that fails, a batch line that does not
// read), it closes the database: the write-ahead log is folded back and removed, so the
// next start does not read it again, and what the calls saved is in the database file.
TEST(CliBatch, EveryRunEndsWithTheDatabaseClosedAndItsSavesInTheFile)
{
    TempDir data, scratch;
    const auto db = data / "folvane.db";
    const std::string now = R"("now":"2026-01-02T03:04:05.678Z")";
    const auto none = scratch / "none";
    std::ofstream(none).close();
    // The runs build on each other in one folder: the first makes book "b", the second adds node
    // "s" before its last command fails, and the third saves text into "s", which works only if
    // the failing run kept its node.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int code;
    } runs[] = {
        {"a fresh folder", {"create_book", R"({"id":"b","title":"B","author":"A",)" + now + R"(,"coverColor":"#fff"})"}, 0},
        {"a failing call", {"add_node", R"({"id":"s","nodeType":"chapter","title":"S","position":0,"bookId":"b",)" + now
                                             + "}",
                            "get_content", R"({"nodeId":"s"})", "no_such_command"}, 1},
        {"a save", {"save_content", R"({"nodeId":"s","content":"<p>kept</p>","wordCount":1,)" + now
                                        + R"(,"today":"2026-01-02"})"}, 0},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::string> argv = {"--data-dir", data.path().string()};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        EXPECT_EQ(run_cli(argv, none, scratch).code, run.code);
        EXPECT_FALSE(std::filesystem::exists(data / "folvane.db-wal"));
    }
    std::ofstream(scratch / "bad.txt") << "is_db_ready\nget_content\t{oops\n";
    EXPECT_EQ(run_cli({"--data-dir", data.path().string(), "--batch", (scratch / "bad.txt").string()}, none, scratch)
                  .code,
              1);
    EXPECT_FALSE(std::filesystem::exists(data / "folvane.db-wal"));
    // With the -wal file already shown to be gone, the text can come only from the database file
    // itself.
    EXPECT_EQ(platform::sql::testing::run_sqlite3(db, {"SELECT content FROM contents WHERE node_id = 's'"}),
              "<p>kept</p>\n");
}
