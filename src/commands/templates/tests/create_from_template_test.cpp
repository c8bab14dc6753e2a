// Books made from every built-in template: the book row, the outline and the guides.
#include "care_app.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace folvane::commands::templates {
namespace {

using namespace commands::testing;

// One fixed time sent as "now", so the tests can demand exactly this text in the time columns of
// nodes and contents.
constexpr const char* created = "2026-05-06T07:08:09.000Z";

// Both goals are null here, which exercises the case of goals not given; a test that needs goals
// overwrites the two keys.
Json request(const std::string& book, const std::string& template_id)
{
    return {{"bookId", book}, {"title", "From " + template_id}, {"author", "Me"}, {"now", created},
            {"coverColor", "#c8a96e"}, {"wordGoal", nullptr}, {"dailyWordGoal", nullptr},
            {"templateId", template_id}};
}

// The outline as "type|title|position|guide" lines, depth first, as the template gives it.
std::string template_outline(const std::vector<records::TemplateNode>& nodes, int depth = 0)
{
    // Positions are counted anew for each list of siblings, independently of the command, so the
    // comparison also checks its numbering. A part that comes first gives a line such as
    // "0|part|Title|0|NULL", the first field being the depth.
    std::string out;
    std::int64_t position = 0;
    for (const auto& n : nodes) {
        out += std::to_string(depth) + "|" + n.type + "|" + n.title + "|" + std::to_string(position++) + "|"
            + (n.guide ? "<p><em>" + *n.guide + "</em></p>" : "NULL") + "\n";
        // The children follow their parent's line at once, the same order that the path sorting in
        // stored_outline gives.
        out += template_outline(n.children, depth + 1);
    }
    return out;
}

// The same lines read back from the database with sqlite3.
std::string stored_outline(StoreApp& s, const std::string& book)
{
    // The path joins the positions from the top down, padded to six digits so that text order
    // equals number order: "000002" sorts before "000010", while "2" would sort after "10". A
    // parent's path is the beginning of its children's paths and so sorts before them. The LEFT
    // JOIN keeps nodes without a content row, such as parts and chapters.
    return s.sqlite("WITH RECURSIVE walk(id, depth, path) AS ("
                    " SELECT id, 0, printf('%06d', position) FROM nodes WHERE book_id = '" + book
                    + "' AND parent_id IS NULL"
                    " UNION ALL SELECT n.id, w.depth + 1, w.path || '.' || printf('%06d', n.position)"
                    " FROM nodes n JOIN walk w ON n.parent_id = w.id)"
                    " SELECT w.depth, n.type, n.title, n.position, c.content FROM walk w JOIN nodes n ON n.id = w.id"
                    " LEFT JOIN contents c ON c.node_id = n.id ORDER BY w.path");
}

// Each template is turned into a book in the same database, under an id of its own, and the stored
// rows are compared with the template record they came from.
TEST(CreateFromTemplate, EveryBuiltInTemplateBecomesItsBook)
{
    CareApp s;
    const auto all = collect_templates(builtin_template_texts());
    // collect_templates leaves out texts that do not read, so without this count a broken template
    // would merely shorten the loop and go unnoticed.
    ASSERT_EQ(all.size(), 10u);
    for (const auto& t : all) {
        const auto book = "book-" + t.id;
        ASSERT_EQ(s.call("create_book_from_template", request(book, t.id)), nullptr) << t.id;
        EXPECT_EQ(stored_outline(s, book), template_outline(t.structure)) << t.id;
        // The null goals arrive as 0. The command's INSERT does not name book_type, so "novel"
        // comes from the database and is the same for every template, whatever its category.
        EXPECT_EQ(s.sqlite("SELECT word_goal, daily_word_goal, book_type FROM books WHERE id = '" + book + "'"),
                  "0|0|novel\n");
        EXPECT_EQ(s.sqlite("SELECT master_context FROM books WHERE id = '" + book + "'"), t.master_context + "\n");
        // This counts the rows that deviate, so 0 means that every node of the book is as
        // expected. zone and subtype are not named in the INSERT either and must hold the values a
        // plain body node has.
        EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = '" + book + "' AND (collapsed != 0 OR "
                           "word_goal != 0 OR zone != 'body' OR subtype IS NOT NULL OR created_at != '"
                           + created + "' OR updated_at != '" + created + "')"),
                  "0\n");
        // The words of a guide are not counted as the writer's own: the word count stays 0
        // although the content has text.
        EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.book_id = '"
                           + book + "' AND (c.word_count != 0 OR c.updated_at != '" + created + "')"),
                  "0\n");
    }
}

// The goals that are given reach the row, and three failures follow at different stages: at the
// lookup, at the book's row, and in the middle of the outline.
TEST(CreateFromTemplate, GoalsUnknownTemplatesAndFailuresLeaveNoHalfBook)
{
    CareApp s;
    auto with_goals = request("goals", "memoir");
    with_goals["wordGoal"] = 80000;
    with_goals["dailyWordGoal"] = 500;
    s.call("create_book_from_template", with_goals);
    EXPECT_EQ(s.sqlite("SELECT word_goal, daily_word_goal FROM books WHERE id = 'goals'"), "80000|500\n");

    // Ids are compared with their case, so "Memoir" does not find "memoir".
    EXPECT_EQ(s.fail("create_book_from_template", request("x", "Memoir")), "Template 'Memoir' not found");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM books WHERE id = 'x'"), "0\n");

    // The count covers the nodes of all books, because the failing request reuses an id whose book
    // already has nodes of its own.
    const auto nodes_before = s.sqlite("SELECT COUNT(*) FROM nodes");
    EXPECT_FALSE(s.fail("create_book_from_template", request("goals", "memoir")).empty()); // the id is taken
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes"), nodes_before);

    // An outline whose node insert fails part-way leaves nothing behind: a trigger
    // refuses the third section.
    ok(s.pool().execute("CREATE TRIGGER refuse AFTER INSERT ON nodes WHEN "
                        "(SELECT COUNT(*) FROM nodes WHERE book_id = NEW.book_id AND type = 'section') = 3 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // novel_three_act has 11 sections, so the third is reached. By then the book, a part, a
    // chapter and earlier sections have been inserted, and only a rollback of the whole
    // transaction can bring both counts to 0.
    s.fail_in_database("create_book_from_template", request("half", "novel_three_act"), "refused");
    EXPECT_EQ(s.sqlite("SELECT (SELECT COUNT(*) FROM books WHERE id = 'half'), "
                       "(SELECT COUNT(*) FROM nodes WHERE book_id = 'half')"),
              "0|0\n");
}

} // namespace
} // namespace folvane::commands::templates
