// The pure pieces: refusal texts, character prefixes, answer paths, addresses, names.
#include "folvane/commands/ai/ai_error_message.hpp"
#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/commands/ai/cloud_provider.hpp"
#include "folvane/commands/ai/ollama_address.hpp"
#include "folvane/commands/ai/reply_json.hpp"
#include "folvane/commands/ai/text_prefix.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace folvane::commands::ai {
namespace {

// Whole pieces are appended, so a multi-byte character is never split. A count of zero gives an
// empty string.
std::string repeat(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Statuses with a text of their own ignore the body: 401 gives the same words whatever the
// provider says. Other codes, such as 400 and 402, quote the body, and the two redirect rows name
// the status and say why it is not followed.
TEST(AiErrorMessage, StatusTable)
{
    // Longer than the 120 characters that an error quotes, so the 402 row below shows the cut.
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
        // A blank body gives the status's name, never an empty "Error 400: ".
        {400, "", "Error 400: Bad Request"},
        {402, " \r\n", "Error 402: Payment Required"},
        {499, "", "Error 499: the answer gives no reason"},
        {301, "moved", "The provider answered with a redirect (301 Moved Permanently), which is not followed, so "
                       "that the key goes nowhere else"},
        {307, "", "The provider answered with a redirect (307 Temporary Redirect), which is not followed, so "
                  "that the key goes nowhere else"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ai_error_message(c.status, c.body), c.message) << c.status;
}

// The current time is passed in, so rows that hold a date give the same result whenever the test
// runs.
TEST(RetryAfter, SaysWhenToTryAgain)
{
    // Sun, 06 Nov 1994 08:49:37 GMT
    const auto now = std::chrono::system_clock::from_time_t(784111777);
    // The rows sit at the edges between units. 119 stays in seconds and 120 becomes 2 minutes;
    // 3601 is one second past 60 minutes and is rounded up to 61, while 7200 is told in hours.
    // Dates are measured from 08:49:37: 08:50:07 is 30 seconds ahead, 08:49:00 has passed and
    // gives "now", and 14:05:00 is over five hours away and is shown as a clock time.
    const struct {
        const char* header; // the Retry-After value, or none
        std::optional<std::string> text;
    } cases[] = {
        {"30", "in 30 seconds"},
        {" 1 ", "in a second"},
        {"0", "in a second"},
        {"119", "in 119 seconds"},
        {"120", "in 2 minutes"},
        {"3601", "in 61 minutes"},
        {"7200", "in 2 hours"},
        {"86401", std::nullopt}, // more than a day says nothing useful
        {"Sun, 06 Nov 1994 08:50:07 GMT", "in 30 seconds"},
        {"Sun, 06 Nov 1994 08:49:00 GMT", "now"},
        {"Sun, 06 Nov 1994 14:05:00 GMT", "after 14:05 UTC"},
        {"-5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        platform::http::Response response{.status = 429};
        // A null entry leaves the header out, which is a different case from the empty value in
        // the row before it; both give no text.
        if (c.header)
            response.headers.emplace_back("retry-after", c.header);
        EXPECT_EQ(retry_after_text(response, now), c.text) << (c.header ? c.header : "no header");
    }
}

// The retry time is joined in two ways. For 503 it takes the place of "later" inside the sentence;
// for 429 it follows as a sentence of its own. The headers hold seconds rather than dates because
// no clock is passed here, so a date would be measured against the real time.
TEST(ProviderRefusal, AddsWhenToTryAgain)
{
    platform::http::Response busy{.status = 503, .headers = {{"retry-after", "45"}}, .body = "busy"};
    EXPECT_EQ(provider_refusal(busy), "Server error (503) \u2014 try again in 45 seconds");
    platform::http::Response limited{.status = 429, .headers = {{"retry-after", "120"}}, .body = "{}"};
    EXPECT_TRUE(provider_refusal(limited).starts_with("Rate limit or quota exceeded."));
    EXPECT_TRUE(provider_refusal(limited).ends_with("add funds/credits. Try again in 2 minutes."));
    // Without the header the text is the plain status message from the table above.
    platform::http::Response plain{.status = 503, .body = "busy"};
    EXPECT_EQ(provider_refusal(plain), "Server error (503) \u2014 try again later");
}

TEST(Sizes, InWords)
{
    // Units are powers of 1024: 8u << 20 is 8388608 bytes, or 8 MB, and 1000 falls short of 1024,
    // so it stays in bytes.
    EXPECT_EQ(size_text(8u << 20), "8 MB");
    EXPECT_EQ(size_text(4096), "4 KB");
    EXPECT_EQ(size_text(1000), "1000 bytes");
}

TEST(LeadingChars, CountsCodePointsNotBytes)
{
    // 300 characters take 900 bytes. A cut at 120 bytes would leave 40 characters, so counting
    // bytes by mistake fails the check below.
    const std::string han = repeat("\u65e5", 300);       // three bytes each
    const std::string mixed = repeat("a\u00e9\U0001F600", 100); // one, two and four bytes
    EXPECT_EQ(leading_chars(han, 120), repeat("\u65e5", 120));
    // The first four characters take 1 + 2 + 4 + 1 = 8 bytes, so the cut lands just after the
    // second "a".
    EXPECT_EQ(leading_chars(mixed, 4), "a\u00e9\U0001F600a");
    EXPECT_EQ(leading_chars("short", 120), "short");
    EXPECT_EQ(leading_chars("", 120), "");
    // The quoted body is cut by the same rule: 120 characters, here 360 bytes, with none broken in
    // the middle.
    EXPECT_EQ(ai_error_message(418, han), "Error 418: " + repeat("\u65e5", 120));
}

// A path mixes member names with "first", which steps into the first element of an array. An empty
// array, a value that is not a string, a name applied to an array and a missing member all end in
// no value rather than an exception.
TEST(StringAt, FollowsThePathOrFindsNothing)
{
    const auto reply = Json::parse(R"({"choices":[{"message":{"content":"  hi\n"}},{"message":{"content":"2nd"}}],
                                       "empty":[],"num":{"content":5}})");
    // The text comes back as it stands, with its spaces and line break, so any trimming is left to
    // the caller.
    EXPECT_EQ(string_at(reply, {{"choices"}, first, {"message"}, {"content"}}), "  hi\n");
    EXPECT_EQ(string_at(reply, {{"empty"}, first, {"x"}}), std::nullopt);
    EXPECT_EQ(string_at(reply, {{"num"}, {"content"}}), std::nullopt);
    EXPECT_EQ(string_at(reply, {{"choices"}, {"message"}}), std::nullopt); // an array is not an object
    EXPECT_EQ(string_at(reply, {{"missing"}}), std::nullopt);
    EXPECT_FALSE(parse_reply("not json").has_value());
    // The error is a fixed sentence, without the parser's own details.
    EXPECT_EQ(parse_reply("{").error(), "error decoding response body");
}

TEST(OllamaEndpoint, OnlyHttpAndHttpsWithTrailingSlashesRemoved)
{
    EXPECT_EQ(ollama_endpoint("http://localhost:11434", "/api/tags"), "http://localhost:11434/api/tags");
    // Both trailing slashes go but the path /x stays, so the joined address has one slash before
    // "api".
    EXPECT_EQ(ollama_endpoint("https://h/x//", "/api/tags"), "https://h/x/api/tags");
    // The address is not trimmed first, so a leading space is refused, and a host and port without
    // a scheme is refused as well.
    for (const char* refused : {"file:///etc/passwd", "ftp://h", "localhost:11434", "", " http://h", "gopher://h"})
        EXPECT_EQ(ollama_endpoint(refused, "/api/tags").error(),
                  "the Ollama address must start with http:// or https://")
            << refused;
}

TEST(ProviderNames, ExactAndSafe)
{
    EXPECT_EQ(provider_named("claude"), Provider::Claude);
    EXPECT_EQ(provider_named("openai"), Provider::OpenAi);
    // Matching is exact: a capital letter or a trailing space makes a name unknown. "ollama" is
    // not one of the names found here.
    for (const char* name : {"ollama", "Claude", "", "gemini "})
        EXPECT_EQ(provider_named(name), std::nullopt) << name;
    // Letters, digits, dot, underscore and hyphen pass. The empty name passes too, and the
    // connection test for Gemini relies on that when it sends an empty path segment.
    for (const char* model : {"gemini-3.5-flash", "a_b.c-D9", ""})
        EXPECT_TRUE(is_safe_model_name(model)) << model;
    // A Gemini model name becomes part of the request path, where a slash, question mark, hash,
    // colon or percent sign would change what the address means. The last entry is a two-byte
    // character, refused for being outside ASCII.
    for (const char* model : {"../x", "a/b", "m?key=1", "m#f", "m:x", "m n", "m%2f", "\xc3\xa9"})
        EXPECT_FALSE(is_safe_model_name(model)) << model;
}

} // namespace
} // namespace folvane::commands::ai
