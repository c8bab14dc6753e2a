// Confirming a preview into a new book: the rows written, read back with sqlite3, and
// the failures that leave nothing behind.
#include "import_app.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace folvane::commands::import {
namespace {

using namespace import::testing;

// The book's outline, depth first: "depth|type|title|position|words" with the words of
// the content row, or NULL when the node has none.
std::string stored_outline(ImportApp& s, const std::string& book)
{
    return s.sqlite("WITH RECURSIVE walk(id, depth, path) AS ("
                    " SELECT id, 0, printf('%06d', position) FROM nodes WHERE book_id = '" + book
                    + "' AND parent_id IS NULL"
                    " UNION ALL SELECT n.id, w.depth + 1, w.path || '.' || printf('%06d', n.position)"
                    " FROM nodes n JOIN walk w ON n.parent_id = w.id)"
                    " SELECT w.depth, n.type, n.title, n.position, c.word_count FROM walk w JOIN nodes n ON n.id = w.id"
                    " LEFT JOIN contents c ON c.node_id = n.id ORDER BY w.path");
}

std::string row_counts(ImportApp& s)
{
    return s.sqlite("SELECT (SELECT COUNT(*) FROM books), (SELECT COUNT(*) FROM nodes), (SELECT COUNT(*) FROM contents)");
}

Json preview_of(ImportApp& s, UserFiles& files, const std::string& name, const std::string& text)
{
    return s.call("preview_import", {{"filePath", files.put(name, text).string()}});
}

constexpr const char* saga = "Prologue words.\n"
                             "# Saga\n"
                             "## Part One\n"
                             "### Chapter A\n"
                             "Text of *A*.\n"
                             "#### Scene a1\n"
                             "- one\n- two\n"
                             "#### Scene a2\n"
                             "### Chapter B\n"
                             "## Part Two\n"
                             "#### Scene b1\n"
                             "> quoted\n";

TEST(ConfirmImport, WritesTheBookItsNodesDepthFirstAndTheirContents)
{
    ImportApp s;
    UserFiles files;
    const auto preview = preview_of(s, files, "saga.md", saga);
    ASSERT_EQ(preview["title"], "Saga");
    const auto result = s.call("confirm_import", {{"preview", preview}, {"title", "Saga"}, {"author", ""}});
    const std::string book = result["book_id"].get<std::string>();
    EXPECT_EQ(result.dump(), R"({"book_id":")" + book + R"(","title":"Saga"})");
    EXPECT_TRUE(std::regex_match(book, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));

    EXPECT_EQ(stored_outline(s, book), "0|section|Section|0|2\n"
                                       "0|part|Part One|1|NULL\n"
                                       "1|chapter|Chapter A|0|3\n"
                                       "2|section|Scene a1|0|4\n"
                                       "2|section|Scene a2|1|NULL\n"
                                       "1|chapter|Chapter B|1|NULL\n"
                                       "0|part|Part Two|2|NULL\n"
                                       "1|section|Scene b1|0|2\n");
    EXPECT_EQ(s.sqlite("SELECT c.content FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.book_id = '" + book
                       + "' ORDER BY n.title"),
              "<p>Text of <em>A</em>.</p>\n<ul><li>one</li><li>two</li></ul>\n<blockquote>quoted </blockquote>\n"
              "<p>Prologue words.</p>\n");
    EXPECT_EQ(s.sqlite("SELECT title, author, word_goal, daily_word_goal, cover_color, created_at = updated_at FROM books "
                       "WHERE id = '" + book + "'"),
              "Saga||0|0|#c8a96e|1\n");
    EXPECT_EQ(s.sqlite("SELECT master_context FROM books WHERE id = '" + book + "'"),
              "---\n# Saga -- Master Context\n\n## Core Thesis\n[Write your book's central argument here]\n\n"
              "## Key Concepts\n[Define your terminology]\n\n## Tone & Style\n[Describe the writing style]\n\n"
              "## AI Assistant Rules\nChallenge arguments. Find logical gaps.\n"
              "Do NOT agree blindly. Do NOT invent references.\n---\n");
    // One time for every row of the import, as RFC 3339 in UTC.
    const auto times = s.sqlite("SELECT created_at FROM books WHERE id = '" + book + "' UNION SELECT created_at FROM "
                                "nodes WHERE book_id = '" + book + "' UNION SELECT updated_at FROM nodes WHERE "
                                "book_id = '" + book + "' UNION SELECT c.updated_at FROM contents c JOIN nodes n ON "
                                "n.id = c.node_id WHERE n.book_id = '" + book + "'");
    EXPECT_TRUE(std::regex_match(times, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00\n)")))
        << times;
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = '" + book + "' AND (collapsed != 0 OR word_goal != 0)"),
              "0\n");
}

TEST(ConfirmImport, TheTitleArgumentWinsUnlessItIsBlank)
{
    ImportApp s;
    UserFiles files;
    const auto preview = preview_of(s, files, "draft.md", "");
    EXPECT_EQ(preview["structure"], Json::array());
    struct Case {
        const char* title;
        const char* stored;
    } cases[] = {{"  \t", "draft"}, {"Saga ", "Saga "}, {"", "draft"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto result = s.call("confirm_import", {{"preview", preview}, {"title", c.title}, {"author", "Me"}});
        EXPECT_EQ(result["title"], c.stored);
        const std::string book = result["book_id"];
        EXPECT_EQ(s.sqlite("SELECT title || '|' || author FROM books WHERE id = '" + book + "'"),
                  std::string(c.stored) + "|Me\n");
        EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = '" + book + "'"), "0\n");
    }
}


// A file's front block names its author; the author argument wins unless it is blank.
TEST(ConfirmImport, TheFilesAuthorStandsInForABlankOne)
{
    ImportApp s;
    UserFiles files;
    const auto preview = preview_of(s, files, "own.md", "---\ntitle: \"Saga\"\nauthor: \"Ann Lee\"\n---\n\n# Saga\n\n*Ann Lee*\n\n# One\n\nText.\n");
    EXPECT_EQ(preview["title"], "Saga");
    EXPECT_EQ(preview["author"], "Ann Lee");
    for (const auto& [given, stored] : {std::pair{"", "Ann Lee"}, {" ", "Ann Lee"}, {"Me", "Me"}}) {
        SCOPED_TRACE(given);
        const auto result = s.call("confirm_import", {{"preview", preview}, {"title", ""}, {"author", given}});
        EXPECT_EQ(s.sqlite("SELECT title || '|' || author FROM books WHERE id = '" + result["book_id"].get<std::string>()
                           + "'"),
                  std::string("Saga|") + stored + "\n");
    }
}
TEST(ConfirmImport, AFailureLeavesNoRowOfTheBook)
{
    ImportApp s;
    UserFiles files;
    const auto before = row_counts(s);
    auto preview = preview_of(s, files, "saga.md", saga);

    // A level that is no kind of node, deep in the tree, fails before anything is written.
    auto bad = preview;
    bad["structure"][1]["children"][0]["children"][1]["level"] = "scene";
    EXPECT_EQ(s.fail("confirm_import", {{"preview", bad}, {"title", "T"}, {"author", ""}}),
              "Invalid import node level: scene");
    EXPECT_EQ(row_counts(s), before);

    // Previews that preview_import never makes: kinds where add_node would not hang them,
    // counts that are not its outline's, words no section holds.
    const auto node = [](const char* level, Json children = Json::array()) {
        return Json{{"level", level}, {"title", "x"}, {"content", ""}, {"word_count", 0}, {"children", children}};
    };
    Json chain = node("section");
    for (int i = 0; i < 200; ++i) // as deep as the arguments may nest
        chain = node("section", Json::array({chain}));
    const struct {
        const char* name;
        std::function<void(Json&)> forge;
        std::string error;
    } forged[] = {
        {"a part in a chapter", [](Json& p) { p["structure"][1]["children"][0]["children"][0]["level"] = "part"; },
         "Invalid hierarchy: a part cannot be placed here"},
        {"a part in a part", [](Json& p) { p["structure"][1]["children"][0]["level"] = "part"; },
         "Invalid hierarchy: a part cannot be placed here"},
        {"a chapter in a section",
         [&](Json& p) { p["structure"][1]["children"][0]["children"][0]["children"].push_back(node("chapter")); },
         "Invalid hierarchy: a chapter cannot be placed here"},
        {"sections two hundred deep", [&](Json& p) { p["structure"].push_back(chain); },
         "Invalid hierarchy: a section cannot be placed here"},
        {"a count that is not the outline's", [](Json& p) { p["section_count"] = p["section_count"].get<int>() + 1; },
         "Invalid import preview: its counts do not match its outline"},
        {"words no section holds", [](Json& p) { p["structure"][0]["word_count"] = 2'000'000'000; },
         "Invalid word count: 2000000000"},
    };
    for (const auto& c : forged) {
        SCOPED_TRACE(c.name);
        auto forgery = preview;
        c.forge(forgery);
        EXPECT_EQ(s.fail("confirm_import", {{"preview", forgery}, {"title", "T"}, {"author", ""}}), c.error);
        EXPECT_EQ(row_counts(s), before);
    }

    // The database refuses the last row the import writes: the content of the last scene.
    ASSERT_EQ(s.sqlite("CREATE TRIGGER refuse_last BEFORE INSERT ON contents WHEN NEW.content LIKE '%quoted%' "
                       "BEGIN SELECT RAISE(ABORT, 'disk quota exceeded'); END; SELECT 'ok';"),
              "ok\n");
    EXPECT_EQ(s.fail_in_database("confirm_import", {{"preview", preview}, {"title", "T"}, {"author", ""}},
                                 "disk quota exceeded"),
              "Could not import the book because of a database error; the error log has the details");
    EXPECT_EQ(row_counts(s), before);
}

TEST(ConfirmImport, APreviewThatCannotBeReadIsRefusedBeforeTheBody)
{
    ImportApp s;
    Json preview = {{"file_path", "f"}, {"title", "t"}, {"part_count", 0}, {"chapter_count", 0}, {"section_count", 1},
                    {"word_count", 0},
                    {"structure", {{{"level", "section"}, {"title", "s"}, {"content", ""}, {"word_count", 0}}}}};
    EXPECT_EQ(s.fail("confirm_import", {{"preview", preview}, {"title", "t"}, {"author", ""}}),
              "invalid args `preview` for command `confirm_import`: missing field `children`");
    preview["word_count"] = -1;
    EXPECT_EQ(s.fail("confirm_import", {{"preview", preview}, {"title", "t"}, {"author", ""}}),
              "invalid args `preview` for command `confirm_import`: invalid value: integer `-1`, expected u64");
}

TEST(ConfirmImport, WaitsForTheDatabase)
{
    StoreApp s(false, {import::commands()});
    const Json preview = {{"file_path", "f"}, {"title", "t"}, {"part_count", 0}, {"chapter_count", 0},
                          {"section_count", 0}, {"word_count", 0}, {"structure", Json::array()}};
    EXPECT_EQ(s.fail("confirm_import", {{"preview", preview}, {"title", "t"}, {"author", ""}}),
              "database not initialized");
}

} // namespace
} // namespace folvane::commands::import
