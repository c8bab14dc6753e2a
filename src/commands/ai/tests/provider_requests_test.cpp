// What each command sends: the request line, the program's own headers in order, and
// the body, for every provider, against the stand-in server.
#include "ai_test_support.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace folvane::commands::ai::testing {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The headers the HTTP library adds to every request; everything else is ours.
bool library_header(std::string name)
{
    // The name is a copy, so lowering it leaves the recorded header as sent. The unsigned char
    // parameter matters because std::tolower is undefined for negative values.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
    // A header missing from this list counts as the program's own and makes the comparison in the
    // tests fail.
    return name == "host" || name == "accept" || name == "content-length" || name == "accept-encoding";
}

struct Sent {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings; // stored before the call
    std::string command;
    Json args;
    std::string request_line;
    Headers headers;
    const char* body; // JSON text; member order carries no meaning
};

// Used both in the arguments and in the expected headers, and searched for in the request line, so
// it must be a text that appears in no path.
constexpr const char* key = "sk-test-KEY-1234";

std::vector<Sent> cases()
{
    // Made to try the role mapping: "User" with a capital and "system" are not "user", so Gemini
    // gets them as "model". The last two turns share a role and must stay two separate turns.
    const Json conversation = Json::array({turn("user", "Hi"), turn("assistant", "Yes?"), turn("User", "caps"),
                                           turn("system", "odd"), turn("user", "again"), turn("user", "twice")});
    const Headers json_only{{"Content-Type", "application/json"}};
    const Headers claude{{"Content-Type", "application/json"}, {"x-api-key", key}, {"anthropic-version", "2023-06-01"}};
    const Headers gemini{{"Content-Type", "application/json"}, {"x-goog-api-key", key}};
    // The std::string is needed because a literal and a const char* cannot be added.
    const Headers openai{{"Content-Type", "application/json"}, {"Authorization", std::string("Bearer ") + key}};
    // Rows without settings expect the default model of a fresh database, while the connection
    // tests take the model from their arguments. Chats with the three cloud providers differ in
    // shape: Claude has a separate system field, OpenAI a first message, and Gemini an opening
    // user turn answered by a fixed model turn, which is why two entries remain even with no
    // turns. Only the Claude and OpenAI chats carry the limit of 1500 tokens; the connection tests
    // use 10.
    return {
        {"claude, fresh database: the default model", {}, "chat_claude",
         chat_args(key, "Be brief.", Json::array({turn("user", "Hi"), turn("assistant", "Yes?")})),
         "POST /v1/messages HTTP/1.1", claude,
         R"({"model":"claude-sonnet-5","max_tokens":1500,"system":"Be brief.",
             "messages":[{"role":"user","content":"Hi"},{"role":"assistant","content":"Yes?"}]})"},
        {"claude, stored model and no turns", {{"claude_model", "claude-haiku-4-5"}}, "chat_claude",
         chat_args(key, "", Json::array()), "POST /v1/messages HTTP/1.1", claude,
         R"({"model":"claude-haiku-4-5","max_tokens":1500,"system":"","messages":[]})"},
        {"gemini: system turn, fixed model turn, roles other than user become model", {}, "chat_gemini",
         chat_args(key, "Sys", conversation), "POST /v1beta/models/gemini-3.5-flash:generateContent HTTP/1.1", gemini,
         R"({"contents":[
             {"role":"user","parts":[{"text":"[SYSTEM]\nSys"}]},
             {"role":"model","parts":[{"text":"Understood. Critical partner mode active."}]},
             {"role":"user","parts":[{"text":"Hi"}]},{"role":"model","parts":[{"text":"Yes?"}]},
             {"role":"model","parts":[{"text":"caps"}]},{"role":"model","parts":[{"text":"odd"}]},
             {"role":"user","parts":[{"text":"again"}]},{"role":"user","parts":[{"text":"twice"}]}]})"},
        {"gemini, stored model and no turns: only the opening pair", {{"gemini_model", "gemini-2.0-pro_x"}},
         "chat_gemini", chat_args(key, "", Json::array()),
         "POST /v1beta/models/gemini-2.0-pro_x:generateContent HTTP/1.1", gemini,
         R"({"contents":[{"role":"user","parts":[{"text":"[SYSTEM]\n"}]},
             {"role":"model","parts":[{"text":"Understood. Critical partner mode active."}]}]})"},
        {"openai: empty system message first, unknown roles passed on", {}, "chat_openai",
         chat_args(key, "", Json::array({turn("tool", "t"), turn("user", "u")})), "POST /v1/chat/completions HTTP/1.1",
         openai,
         R"({"model":"gpt-5.5","max_tokens":1500,"messages":[{"role":"system","content":""},
             {"role":"tool","content":"t"},{"role":"user","content":"u"}]})"},
        {"ollama: the stored model, system first, not streamed", {{"ollama_model", "llama3:8b"}}, "chat_ollama",
         Json{{"system", "S"}, {"messages", Json::array({turn("user", "q")})}}, "POST /v1/chat/completions HTTP/1.1",
         json_only,
         R"({"model":"llama3:8b","messages":[{"role":"system","content":"S"},{"role":"user","content":"q"}],
             "stream":false})"},
        {"ollama: a blank model name is a model", {{"ollama_model", " "}}, "chat_ollama",
         Json{{"system", ""}, {"messages", Json::array()}}, "POST /v1/chat/completions HTTP/1.1", json_only,
         R"({"model":" ","messages":[{"role":"system","content":""}],"stream":false})"},
        {"test claude: ten tokens, no system", {}, "test_ai_connection",
         Json{{"provider", "claude"}, {"apiKey", key}, {"model", "m-1"}, {"testMessage", "Say ok."}},
         "POST /v1/messages HTTP/1.1", claude,
         R"({"model":"m-1","max_tokens":10,"messages":[{"role":"user","content":"Say ok."}]})"},
        {"test gemini: an empty model is sent as an empty segment", {}, "test_ai_connection",
         Json{{"provider", "gemini"}, {"apiKey", key}, {"model", ""}, {"testMessage", "Say ok."}},
         "POST /v1beta/models/:generateContent HTTP/1.1", gemini,
         R"({"contents":[{"role":"user","parts":[{"text":"Say ok."}]}],"generationConfig":{"maxOutputTokens":10}})"},
        {"test openai", {}, "test_ai_connection",
         Json{{"provider", "openai"}, {"apiKey", key}, {"model", ""}, {"testMessage", "Say ok."}},
         "POST /v1/chat/completions HTTP/1.1", openai,
         R"({"model":"","max_tokens":10,"messages":[{"role":"user","content":"Say ok."}]})"},
    };
}

TEST(ProviderRequests, EachCommandSendsExactlyItsRequest)
{
    for (const Sent& c : cases()) {
        SCOPED_TRACE(c.name);
        AiApp ai;
        for (const auto& [k, v] : c.settings)
            ai.set_setting(k, v);
        ai.call(c.command, c.args);
        const auto seen = ai.server.requests();
        // Exactly one request, so a retry or an extra call fails. This must be an ASSERT because
        // the next lines read element 0; a failure ends the whole test, including the rows still
        // to come.
        ASSERT_EQ(seen.size(), 1u);
        const Head head = parse_head(seen[0].head);
        EXPECT_EQ(head.request_line, c.request_line);
        Headers ours;
        // Copying keeps the order of arrival, which the comparison with the expected list depends
        // on.
        std::ranges::copy_if(head.headers, std::back_inserter(ours), [](const auto& h) { return !library_header(h.first); });
        EXPECT_EQ(ours, c.headers);
        // Parsing removes differences in member order and spacing, but it also treats 10 and 10.0
        // as equal, which is why the raw text is searched as well.
        EXPECT_EQ(nlohmann::json::parse(seen[0].body), nlohmann::json::parse(c.body)) << seen[0].body;
        // Token limits are JSON integers, and the body is compact.
        EXPECT_EQ(seen[0].body.find(".0"), std::string::npos);
        // Both searches run over text values too, so a new row must not have ".0" or ": " inside
        // its body. The stored model gemini-2.0-pro_x passes because Gemini's model goes in the
        // path.
        EXPECT_EQ(seen[0].body.find(": "), std::string::npos);
        // The key travels in a header only.
        EXPECT_EQ(head.request_line.find(key), std::string::npos);
    }
}

TEST(ProviderRequests, OllamaAddressLosesEveryTrailingSlashAndKeepsItsPath)
{
    for (const char* suffix : {"", "/", "//", "/base", "/base/"}) {
        SCOPED_TRACE(suffix);
        AiApp ai;
        ai.set_setting("ollama_model", "m");
        // Replaces the address that AiApp stored at start; the settings row is overwritten, not
        // added twice.
        ai.set_setting("ollama_url", ai.server.url(suffix));
        ai.call("chat_ollama", Json{{"system", ""}, {"messages", Json::array()}});
        // The expected path is worked out by the same rule: "/base/" becomes "/base", and "//"
        // becomes empty, which gives "POST /v1/chat/completions".
        std::string path = suffix;
        while (path.ends_with('/'))
            path.pop_back();
        ASSERT_EQ(ai.server.requests().size(), 1u);
        EXPECT_EQ(parse_head(ai.server.requests()[0].head).request_line,
                  "POST " + path + "/v1/chat/completions HTTP/1.1");
    }
}

TEST(ProviderRequests, ModelListIsAPlainGet)
{
    // With no database there is no stored Ollama address either, so the command must work from its
    // baseUrl argument alone.
    AiApp ai(false); // no database is needed
    // Set before the calls, because the default answer "{}" has no list of models.
    ai.server.answer(200, R"({"models":[]})");
    // Once with a trailing slash and once without; both must lead to the same request line in the
    // loop below.
    EXPECT_EQ(ai.call("list_ollama_models", Json{{"baseUrl", ai.server.url("/")}}), Json::array());
    EXPECT_EQ(ai.call("list_ollama_models", Json{{"baseUrl", ai.server.url()}}), Json::array());
    for (const auto& seen : ai.server.requests()) {
        const Head head = parse_head(seen.head);
        EXPECT_EQ(head.request_line, "GET /api/tags HTTP/1.1");
        // The program adds no header of its own here, not even a content type, since nothing is
        // sent in the body.
        EXPECT_TRUE(std::ranges::all_of(head.headers, [](const auto& h) { return library_header(h.first); }));
        EXPECT_EQ(seen.body, "");
    }
}

} // namespace
} // namespace folvane::commands::ai::testing
