// The draft journal: drafts kept on disk beside the database, settled by the saves that
// store their text, and put back after a page that ended before it saved them.
#include "store_app.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::db {
namespace {

using namespace commands::testing;
namespace fs = std::filesystem;

struct Drafts : ::testing::Test {
    void SetUp() override { add_fixture_books(s); }
    // A draft the page wrote at `at`: by default after the fixture's saves were sent.
    Json draft(const std::string& node, const std::string& content, const std::string& at = "2026-01-02T03:04:06.100Z")
    {
        return s.call("save_draft", {{"nodeId", node}, {"content", content}, {"wordCount", 3}, {"at", at}});
    }
    // A save of `content` that the page sent at `now`.
    Json saved_at(const std::string& node, const std::string& content, const std::string& now)
    {
        return s.call("save_content", {{"nodeId", node}, {"content", content}, {"wordCount", 4}, {"now", now},
                                       {"today", "2026-01-02"}});
    }
    fs::path file(const std::string& node) const { return s.dir.path() / "drafts" / (node + ".draft"); }
    // What the journal puts back of each draft left, node by node; its answers.
    std::vector<std::string> put_back()
    {
        std::vector<std::string> out;
        for (const auto& id : s.call("list_drafts"))
            out.push_back(id.get<std::string>() + "="
                          + s.call("put_back_draft", {{"nodeId", id}, {"now", fixture_now}, {"today", "2026-01-02"}})
                                .dump());
        return out;
    }
    std::string content(const std::string& node)
    {
        return s.sqlite("SELECT content || '|' || word_count FROM contents WHERE node_id = '" + node + "'");
    }
    StoreApp s;
};

TEST_F(Drafts, ADraftLeftBehindIsStoredAsASaveAndSettled)
{
    s.save("S1", "<p>Saved long ago.</p>", 3);
    EXPECT_EQ(draft("S1", "<p>Saved long ago, and more.</p>"), nullptr);
    EXPECT_TRUE(fs::is_regular_file(file("S1")));
    EXPECT_EQ(s.call("list_drafts"), Json::parse(R"(["S1"])"));
    const auto today = s.sqlite("SELECT word_count FROM daily_progress WHERE date = '2026-01-02'");
    EXPECT_EQ(put_back(), std::vector<std::string>{
                              R"(S1={"put_back":true,"type":"section","title":"Scene 1","book_title":"The Long Road"})"});
    EXPECT_EQ(content("S1"), "<p>Saved long ago, and more.</p>|3\n");
    EXPECT_EQ(s.sqlite("SELECT word_count FROM daily_progress WHERE date = '2026-01-02'"), today);
    // The put-back was a save of the draft's own text: nothing is left to put back.
    EXPECT_FALSE(fs::exists(file("S1")));
    EXPECT_EQ(s.call("list_drafts"), Json::array());
}

TEST_F(Drafts, ASaveSentBeforeTheDraftWasWrittenLeavesIt)
{
    draft("S1", "<p>typed on</p>", "2026-01-02T03:04:05.100Z");
    // An older text, sent before the draft was written and stored after it.
    EXPECT_EQ(saved_at("S1", "<p>typed</p>", "2026-01-02T03:04:05.000Z"), nullptr);
    s.save("S2", "<p>typed on</p>", 2); // the same text under another node
    EXPECT_TRUE(fs::exists(file("S1")));
    put_back();
    EXPECT_EQ(content("S1"), "<p>typed on</p>|3\n");
}

// The page writes a draft, then saves a newer text and leaves before it writes the draft
// of that text: the older draft must not come back over it when the page starts again.
TEST_F(Drafts, ASaveSentAfterTheDraftWasWrittenSettlesIt)
{
    draft("S1", "<p>two paragraphs</p>", "2026-01-02T03:04:05.100Z");
    EXPECT_EQ(saved_at("S1", "<p>two paragraphs</p><h1>and an import</h1>", "2026-01-02T03:04:05.300Z"), nullptr);
    EXPECT_FALSE(fs::exists(file("S1")));
    // A draft the page wrote before that save, arriving after it, is not kept either.
    EXPECT_EQ(draft("S1", "<p>two paragraphs</p>", "2026-01-02T03:04:05.200Z"), nullptr);
    EXPECT_FALSE(fs::exists(file("S1")));
    EXPECT_EQ(put_back(), std::vector<std::string>{});
    EXPECT_EQ(content("S1"), "<p>two paragraphs</p><h1>and an import</h1>|4\n");
    // What the page writes after the save is kept.
    draft("S1", "<p>typed on after it</p>", "2026-01-02T03:04:05.400Z");
    EXPECT_TRUE(fs::exists(file("S1")));
}

TEST_F(Drafts, ANewerDraftStaysWhenAnOlderOneArrivesAfterIt)
{
    draft("S2", "<p>newer</p>", "2026-01-02T03:04:06.000Z");
    draft("S2", "<p>older</p>", "2026-01-02T03:04:05.000Z");
    put_back();
    EXPECT_EQ(content("S2"), "<p>newer</p>|3\n");
}

TEST_F(Drafts, DraftsWithNothingToGiveBackAreDropped)
{
    s.save("S3", "<p>already stored</p>", 2);
    draft("S3", "<p>already stored</p>"); // written after its save reached the store
    draft("gone-node", "<p>its node is no more</p>");
    fs::create_directories(file("x").parent_path());
    std::ofstream(file("broken"), std::ios::binary) << "not a draft";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(put_back(), (std::vector<std::string>{R"(S3={"put_back":false})", R"(gone-node={"put_back":false})"}));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("dropped an unreadable draft"), std::string::npos);
    for (const char* node : {"S3", "gone-node", "broken"})
        EXPECT_FALSE(fs::exists(file(node))) << node;
    EXPECT_EQ(content("S3"), "<p>already stored</p>|2\n");
}

TEST_F(Drafts, ADraftThatWouldEmptyAStoredTextIsRefusedOnce)
{
    s.save("S3", "<p>kept words</p>", 2);
    draft("S3", "<p></p>");
    EXPECT_EQ(s.fail("put_back_draft", {{"nodeId", "S3"}, {"now", fixture_now}, {"today", "2026-01-02"}}),
              "the store kept the 17 characters it had");
    EXPECT_EQ(content("S3"), "<p>kept words</p>|2\n");
    EXPECT_FALSE(fs::exists(file("S3")));
    EXPECT_EQ(s.call("list_drafts"), Json::array());
}

TEST_F(Drafts, RefusedDraftsTouchNothing)
{
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {{{"nodeId", "../S1"}, {"content", "x"}, {"wordCount", 1}, {"at", "2026-01-02T03:04:05.100Z"}},
         "Invalid node id: ../S1"},
        {{{"nodeId", ""}, {"content", "x"}, {"wordCount", 1}, {"at", "2026-01-02T03:04:05.100Z"}}, "Invalid node id: "},
        {{{"nodeId", "S1"}, {"content", "x"}, {"wordCount", -1}, {"at", "2026-01-02T03:04:05.100Z"}},
         "Invalid word count: -1"},
        {{{"nodeId", "S1"}, {"content", "x"}, {"wordCount", 1}, {"at", "soon"}}, "Invalid time: soon"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.fail("save_draft", c.args), c.error) << c.args.dump();
    EXPECT_FALSE(fs::exists(s.dir.path() / "drafts"));
}

} // namespace
} // namespace folvane::commands::db
