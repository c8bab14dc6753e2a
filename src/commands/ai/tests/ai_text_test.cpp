// The pure pieces: refusal texts, character prefixes, answer paths, addresses, names.
#include "folvane/commands/ai/ai_error_message.hpp"
#include "folvane/commands/ai/cloud_provider.hpp"
#include "folvane/commands/ai/ollama_address.hpp"
#include "folvane/commands/ai/reply_json.hpp"
#include "folvane/commands/ai/text_prefix.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace folvane::commands::ai {
namespace {

std::string repeat(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(AiErrorMessage, StatusTable)
{
    const std::string long_ascii = repeat("abcdefghij", 20); // 200 characters
    const struct {
        int status;
        std::string body;
        std::string message;
    } cases[] = {
        {401, "{\"error\":\"whatever it says\"}", "Invalid API key"},
        {403, "x", "Access denied \u2014 check your API key permissions"},
        {404, "x", "Model not found"},
        {429, "x",
         "Rate limit or quota exceeded. Note: Consumer subscriptions (like ChatGPT Plus/Pro, Claude Pro, or Gemini "
         "Advanced) do not cover API usage. You must set up a separate developer API billing account and add "
         "funds/credits."},
        {500, "x", "Server error (500) \u2014 try again later"},
        {502, "x", "Server error (502) \u2014 try again later"},
        {529, "x", "Server error (529) \u2014 try again later"},
        {402, long_ascii, "Error 402: " + long_ascii.substr(0, 120)},
        {400, "short", "Error 400: short"},
        {400, "", "Error 400: "},
        {301, "moved", "Error 301: moved"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ai_error_message(c.status, c.body), c.message) << c.status;
}

TEST(LeadingChars, CountsCodePointsNotBytes)
{
    const std::string han = repeat("\u65e5", 300);       // three bytes each
    const std::string mixed = repeat("a\u00e9\U0001F600", 100); // one, two and four bytes
    EXPECT_EQ(leading_chars(han, 120), repeat("\u65e5", 120));
    EXPECT_EQ(leading_chars(mixed, 4), "a\u00e9\U0001F600a");
    EXPECT_EQ(leading_chars("short", 120), "short");
    EXPECT_EQ(leading_chars("", 120), "");
    EXPECT_EQ(ai_error_message(418, han), "Error 418: " + repeat("\u65e5", 120));
}

TEST(StringAt, FollowsThePathOrFindsNothing)
{
    const auto reply = Json::parse(R"({"choices":[{"message":{"content":"  hi\n"}},{"message":{"content":"2nd"}}],
                                       "empty":[],"num":{"content":5}})");
    EXPECT_EQ(string_at(reply, {{"choices"}, first, {"message"}, {"content"}}), "  hi\n");
    EXPECT_EQ(string_at(reply, {{"empty"}, first, {"x"}}), std::nullopt);
    EXPECT_EQ(string_at(reply, {{"num"}, {"content"}}), std::nullopt);
    EXPECT_EQ(string_at(reply, {{"choices"}, {"message"}}), std::nullopt); // an array is not an object
    EXPECT_EQ(string_at(reply, {{"missing"}}), std::nullopt);
    EXPECT_FALSE(parse_reply("not json").has_value());
    EXPECT_EQ(parse_reply("{").error(), "error decoding response body");
}

TEST(OllamaEndpoint, OnlyHttpAndHttpsWithTrailingSlashesRemoved)
{
    EXPECT_EQ(ollama_endpoint("http://localhost:11434", "/api/tags"), "http://localhost:11434/api/tags");
    EXPECT_EQ(ollama_endpoint("https://h/x//", "/api/tags"), "https://h/x/api/tags");
    for (const char* refused : {"file:///etc/passwd", "ftp://h", "localhost:11434", "", " http://h", "gopher://h"})
        EXPECT_EQ(ollama_endpoint(refused, "/api/tags").error(),
                  "the Ollama address must start with http:// or https://")
            << refused;
}

TEST(ProviderNames, ExactAndSafe)
{
    EXPECT_EQ(provider_named("claude"), Provider::Claude);
    EXPECT_EQ(provider_named("openai"), Provider::OpenAi);
    for (const char* name : {"ollama", "Claude", "", "gemini "})
        EXPECT_EQ(provider_named(name), std::nullopt) << name;
    for (const char* model : {"gemini-3.5-flash", "a_b.c-D9", ""})
        EXPECT_TRUE(is_safe_model_name(model)) << model;
    for (const char* model : {"../x", "a/b", "m?key=1", "m#f", "m:x", "m n", "m%2f", "\xc3\xa9"})
        EXPECT_FALSE(is_safe_model_name(model)) << model;
}

} // namespace
} // namespace folvane::commands::ai
