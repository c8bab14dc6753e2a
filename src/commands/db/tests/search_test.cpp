#include "store_app.hpp"

using namespace folvane;
using namespace folvane::commands::testing;

namespace {

// The hit ids of one query, in order.
std::vector<std::string> hit_ids(StoreApp& s, const std::string& query, const std::string& book = "b1")
{
    std::vector<std::string> ids;
    for (const auto& hit : s.call("search_book", {{"bookId", book}, {"query", query}}))
        ids.push_back(hit["node_id"]);
    return ids;
}

using Ids = std::vector<std::string>;

} // namespace

TEST(BookSearch, ThePatternEscapesEveryWildcard)
{
    const struct {
        const char* query;
        const char* pattern;
    } cases[] = {
        {"ab", "%ab%"},
        {"50%", "%50\\%%"},
        {"a_b", "%a\\_b%"},
        {"C:\\x", "%C:\\\\x%"},
        {"", "%%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commands::db::literal_like_pattern(c.query), c.pattern) << c.query;
}

TEST(BookSearch, QueriesMatchLiterallyAndReturnWholeDocuments)
{
    StoreApp s;
    add_fixture_books(s);
    s.save("S1", "<p>We ate 50% of them.</p>", 5);
    s.save("S2", "<p>50 apples and a_b</p>", 4);
    s.save("S3", "<p class=\"drop\">axb in C:\\path, Café crème</p>", 6);
    s.save("S4", "<p>ÉCOLE, naïve</p>", 2);
    s.save("D1", "<p>50% elsewhere</p>", 2);

    const struct {
        const char* query;
        Ids hits;
    } cases[] = {
        {"50%", {"S1"}},            // % is itself, not "anything"
        {"a_b", {"S2"}},            // _ is itself, not "one character"
        {"C:\\p", {"S3"}},          // a backslash finds a backslash
        {"APPLES", {"S2"}},         // ASCII letters in either case
        {"café", {"S3"}},           // non-ASCII text as stored
        {"é", {"S3"}},              // one two-byte character is long enough
        {"école", {}},              // accented capitals do not fold
        {"class=", {"S3"}},         // the markup is searched too
        {"Scene 4", {"S4"}},        // the title matches as well
        {"' OR 1=1 --", {}},        // never SQL
        {"%", {}},                  // one byte: no search at all
        {"", {}},
    };
    // The longest search text, each character escaped or four bytes long, is searched.
    const std::string escaped(5'000, '%');
    std::string wide;
    for (int i = 0; i < 5'000; ++i)
        wide += "\xF0\x9F\x93\x9D";
    for (const auto& longest : {escaped, wide})
        EXPECT_EQ(s.call("search_book", {{"bookId", "b1"}, {"query", longest}}), Json::array());
    for (const auto& c : cases)
        EXPECT_EQ(hit_ids(s, c.query), c.hits) << c.query;

    const auto hits = s.call("search_book", {{"bookId", "b1"}, {"query", "crème"}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].dump(), "{\"node_id\":\"S3\",\"section_title\":\"Scene 3\",\"node_type\":\"section\","
                              "\"content\":\"<p class=\\\"drop\\\">axb in C:\\\\path, Café crème</p>\","
                              "\"parent_title\":\"Chapter One\"}");
}

TEST(BookSearch, TrashOrderAndParentTitles)
{
    StoreApp s;
    add_fixture_books(s);
    s.call("add_front_matter_node", {{"id", "T1"}, {"bookId", "b1"}, {"subtype", "preface"}, {"title", "Top"},
                                     {"position", 5}, {"now", fixture_now}}); // a top-level section
    for (const auto* id : {"S1", "S2", "S3", "S4", "T1"})
        s.save(id, "<p>needle</p>", 1);
    s.call("delete_node", {{"id", "S3"}});
    ok(s.pool().execute("UPDATE nodes SET deleted_at = 'x' WHERE id = 'C2'")); // S4 stays live below it

    // By position alone, sections of different chapters interleaved.
    EXPECT_EQ(hit_ids(s, "needle"), (Ids{"S1", "S4", "S2", "T1"}));
    const auto hits = s.call("search_book", {{"bookId", "b1"}, {"query", "needle"}});
    EXPECT_EQ(hits[1]["parent_title"], "Chapter Two"); // a trashed parent still lends its title
    EXPECT_EQ(hits[3]["parent_title"], "");            // not null
    // A chapter whose title matches but that has no document is not found.
    EXPECT_EQ(hit_ids(s, "Chapter"), Ids{});
    EXPECT_EQ(hit_ids(s, "needle", "b2"), Ids{});
}

TEST(BookSearch, ShortQueriesNeedNoDatabase)
{
    StoreApp s(false);
    EXPECT_EQ(s.call("search_book", {{"bookId", "b1"}, {"query", "a"}}), Json::array());
    EXPECT_EQ(s.fail("search_book", {{"bookId", "b1"}, {"query", "ab"}}), "database not initialized");
}
