// Chat turns, node and lore positions as command arguments; the Ollama model list.
#include "folvane/records/chat_msg.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/ollama_model.hpp"
#include "folvane/records/record_args.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace folvane::records {
namespace {

// Runs JSON texts through lib::ArgType<T>::read and checks what each record type accepts and the
// exact words it refuses with. read() parses the text and picks the reader by T, and check()
// compares its outcome with one Case, so the tables for chat turns, node positions and lore
// positions share one path. The model list is tested by direct calls instead, because its reader
// returns a plain list and has no error to compare. The remaining checks cover the way back from
// records to compact JSON.
template <class T>
[[nodiscard]] std::expected<T, std::string> read(const char* text)
{
    return lib::ArgType<T>::read(Json::parse(text));
}

// One row of a table; unlike a fragment to search for, error is the complete message and must
// match to the letter.
struct Case {
    const char* input;
    const char* error; // nullptr: accepted
};

// T is the argument type whose reader is tested. When a refusal is expected but the text is
// accepted, the word "accepted" stands in for the error, so error() is not called on a value and
// the failure says what happened. The checks are EXPECTs, so later rows still run.
template <class T>
void check(const Case& c)
{
    auto got = read<T>(c.input);
    if (!c.error)
        EXPECT_TRUE(got.has_value()) << c.input << ": " << got.error();
    else
        EXPECT_EQ(got.has_value() ? std::string("accepted") : got.error(), c.error) << c.input;
}

TEST(ChatMsgArg, ReadsObjectsAndPairsAndRefusesTheRest)
{
    // The last array rows show the order of checks: ["user","a","b"] is refused for its length,
    // but [1,"a","b"], just as long, for its first element, so elements are read before surplus
    // ones are noticed.
    const Case cases[] = {
        {R"([])", nullptr},
        {R"([{"role":"user","content":"hi","id":7}])", nullptr}, // extra member skipped
        {R"([["assistant","ok"]])", nullptr},
        {R"({"role":"user"})", "invalid type: map, expected a sequence"},
        {R"([{"role":"user"}])", "missing field `content`"},
        {R"([{}])", "missing field `role`"},
        // A wrong type is met while reading; a missing field only after the last member.
        {R"([{"content":5}])", "invalid type: integer `5`, expected a string"},
        {R"([{"Role":"user","content":"x"}])", "missing field `role`"},
        {R"([["user"]])", "invalid length 1, expected struct ChatMsg with 2 elements"},
        {R"([["user","a","b"]])", "invalid length 3, expected fewer elements in array"},
        {R"([[1,"a","b"]])", "invalid type: integer `1`, expected a string"},
        {R"(["hello"])", "invalid type: string \"hello\", expected struct ChatMsg"},
        {R"([null])", "invalid type: null, expected struct ChatMsg"},
    };
    for (const auto& c : cases)
        check<std::vector<ChatMsg>>(c);
    // The object lists content before role and still gives {"a", "b"}: members go by name, array
    // elements by position.
    EXPECT_EQ(read<std::vector<ChatMsg>>(R"([{"content":"b","role":"a"},["c","d"]])"),
              (std::vector<ChatMsg>{{"a", "b"}, {"c", "d"}}));
}

TEST(PositionUpdateArg, IntegerRules)
{
    // 9223372036854775807 is the largest signed 64-bit number and is accepted; one more is an
    // invalid value, not an invalid type. A fraction is refused by type even when it is whole: 1.0
    // fails, and the message prints it as 1.
    const Case cases[] = {
        {R"([{"id":"n","position":-1}])", nullptr},
        {R"([["n",9223372036854775807]])", nullptr},
        {R"([{"id":"n","position":-9223372036854775808}])", nullptr},
        {R"([{"id":"n","position":9223372036854775808}])",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"([{"id":"n","position":1.0}])", "invalid type: floating point `1`, expected i64"},
        {R"([{"id":"n","position":"1"}])", "invalid type: string \"1\", expected i64"},
        {R"([{"position":1}])", "missing field `id`"},
        {R"([["n"]])", "invalid length 1, expected struct PositionUpdate with 2 elements"},
        {R"([true])", "invalid type: boolean `true`, expected struct PositionUpdate"},
    };
    for (const auto& c : cases)
        check<std::vector<PositionUpdate>>(c);
}

TEST(LorePositionArg, OnlyTwoElementArrays)
{
    // Both ends of the signed 32-bit range are accepted and 2147483648, one past the top, is
    // refused. The object form that PositionUpdate takes is refused here.
    const Case cases[] = {
        {R"([["a",2147483647],["b",-2147483648]])", nullptr},
        {R"([["a",2147483648]])", "invalid value: integer `2147483648`, expected i32"},
        {R"([["a",0.5]])", "invalid type: floating point `0.5`, expected i32"},
        {R"([{"id":"a","position":1}])", "invalid type: map, expected a tuple of size 2"},
        {R"([["a"]])", "invalid length 1, expected a tuple of size 2"},
        {R"([[]])", "invalid length 0, expected a tuple of size 2"},
        {R"([["a",1,2]])", "invalid length 3, expected fewer elements in array"},
    };
    for (const auto& c : cases)
        check<std::vector<LorePosition>>(c);
    EXPECT_EQ(read<std::vector<LorePosition>>(R"([["a",3]])"), (std::vector<LorePosition>{{"a", 3}}));
}

TEST(ChatMsgJson, ListBecomesAnArrayOfObjects)
{
    const std::vector<ChatMsg> messages{{"user", "a\"b"}, {"assistant", ""}};
    EXPECT_EQ(dump_compact(chat_msg_to_json(messages)),
              R"([{"role":"user","content":"a\"b"},{"role":"assistant","content":""}])");
    // An empty list must give an empty array, not null.
    EXPECT_EQ(dump_compact(chat_msg_to_json({})), "[]");
}

TEST(OllamaModels, MalformedEntriesAreDefaultedNeverDropped)
{
    // Seven entries go in and seven must come out, in the same order. Each field falls back by
    // itself: the entry without a usable size keeps its name, and the bare string yields an empty
    // name and size 0.
    const auto models = read_ollama_models(Json::parse(R"([
        {"name":"llama3:8b","size":4661224676,"digest":"x"},
        {"name":"no-size"},
        {"name":"negative","size":-1},
        {"name":"fraction","size":3.5},
        {"name":7,"size":"12"},
        "bare string",
        {"size":18446744073709551615}
    ])"));
    // Neither -1, 3.5 nor the text "12" is converted; each gives 0. The last size is 2^64 - 1, the
    // largest unsigned 64-bit number, so sizes must not pass through a signed or floating type.
    const std::vector<OllamaModel> expected{
        {"llama3:8b", 4661224676}, {"no-size", 0}, {"negative", 0}, {"fraction", 0}, {"", 0}, {"", 0},
        {"", 18446744073709551615ull},
    };
    EXPECT_EQ(models, expected);
    EXPECT_EQ(dump_compact(ollama_models_to_json(std::vector<OllamaModel>{{"a", 1}})), R"([{"name":"a","size":1}])");
    // A value that is no array gives an empty list, even when it looks like a single model.
    EXPECT_TRUE(read_ollama_models(Json::parse(R"({"name":"x"})")).empty());
    EXPECT_EQ(dump_compact(ollama_models_to_json({})), "[]");
}

} // namespace
} // namespace folvane::records
