// The JSON forms of the records: writer order and escapes, and the reader's refusals.
#include "folvane/records/book.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/last_opened_book.hpp"
#include "folvane/records/outline_node.hpp"
#include "folvane/records/search_hit.hpp"
#include "folvane/records/sessions_summary.hpp"

#include <gtest/gtest.h>

namespace folvane::records {
namespace {

Book sample_book()
{
    Book b;
    b.id = "b1";
    b.title = "Line\nbreak \"quoted\" \xc3\xa9 \x01";
    b.author = "A";
    b.created_at = "2026-01-01T00:00:00Z";
    b.updated_at = "2026-01-02T00:00:00Z";
    b.word_goal = -5;
    b.cover_color = "#fff";
    b.is_locked = false;
    return b;
}

TEST(BookJson, WritesEveryFieldInOrderCompactly)
{
    EXPECT_EQ(write_json(sample_book()),
              R"({"id":"b1","title":"Line\nbreak \"quoted\" é \u0001","author":"A",)"
              R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-02T00:00:00Z","word_goal":-5,)"
              R"("daily_word_goal":null,"cover_color":"#fff","master_context":null,"settings_json":null,)"
              R"("cover_front_path":null,"cover_back_path":null,"blurb":null,"author_bio":null,)"
              R"("spine_color":null,"language":null,"book_type":null,"is_locked":false})");
    Book unflagged = sample_book();
    unflagged.is_locked.reset();
    EXPECT_EQ(book_to_json(unflagged).at("is_locked"), nullptr);
    EXPECT_EQ(write_json(std::vector<Book>{}), "[]");
}

TEST(BookJson, RoundTripsFromAnObjectAndFromAnArray)
{
    const Book book = sample_book();
    EXPECT_EQ(parse_record<Book>(write_json(book)), book);
    Json array = Json::array();
    const Json object = book_to_json(book);
    for (const auto& [key, value] : object.items())
        array.push_back(value);
    EXPECT_EQ(book_from_json(array), book);
}

TEST(OutlineNodeJson, WritesCollapsedAsABoolean)
{
    OutlineNode node = to_outline_node(OutlineNodeRow{.id = "n", .type = "section", .collapsed = 2, .zone = "body"});
    EXPECT_EQ(write_json(node),
              R"({"id":"n","type":"section","title":"","parent_id":null,"position":0,"collapsed":true,)"
              R"("word_goal":null,"created_at":"","updated_at":"","book_id":null,"word_count":0,"zone":"body",)"
              R"("subtype":null})");
    EXPECT_EQ(outline_node_from_json(outline_node_to_json(node)), node);
}

TEST(RecordJson, SmallRecordsWriteTheirKeys)
{
    EXPECT_EQ(sessions_summary_to_json(3, -20), R"({"total_pomodoros":3,"total_words_written":-20})");
    EXPECT_EQ(write_json(SearchHit{"n", "S", "section", "c", ""}),
              R"({"node_id":"n","section_title":"S","node_type":"section","content":"c","parent_title":""})");
}

TEST(LastOpenedBookJson, KeepsOffsetsAboveTheSignedRange)
{
    const LastOpenedBook book{"b", "B", "n", "N", 18446744073709551615ull};
    const std::string text = write_json(book);
    EXPECT_EQ(text, R"({"book_id":"b","book_title":"B","node_id":"n","node_title":"N",)"
                    R"("cursor_offset":18446744073709551615})");
    EXPECT_EQ(parse_record<LastOpenedBook>(text), book);
}

// The fields every Book text below needs; each case changes one thing.
constexpr const char* kMinimal = R"("id":"b","title":"t","author":"a","created_at":"c","updated_at":"u")";

TEST(BookJson, ReaderAcceptsWhatTheRulesAllow)
{
    // Optional keys may be absent or null; unknown keys are skipped.
    const auto book = parse_record<Book>(std::string("{") + kMinimal + R"(,"word_goal":null,"extra":[1,{"x":2}]})");
    ASSERT_TRUE(book.has_value()) << book.error();
    EXPECT_EQ(book->word_goal, std::nullopt);
    EXPECT_EQ(book->is_locked, std::nullopt);
}

TEST(BookJson, ReaderRefusalsNameTheField)
{
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"missing required key", R"({"title":"t","author":"a","created_at":"c","updated_at":"u"})",
         R"(missing field "id")"},
        {"keys match exactly", R"({"ID":"b","title":"t","author":"a","created_at":"c","updated_at":"u"})",
         R"(missing field "id")"},
        {"key given twice", std::string("{") + kMinimal + R"(,"title":"again"})", R"(duplicate field "title")"},
        {"duplicate deeper down", std::string("{") + kMinimal + R"(,"x":{"k":1,"k":2}})", R"(duplicate field "k")"},
        {"string for an integer", std::string("{") + kMinimal + R"(,"word_goal":"5"})",
         R"(invalid type for field "word_goal": expected a signed 64-bit integer, found a string)"},
        {"fraction for an integer", std::string("{") + kMinimal + R"(,"word_goal":1.5})",
         R"(invalid type for field "word_goal": expected a signed 64-bit integer, found a fractional number)"},
        {"integer for a boolean", std::string("{") + kMinimal + R"(,"is_locked":1})",
         R"(invalid type for field "is_locked": expected a boolean, found an integer)"},
        {"null for a required text", R"({"id":null,"title":"t","author":"a","created_at":"c","updated_at":"u"})",
         R"(invalid type for field "id": expected a string, found null)"},
        {"integer past 64 bits", std::string("{") + kMinimal + R"(,"word_goal":9223372036854775808})",
         R"(invalid value for field "word_goal": 9223372036854775808, expected a signed 64-bit integer)"},
        {"a wrong kind is found before a missing key", R"({"title":5})",
         R"(invalid type for field "title": expected a string, found an integer)"},
        {"first wrong member in text order", std::string("{") + kMinimal + R"(,"is_locked":1,"word_goal":"x"})",
         R"(invalid type for field "is_locked": expected a boolean, found an integer)"},
        {"long array", Json::array({"b", "t", "a", "c", "u", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1}).dump(),
         "invalid length 19, expected fewer elements in array"},
        {"short array", R"(["b","t"])", "invalid length 2, expected struct Book with 18 elements"},
        {"neither object nor array", R"("b")", "invalid type: expected struct Book, found a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto book = parse_record<Book>(c.text);
        ASSERT_FALSE(book.has_value());
        EXPECT_EQ(book.error(), c.error);
    }
}

TEST(StrictParse, RefusesBrokenAndOverlyDeepText)
{
    EXPECT_FALSE(parse_json_strict("{\"a\":").has_value());
    EXPECT_TRUE(parse_json_strict(std::string(128, '[') + std::string(128, ']')).has_value());
    const auto too_deep = parse_json_strict(std::string(129, '[') + std::string(129, ']'));
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error(), "JSON nested deeper than 128 levels");
    // Whitespace may follow the value; a second value or a comment may not.
    EXPECT_TRUE(parse_json_strict("{} \t\r\n").has_value());
    EXPECT_FALSE(parse_json_strict("{} {}").has_value());
    EXPECT_FALSE(parse_json_strict("{}x").has_value());
    EXPECT_FALSE(parse_json_strict("{} // note").has_value());
    EXPECT_FALSE(parse_json_strict("/* note */ {}").has_value());
    const auto negative = parse_record<LastOpenedBook>(
        R"({"book_id":"b","book_title":"B","node_id":"n","node_title":"N","cursor_offset":-1})");
    ASSERT_FALSE(negative.has_value());
    EXPECT_EQ(negative.error(), R"(invalid value for field "cursor_offset": -1, expected an unsigned 64-bit integer)");
}

} // namespace
} // namespace folvane::records
