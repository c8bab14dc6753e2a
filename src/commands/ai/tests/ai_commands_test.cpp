// How the commands read what comes back: answers, refusals, malformed and oversized
// replies, time-outs, unreachable servers, and what is never written anywhere.
#include "ai_test_support.hpp"

#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/commands/ai/cloud_exchange.hpp"
#include "folvane/commands/ai/ollama_chat.hpp"
#include "folvane/commands/ai/ollama_models.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace folvane::commands::ai::testing {
namespace {

using namespace std::chrono_literals;

struct Answer {
    const char* name;
    int status;
    std::string body;
    Json expected; // the answer, or "error: <text>"
};

// Sets the server's answer afresh for each row and repeats the same call, so the rows differ only
// in what comes back. EXPECT_EQ lets the remaining rows run after a failure.
void check_answers(AiApp& ai, const std::string& command, const Json& args, const std::vector<Answer>& answers)
{
    for (const auto& a : answers) {
        ai.server.answer(a.status, a.body);
        EXPECT_EQ(ai.call(command, args), a.expected) << command << ": " << a.name;
    }
}

std::string ai_commands_repeat(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The rows check how answers are read, so the call itself can be the same small one for every
// provider.
const Json some_chat = chat_args("k", "s", Json::array({turn("user", "hi")}));

// What every cloud chat shares: the refusals and the undecodable answer.
std::vector<Answer> common_cloud_answers()
{
    // The long bodies check the cut at 120 code points. Thirty times ten digits is 300 characters,
    // of which 12 repeats remain. The two-character piece takes 5 bytes, so 60 repeats are 120
    // characters but 300 bytes; a cut by bytes would leave only 24 repeats. The last row shows
    // that valid JSON without the reply text is an empty answer, not an error.
    return {
        {"401 whatever the body", 401, R"({"error":{"message":"bad key sk-123"}})", "error: Invalid API key"},
        {"403", 403, "{}", "error: Access denied \u2014 check your API key permissions"},
        {"404", 404, "{}", "error: Model not found"},
        {"429", 429, "{}",
         "error: Rate limit or quota exceeded. Note: Consumer subscriptions (like ChatGPT Plus/Pro, Claude Pro, or "
         "Gemini Advanced) do not cover API usage. You must set up a separate developer API billing account and add "
         "funds/credits."},
        {"529", 529, "overloaded", "error: Server error (529) \u2014 try again later"},
        {"402 with a long body", 402, ai_commands_repeat("0123456789", 30), "error: Error 402: " + ai_commands_repeat("0123456789", 12)},
        {"400 in a multi-byte script", 400, ai_commands_repeat("\u00e9\u65e5", 150), "error: Error 400: " + ai_commands_repeat("\u00e9\u65e5", 60)},
        {"2xx that is not JSON", 200, "<html>", "error: error decoding response body"},
        {"2xx JSON of another shape", 200, "[1,2]", ""},
    };
}

TEST(CloudChat, ClaudeAnswers)
{
    AiApp ai;
    auto answers = common_cloud_answers();
    // Only the first block's text is taken, with its spaces and line break kept. Any gap on the
    // way to it, or a null in its place, gives an empty answer.
    answers.insert(answers.end(), {
        {"first text block", 200, R"({"content":[{"type":"text","text":" Hello\n"},{"text":"more"}]})", " Hello\n"},
        {"201 counts as success", 201, R"({"content":[{"text":"ok"}]})", "ok"},
        {"empty content", 200, R"({"content":[]})", ""},
        {"no content", 200, R"({"id":"x"})", ""},
        {"text not a string", 200, R"({"content":[{"text":null}]})", ""},
    });
    check_answers(ai, "chat_claude", some_chat, answers);
}

TEST(CloudChat, GeminiAnswers)
{
    AiApp ai;
    auto answers = common_cloud_answers();
    // The path runs through two arrays and takes the first element of each, so "B" and "C" are
    // both left out. A candidate stopped without content reads as an empty answer.
    answers.insert(answers.end(), {
        {"first part of the first candidate", 200,
         R"({"candidates":[{"content":{"parts":[{"text":"A"},{"text":"B"}]}},{"content":{"parts":[{"text":"C"}]}}]})",
         "A"},
        {"candidate without content", 200, R"({"candidates":[{"finishReason":"SAFETY"}]})", ""},
        {"no parts", 200, R"({"candidates":[{"content":{"parts":[]}}]})", ""},
    });
    check_answers(ai, "chat_gemini", some_chat, answers);
}

TEST(CloudChat, OpenAiAnswers)
{
    AiApp ai;
    auto answers = common_cloud_answers();
    // A null content stands for a reply without text; string_at accepts strings only, and
    // cloud_chat makes the missing value an empty answer.
    answers.insert(answers.end(), {
        {"first choice", 200, R"({"choices":[{"message":{"content":"one"}},{"message":{"content":"two"}}]})", "one"},
        {"no choices", 200, R"({"choices":[]})", ""},
        {"null content", 200, R"({"choices":[{"message":{"content":null}}]})", ""},
    });
    check_answers(ai, "chat_openai", some_chat, answers);
}

TEST(CloudChat, RedirectIsNotFollowedSoTheKeyStaysWithItsHost)
{
    AiApp ai;
    ai.server.answer(307, "", "Location: http://127.0.0.1:9/steal\r\n");
    EXPECT_EQ(ai.call("chat_openai", some_chat),
              "error: The provider answered with a redirect (307 Temporary Redirect), which is not followed, so "
              "that the key goes nowhere else");
    // Exactly one request shows that the first address was not tried again either.
    EXPECT_EQ(ai.server.requests().size(), 1u);
}

TEST(CloudChat, ABusyProviderSaysWhenToTryAgain)
{
    AiApp ai;
    // One answer serves all four calls below, since the chats and the connection test word a
    // refusal through the same function. For a status of 500 or above the waiting time replaces
    // "later".
    ai.server.answer(503, "", "Retry-After: 20\r\n");
    for (const char* command : {"chat_claude", "chat_gemini", "chat_openai"})
        EXPECT_EQ(ai.call(command, some_chat), "error: Server error (503) \u2014 try again in 20 seconds") << command;
    EXPECT_EQ(ai.call("test_ai_connection", Json{{"provider", "gemini"}, {"apiKey", "k"}, {"model", "m"},
                                                 {"testMessage", "m"}}),
              "error: Server error (503) \u2014 try again in 20 seconds");
    // Without a model the call would stop before it reached the server.
    ai.set_setting("ollama_model", "m");
    ai.server.answer(429, "slow down", "Retry-After: 300\r\n");
    // Ollama's texts take another path and keep the server's own words, with the wait added behind
    // them. 300 seconds is two minutes or more, so it is told in minutes.
    EXPECT_EQ(ai.call("chat_ollama", Json{{"system", ""}, {"messages", Json::array()}}),
              "error: Ollama error 429: slow down \u2014 try again in 5 minutes");
}

// Each call below fails at a check that comes before sending, and the single look at the server's
// requests at the end covers them all.
TEST(CloudChat, NothingIsSentWhenTheCallCannotBeMade)
{
    AiApp ai;
    // The chat reads its model from the settings and the test takes it as an argument. Both must
    // meet the same check, because for this provider the model name becomes part of the request's
    // path.
    ai.set_setting("gemini_model", "../../v1/files?x=");
    EXPECT_EQ(ai.call("chat_gemini", some_chat), "error: " + std::string(invalid_model_text));
    EXPECT_EQ(ai.call("test_ai_connection", Json{{"provider", "gemini"}, {"apiKey", "k"}, {"model", "a/b"},
                                                 {"testMessage", "m"}}),
              "error: " + std::string(invalid_model_text));
    // A key with a line break would smuggle in headers of its own.
    for (const std::string& key : {std::string("k\r\nX-Evil: 1"), std::string("k\n"), std::string("k\0x", 3)}) {
        // The key with a NUL is built with its length given, since a plain literal would end at
        // the NUL. The two calls cover two providers and both commands' ways to the check, which
        // runs before any header is built.
        EXPECT_EQ(ai.call("chat_claude", chat_args(key, "", Json::array())), "error: " + std::string(malformed_key_text));
        EXPECT_EQ(ai.call("test_ai_connection",
                          Json{{"provider", "openai"}, {"apiKey", key}, {"model", "m"}, {"testMessage", "m"}}),
                  "error: " + std::string(malformed_key_text));
    }
    // Provider ids are compared exactly, so another case does not match, and neither does Ollama,
    // which is not among the hosted providers.
    for (const char* provider : {"ollama", "Claude", "OPENAI", ""})
        EXPECT_EQ(ai.call("test_ai_connection",
                          Json{{"provider", provider}, {"apiKey", "k"}, {"model", "m"}, {"testMessage", "m"}}),
                  "error: Unknown provider");
    // Arguments are refused before anything happens.
    EXPECT_EQ(ai.call("chat_claude", chat_args("k", "", Json::array({Json{{"role", "user"}}}))),
              "error: invalid args `messages` for command `chat_claude`: missing field `content`");
    // The error texts alone would not show that nothing went out; the empty list does.
    EXPECT_TRUE(ai.server.requests().empty());
}

// The false leaves the app without a database. The chats need it to look up their model, so they
// must fail there, before the key or the prompt goes anywhere.
TEST(CloudChat, NeedsTheDatabaseBeforeSending)
{
    AiApp ai(false);
    for (const char* command : {"chat_claude", "chat_gemini", "chat_openai"})
        EXPECT_EQ(ai.call(command, some_chat), "error: database not initialized");
    EXPECT_EQ(ai.call("chat_ollama", Json{{"system", ""}, {"messages", Json::array()}}),
              "error: database not initialized");
    EXPECT_TRUE(ai.server.requests().empty());
}

// With nothing listening on the port, the connection is refused at once and the test need not wait
// for a time-out. The text must be the fixed one, because the client's own message would name the
// address.
TEST(CloudChat, UnreachableProviderIsAConnectionFailure)
{
    AiApp ai;
    point_providers_at("http://127.0.0.1:" + std::to_string(closed_port()));
    for (const char* command : {"chat_claude", "chat_gemini", "chat_openai"})
        EXPECT_EQ(ai.call(command, some_chat), "error: " + std::string(connection_failed_text));
    for (const char* provider : {"claude", "gemini", "openai"})
        EXPECT_EQ(ai.call("test_ai_connection",
                          Json{{"provider", provider}, {"apiKey", "k"}, {"model", "m"}, {"testMessage", "m"}}),
                  "error: " + std::string(connection_failed_text));
}

TEST(ConnectionTest, AcceptsAnySuccessAndReportsRefusals)
{
    AiApp ai;
    const Json args{{"provider", "claude"}, {"apiKey", "k"}, {"model", "m"}, {"testMessage", "t"}};
    // For the connection test the status decides: an empty or unreadable body with 200 still gives
    // null, since the reply is never parsed. Refusals use the same texts as the chats.
    check_answers(ai, "test_ai_connection", args,
                  {
                      {"empty success", 200, "", nullptr},
                      {"success that is not JSON", 200, "definitely not json", nullptr},
                      {"401", 401, "anything", "error: Invalid API key"},
                      {"400 with the provider's text", 400, R"({"error":"model: m"})",
                       R"(error: Error 400: {"error":"model: m"})"},
                  });
}

// Bounds shortened for the tests; the commands use the same functions with theirs.
constexpr RequestBounds brief{100ms, 300ms, 1024};

TEST(Bounds, SilentServersTimeOutWithAClearText)
{
    // The servers were reached and said nothing: they run, and took too long.
    StandIn server;
    // The server takes the connection but sends no answer. That makes these time-outs "connected"
    // ones, which have their own texts, apart from a server that cannot be reached.
    server.hold();
    point_providers_at(server.url());
    const std::string silent = "The provider did not answer within 300 milliseconds \u2014 try again later";
    EXPECT_EQ(cloud_chat(Provider::Claude, "k", "m", "s", {}, brief).error(), silent);
    EXPECT_EQ(test_connection("openai", "k", "m", "t", brief).error(), silent);
    EXPECT_EQ(ollama_chat(server.url(), "m", "", {}, brief).error(),
              "Ollama did not answer within 300 milliseconds \u2014 the model may still be loading, or be too large "
              "for this machine: try again, or choose a smaller model in Settings");
    // The address is passed with a trailing slash, and the message must repeat it so, although the
    // endpoint is built without it.
    EXPECT_EQ(list_ollama_models(server.url("/"), brief).error(),
              "Ollama at " + server.url("/") + " did not answer within 300 milliseconds \u2014 it may be busy "
                                               "loading a model: try again");
}

TEST(Bounds, OversizedRepliesAreRefused)
{
    StandIn server;
    // The 4096 characters are well over the 1024 bytes that `brief` allows. The reply is well
    // formed for the first call, so only its size can be the reason for refusing it.
    server.answer(200, R"({"content":[{"text":")" + std::string(4096, 'x') + R"("}]})");
    point_providers_at(server.url());
    EXPECT_EQ(cloud_chat(Provider::Claude, "k", "m", "s", {}, brief).error(),
              "The provider's answer is larger than 1 KB and was not read \u2014 try again");
    // The body has the wrong shape for Ollama, yet the text speaks of size: the limit applies
    // while receiving, before anything is parsed.
    EXPECT_EQ(ollama_chat(server.url(), "m", "", {}, brief).error(),
              "Ollama's answer is larger than 1 KB and was not read");
    EXPECT_EQ(list_ollama_models(server.url(), brief).error(), "Ollama's model list is larger than 1 KB and was not read");
}

TEST(Bounds, AClosingProgramCancelsWhatIsPending)
{
    StandIn server;
    server.hold();
    point_providers_at(server.url());
    // The waits are far longer than the test should take, so the pending calls end by being
    // cancelled and not by timing out.
    const RequestBounds long_wait{10s, 120s, 1024};
    // Each thread fills one of these, and they are read only after both joins, so no lock is
    // needed.
    std::optional<lib::CommandResult> chat, ollama;
    std::thread first([&] { chat = cloud_chat(Provider::OpenAi, "k", "m", "s", {}, long_wait); });
    std::thread second([&] { ollama = ollama_chat(server.url(), "m", "", {}, long_wait); });
    // Both requests must have arrived before the cancel; otherwise the test would not show that a
    // request already waiting for its answer is ended.
    while (server.requests().size() < 2)
        std::this_thread::sleep_for(10ms);
    platform::http::cancel_all_requests();
    first.join();
    second.join();
    // Cancelling also holds for requests made afterwards: this one starts after the cancel and
    // must end the same way.
    EXPECT_EQ(list_ollama_models(server.url(), long_wait).error(), cancelled_text);
    // The switch is shared by the whole process, so it must be turned back here; otherwise the
    // requests of later tests would be cancelled too.
    platform::http::allow_requests();
    EXPECT_EQ(chat->error(), cancelled_text);
    EXPECT_EQ(ollama->error(), cancelled_text);
}

TEST(OllamaChat, Answers)
{
    AiApp ai;
    ai.set_setting("ollama_model", "llama3");
    const Json args{{"system", "s"}, {"messages", Json::array({turn("user", "q")})}};
    // Unlike the hosted chats, a success without the reply text is an error here. The 404 body has
    // 200 characters and is cut to 120, which is 60 repeats of its two-character piece. With no
    // body, the status lends its name, so the message still gives a reason.
    check_answers(ai, "chat_ollama", args,
                  {
                      {"content kept as it is", 200, R"({"choices":[{"message":{"content":"\n  answer  \n"}}]})",
                       "\n  answer  \n"},
                      {"no choices", 200, R"({"choices":[]})", "error: Invalid response format from Ollama"},
                      {"null content", 200, R"({"choices":[{"message":{"content":null}}]})",
                       "error: Invalid response format from Ollama"},
                      {"no message", 200, R"({"choices":[{}]})", "error: Invalid response format from Ollama"},
                      {"not JSON", 200, "nope", "error: error decoding response body"},
                      {"404: the server's own text, cut", 404, ai_commands_repeat("\u65e5x", 100),
                       "error: Ollama error 404: " + ai_commands_repeat("\u65e5x", 60)},
                      {"500 with no body names the status", 500, "", "error: Ollama error 500: Internal Server Error"},
                      {"401 is not translated", 401, "unauthorized", "error: Ollama error 401: unauthorized"},
                  });
}

TEST(OllamaChat, NoModelSendsNothingAndBadAddressesAreRefused)
{
    AiApp ai;
    const Json args{{"system", ""}, {"messages", Json::array()}};
    // No model is set yet, and this must be reported before the address is looked at.
    EXPECT_EQ(ai.call("chat_ollama", args), "error: " + std::string(no_ollama_model_text));
    ai.set_setting("ollama_model", "m");
    ai.set_setting("ollama_url", "file:///etc/passwd");
    const std::string not_reached = "error: Could not connect to Ollama. Make sure Ollama is running on your machine. "
                                    "Download from https://ollama.com/download \u2014 Error: ";
    // The scheme is checked when the endpoint is built, so the refusal reads like a failed
    // connection, with the rule as its cause.
    EXPECT_EQ(ai.call("chat_ollama", args), not_reached + "the Ollama address must start with http:// or https://");
    EXPECT_TRUE(ai.server.requests().empty());
    // An empty address is the default one: the local machine's port 11434.
    ai.set_setting("ollama_url", "");
    auto reply = ai.call("chat_ollama", args).get<std::string>();
    EXPECT_TRUE(reply.starts_with(not_reached)) << reply;
    // The client's message names the address it tried, which is how the test sees that the default
    // took the place of the empty setting.
    EXPECT_NE(reply.find("http://localhost:11434/v1/chat/completions"), std::string::npos) << reply;
}

TEST(OllamaModels, ListsWhatTheServerHas)
{
    // Made without a database on purpose: listing models takes its address from the call and must
    // work without one.
    AiApp ai(false);
    const Json args{{"baseUrl", ai.server.url()}};
    // The first row shows that no entry is dropped: a size of 3.5 or -1 becomes 0, a missing name
    // becomes empty, and even the bare string "x" yields an entry with both defaults. The next
    // four show that another shape is an empty list.
    check_answers(ai, "list_ollama_models", args,
                  {
                      {"entries in order, defaults for what is missing", 200,
                       R"({"models":[{"name":"a:7b","size":4109865159,"digest":"d"},{"name":"b","size":3.5},
                                     {"size":-1},"x"]})",
                       Json::parse(R"([{"name":"a:7b","size":4109865159},{"name":"b","size":0},
                                       {"name":"","size":0},{"name":"","size":0}])")},
                      {"no models member", 200, R"({"other":1})", Json::array()},
                      {"models an object", 200, R"({"models":{"name":"a"}})", Json::array()},
                      {"models a string", 200, R"({"models":"a"})", Json::array()},
                      {"not an object", 200, "[1]", Json::array()},
                      {"not JSON", 200, "<", "error: error decoding response body"},
                      {"500 whatever the body", 500, "details", "error: Ollama returned error: 500 Internal Server Error"},
                      {"404", 404, "", "error: Ollama returned error: 404 Not Found"},
                      {"599", 599, "", "error: Ollama returned error: 599 <unknown status code>"},
                  });
    // The trailing slash is there to check that the message repeats the address as it was given.
    const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
    auto reply = ai.call("list_ollama_models", Json{{"baseUrl", closed}}).get<std::string>();
    EXPECT_TRUE(reply.starts_with("error: Cannot reach Ollama at " + closed + ". Is Ollama running? \u2014 ")) << reply;
    // An address of another scheme gets the same opening words, with the rule it breaks as the
    // cause.
    EXPECT_EQ(ai.call("list_ollama_models", Json{{"baseUrl", "ftp://h"}}),
              "error: Cannot reach Ollama at ftp://h. Is Ollama running? \u2014 the Ollama address must start with "
              "http:// or https://");
}

// Every file below `dir`, read whole.
std::string all_files(const std::filesystem::path& dir)
{
    std::string out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        // Binary mode keeps the bytes as they lie on disk, so a marker inside a database file is
        // found as well.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        out += text.str();
    }
    return out;
}

TEST(Secrecy, NoKeyPromptOrReplyIsWrittenAnywhere)
{
    // The three markers are distinct and unlikely to occur by chance, so a hit names what leaked.
    // The prompt serves as system text, user turn and test message alike.
    const std::string key = "sk-SECRET-KEY-7f3a9";
    const std::string prompt = "PROMPT-TEXT-41c2";
    const std::string reply = "REPLY-TEXT-93de";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::filesystem::path data_dir;
    {
        // The inner block ends the app before the console text is collected, so what it prints
        // while closing is searched too.
        AiApp ai;
        data_dir = ai.dir.path();
        ai.set_setting("ollama_model", "m");
        const Json args = chat_args(key, prompt, Json::array({turn("user", prompt)}));
        ai.server.answer(200, R"({"content":[{"text":")" + reply + R"("}]})");
        EXPECT_EQ(ai.call("chat_claude", args), reply);
        // The hosted chat and Ollama read the reply from the same path, so one answer serves both
        // calls.
        ai.server.answer(200, R"({"choices":[{"message":{"content":")" + reply + R"("}}]})");
        EXPECT_EQ(ai.call("chat_openai", args), reply);
        EXPECT_EQ(ai.call("chat_ollama", Json{{"system", prompt}, {"messages", args["messages"]}}), reply);
        // From here the calls fail, first by a refusal and then by a closed port, because error
        // paths are where a request's details could slip into a log. Their results are not
        // checked; only the traces they leave matter.
        ai.server.answer(400, "bad request");
        ai.call("chat_gemini", args);
        ai.call("test_ai_connection", Json{{"provider", "gemini"}, {"apiKey", key}, {"model", "m"},
                                           {"testMessage", prompt}});
        point_providers_at("http://127.0.0.1:" + std::to_string(closed_port()));
        ai.call("chat_gemini", args);
        // Everything the program keeps lies in its data folder; look there while it runs too.
        const std::string files = all_files(data_dir);
        for (const auto& secret : {key, prompt, reply})
            EXPECT_EQ(files.find(secret), std::string::npos) << secret;
    }
    // The capture began before the app was made, so this holds its output from start to end, on
    // both streams.
    const std::string console = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    for (const auto& secret : {key, prompt, reply})
        EXPECT_EQ(console.find(secret), std::string::npos) << secret;
}

} // namespace
} // namespace folvane::commands::ai::testing
