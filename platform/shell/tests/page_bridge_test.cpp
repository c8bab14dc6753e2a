/*
 * Checks both directions of the bridge between page and shell: which addresses belong to the app,
 * how a posted message is parsed, limited in depth and matched against the page's token, and what
 * script text carries answers and events back. These tests compare returned values directly. The
 * last one puts the generated bridge script between a small fake of the web view and a list of
 * calls, runs the whole in node and compares the JSON it prints.
 */
#include "platform/shell/json_depth.hpp"
#include "platform/shell/page_bridge.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform::shell;

// Handed to posix_spawnp so that node runs with the test's own environment.
extern char** environ;

TEST(PageBridge, OnlyTheAppOriginCounts)
{
    // The accepted addresses have either nothing or a "/" right after the host. The scheme is
    // matched with its case, so the upper-case form is refused.
    struct Case {
        const char* uri;
        bool ok;
    } cases[] = {
        {"folvane://localhost/index.html", true},
        {"folvane://localhost", true},
        {"folvane://localhost/editor/3?x=1#top", true},
        {"folvane://localhost.evil/index.html", false}, // another host that shares the prefix
        {"folvane://localhost:8080/", false},           // a port makes another origin
        {"folvane://localhost@evil/", false},
        {"https://localhost/index.html", false},
        {"FOLVANE://localhost/", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_app_origin(c.uri), c.ok) << c.uri;
}

TEST(PageBridge, AppUrlJoinsTheAssetPath)
{
    // A last component of exactly "index.html" is dropped and its directory kept, so
    // "/settings/index.html" ends in "/settings/". "notindex.html" only ends in the same letters
    // and stays whole.
    EXPECT_EQ(app_url("index.html"), "folvane://localhost/");
    EXPECT_EQ(app_url("/settings/index.html"), "folvane://localhost/settings/");
    EXPECT_EQ(app_url("print.html"), "folvane://localhost/print.html");
    EXPECT_EQ(app_url("notindex.html"), "folvane://localhost/notindex.html");
    EXPECT_EQ(app_url("/settings.html"), "folvane://localhost/settings.html");
}

TEST(PageBridge, TokensAreLongAndFresh)
{
    // 64 lower-case hex digits write out 32 bytes. Two calls in a row must differ, as a token
    // shared between pages would not tell them apart.
    auto a = new_bridge_token(), b = new_bridge_token();
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

TEST(PageBridge, ScriptLiteralsAreSafeScript)
{
    // Line and paragraph separators end a script string literal; they must be escaped.
    Json value = {{"text", "a\u2028b\u2029c"}, {"quote", "\"</script>\\"}};
    auto literal = script_literal(value);
    // The UTF-8 bytes of U+2028; U+2029 on the next line differs in the last byte. Neither may
    // appear raw, yet parsing the literal must give back the same value, so they have to be
    // written as escapes.
    EXPECT_EQ(literal.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(literal.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_EQ(Json::parse(literal), value);
    // Invalid UTF-8 from a file name is replaced, not thrown at the caller.
    EXPECT_EQ(script_literal(Json("bad\xFFname")), "\"bad\xEF\xBF\xBDname\"");
    // The script tests for the bridge object first, so it does nothing in a document that has none
    // instead of throwing.
    EXPECT_EQ(emit_script("menu-action", "file.open"),
              R"(window.__FOLVANE__&&window.__FOLVANE__._emit("menu-action","file.open");)");
    // The arguments are the call's id, whether it succeeded, and the value or error to settle it
    // with.
    EXPECT_EQ(settle_script(7, false, "no"), R"(window.__FOLVANE__&&window.__FOLVANE__._settle(7,false,"no");)");
}

TEST(PageBridge, TextAnswersSettleAsTheirValueWould)
{
    // Written text, whole or in pieces, settles as the same value answered as a tree.
    const std::vector<JsonTextPieces> answers = {
        {"[]"},
        {"[{\"t\":\"a\xE2\x80\xA8" "b\"}", ",{\"t\":\"\xE2\x80\xA9\"}", "]"}, // separators in two pieces
        {"[1", ",2", ",3]"},
    };
    for (const auto& pieces : answers) {
        // A piece need not be JSON by itself: "[1", ",2" and ",3]" only parse once joined to
        // "[1,2,3]".
        const auto text = joined_text(pieces);
        SCOPED_TRACE(text);
        // Compares the script text and not just the value, so a separator left raw on one side
        // would show up.
        EXPECT_EQ(settle_script_text(9, pieces), settle_script(9, true, Json::parse(text)));
    }
}

namespace {

// Arguments `levels` deep: objects inside objects under "a".
Json nested_args(int levels)
{
    // The empty object is the first level and the loop adds the others: nested_args(1) is {} and
    // nested_args(3) is {"a":{"a":{}}}.
    Json args = Json::object();
    for (int i = 1; i < levels; ++i)
        args = Json{{"a", std::move(args)}};
    return args;
}

} // namespace

TEST(PageBridge, MessagesNeedTheTokenAndAShape)
{
    // "wrong token" below has the same length as this one, so only a comparison of the contents
    // can refuse it.
    const std::string token(64, 'a');
    // In these brace lists {{"a", 1}} builds an object and {1} builds an array, which is what
    // makes the "args not an object" case.
    struct Case {
        const char* name;
        Json message;
        bool accepted;
        std::optional<std::uint64_t> answer_id; // for refusals
        const char* reason;
    } cases[] = {
        {"good", {{"id", 1}, {"cmd", "x"}, {"args", {{"a", 1}}}, {"token", token}}, true, {}, ""},
        {"args left out", {{"id", 2}, {"cmd", "x"}, {"token", token}}, true, {}, ""},
        // A forged message is never answered, even when its id is readable: it could
        // settle a real pending call of the page.
        {"wrong token", {{"id", 3}, {"cmd", "x"}, {"token", std::string(64, 'b')}}, false, {},
         "the message does not carry the page's token"},
        {"short token", {{"id", 3}, {"cmd", "x"}, {"token", "a"}}, false, {}, "the message does not carry the page's token"},
        {"no token", {{"id", 3}, {"cmd", "x"}}, false, {}, "the message does not carry the page's token"},
        {"not an object", Json::array({1, 2}), false, {}, "the message is not an object"},
        {"no id", {{"cmd", "x"}, {"token", token}}, false, {}, "the message has no call id"},
        {"negative id", {{"id", -1}, {"cmd", "x"}, {"token", token}}, false, {}, "the message has no call id"},
        {"empty command", {{"id", 4}, {"cmd", ""}, {"token", token}}, false, 4,
         "invalid call: the command name must be a non-empty text"},
        {"args not an object", {{"id", 5}, {"cmd", "x"}, {"args", {1}}, {"token", token}}, false, 5,
         "invalid call: the arguments must be an object"},
        // Nested as deep as the bound allows, and past it: refused before they are copied.
        {"args 512 deep", {{"id", 6}, {"cmd", "x"}, {"args", nested_args(512)}, {"token", token}}, true, {}, ""},
        {"args 513 deep", {{"id", 7}, {"cmd", "x"}, {"args", nested_args(513)}, {"token", token}}, false, 7,
         "invalid args for command `x`: nested more than 512 levels deep"},
        {"args 2000 deep", {{"id", 8}, {"cmd", "x"}, {"args", nested_args(2000)}, {"token", token}}, false, 8,
         "invalid args for command `x`: nested more than 512 levels deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = read_page_message(c.message, token);
        // Fatal on a mismatch, since the lines below read either the value or the error and only
        // one of them is there.
        ASSERT_EQ(read.has_value(), c.accepted);
        if (read) {
            EXPECT_EQ(read->command, "x");
            // This also covers "args left out": the reader has to supply an object when the
            // message has none.
            EXPECT_TRUE(read->args.is_object());
            continue;
        }
        // An id is given only when the token matched and the id was readable, as in the cases with
        // ids 4, 5, 7 and 8; otherwise there is no call that may be answered.
        EXPECT_EQ(read.error().answer_id, c.answer_id);
        EXPECT_EQ(read.error().reason, c.reason);
    }
}

// A page's message is read with its nesting bounded: the deep part is never built, the
// rest is there to answer the call by its id.
TEST(PageBridge, MessagesAreReadNoDeeperThanTheBound)
{
    // deep(3) gives "[[[]]]", three levels.
    const auto deep = [](std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // The message and its "args" object take two of the 512 levels, so deep(510) ends exactly at
    // 512 and deep(511) at 513. The 100,000 levels are there to show that reading does not recurse
    // with the input.
    const struct {
        const char* name;
        std::string text;
        DepthRead read;
    } cases[] = {
        {"as deep as the bound", R"({"args":{"a":)" + deep(510) + R"(},"id":1})", DepthRead::Read},
        {"one deeper", R"({"args":{"a":)" + deep(511) + R"(},"id":1})", DepthRead::TooDeep},
        {"far deeper, a member after it", R"({"args":{"a":)" + deep(100'000) + R"(,"b":2},"id":1})", DepthRead::TooDeep},
        {"not JSON", R"({"args":)", DepthRead::NotJson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json message;
        EXPECT_EQ(parse_within_depth(c.text, message), c.read);
        // Text that does not parse leaves no message whose members could be checked.
        if (c.read == DepthRead::NotJson)
            continue;
        // "id" comes after "args" in the text, so finding it shows that reading went on past the
        // part that was too deep.
        EXPECT_EQ(message.value("id", 0), 1);
        // Holds for the TooDeep cases as well: what was built stays within the bound.
        EXPECT_FALSE(nests_deeper_than(message));
    }
    EXPECT_EQ(depth_refusal_text("x"), "invalid args for command `x`: nested more than 512 levels deep");
}

namespace {

// Runs `argv` and returns its standard output, or nothing when it could not run.
std::optional<std::string> run_capture(std::vector<std::string> argv)
{
    int fds[2];
    // O_CLOEXEC keeps both pipe ends from leaking into the child; the copy that adddup2 makes on
    // standard output does not carry the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before reading starts: while it is open, read never reports
    // the end of the output and the loop below would hang.
    close(fds[1]);
    // posix_spawnp returns its error code directly; with no child started there is nothing to wait
    // for, only the read end to close.
    if (rc != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    char buf[4096];
    // The output is drained before waitpid, because a child that fills the pipe blocks until
    // someone reads. The loop stops at the end of output and also on a read error.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Reaps the child. Its exit status is not passed on, so a script that threw shows up to the
    // caller as empty output.
    waitpid(pid, &status, 0);
    return out;
}

} // namespace

// The bridge script run by node against a stand-in of the web view's message handler:
// what it posts, how answers settle promises, and that listeners come and go.
TEST(PageBridge, BridgeScriptBehavesInAScriptEngine)
{
    const std::string token(64, 'c');
    // The fake parses posted text and records it; anything else is recorded as its type, which
    // then fails the comparison with the expected messages. Setting refuse makes the next posts
    // throw.
    const char* harness = R"JS(
const posted = [];
globalThis.window = globalThis;
let refuse = false;
window.webkit = { messageHandlers: { folvane: { postMessage(m) {
  if (refuse) throw new Error("the view refused the post");
  posted.push(typeof m === "string" ? JSON.parse(m) : { notText: typeof m });
} } } };
)JS";
    // Calls are numbered from 1, so _settle(1), _settle(2) and _settle(3) answer p1, p2 and p3 by
    // hand. p4 and p5 have to reject by themselves: a promise left pending would keep allSettled
    // from finishing, and node would exit without printing anything.
    const char* checks = R"JS(
const out = {};
const bridge = window.__FOLVANE__;
window.__FOLVANE__ = null; // ignored: the property is read-only
out.kept = window.__FOLVANE__ === bridge;
out.frozen = Object.isFrozen(bridge);
out.plugin = window.pluginRan === true;
const p1 = bridge.invoke("greet", { name: "x" });
const p2 = bridge.invoke("fail");
// A page's reactive state is a proxy: it goes as the plain values it shows.
const live = new Proxy({ preview: { title: "Dawn", parts: [1, 2] } }, {});
const p3 = bridge.invoke("live", live);
// What JSON cannot carry, and a post the view refuses, fail at once.
const p4 = bridge.invoke("big", { n: 1n });
refuse = true;
const p5 = bridge.invoke("refused", {});
refuse = false;
out.posted = posted;
const seen = [];
const unlisten = bridge.listen("tick", (e) => seen.push(e));
bridge._emit("tick", 1);
unlisten();
bridge._emit("tick", 2);
bridge._settle(1, true, { hello: "x" });
bridge._settle(2, false, "it failed");
bridge._settle(99, true, null); // unknown ids are ignored
bridge._settle(3, true, "took it");
Promise.allSettled([p1, p2, p3, p4, p5]).then((r) => {
  out.results = r;
  out.seen = seen;
  console.log(JSON.stringify(out));
});
)JS";
    // The order matters: the bridge needs the fake window in place, and the checks need the
    // bridge.
    auto script = std::string(harness) + bridge_script(token, "window.pluginRan = true;\n") + checks;
    auto file = std::filesystem::temp_directory_path() / ("bridge_test_" + std::to_string(getpid()) + ".js");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before node opens it.
    std::ofstream(file) << script;
    auto out = run_capture({"node", file.string()});
    // Removed before the checks, so that a failing ASSERT does not leave it behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(out) << "this test needs node (Debian package nodejs)";
    ASSERT_FALSE(out->empty()) << "the script failed to run";
    auto result = Json::parse(*out);
    EXPECT_TRUE(result["kept"].get<bool>());
    EXPECT_TRUE(result["frozen"].get<bool>());
    EXPECT_TRUE(result["plugin"].get<bool>()); // plugin scripts follow the bridge
    // Three messages for five calls: the BigInt call failed before posting and the refused one
    // threw in the fake. "fail" was invoked without arguments and goes out with an empty object,
    // and the proxy arrives as plain data.
    EXPECT_EQ(result["posted"],
              Json::parse(R"([{"id":1,"cmd":"greet","args":{"name":"x"},"token":")" + token
                          + R"("},{"id":2,"cmd":"fail","args":{},"token":")" + token
                          + R"("},{"id":3,"cmd":"live","args":{"preview":{"title":"Dawn","parts":[1,2]}},"token":")"
                          + token + R"("}])"));
    // The second "tick" came after unlisten and must be absent.
    EXPECT_EQ(result["seen"], Json::parse("[1]")); // listeners get the payload alone
    EXPECT_EQ(result["results"][0], Json::parse(R"({"status":"fulfilled","value":{"hello":"x"}})"));
    EXPECT_EQ(result["results"][1], Json::parse(R"({"status":"rejected","reason":"it failed"})"));
    EXPECT_EQ(result["results"][2], Json::parse(R"({"status":"fulfilled","value":"took it"})"));
    EXPECT_EQ(result["results"][3]["status"], "rejected");
    // Only the start is compared, as the text in the brackets is the script engine's own wording.
    EXPECT_TRUE(result["results"][3]["reason"].get<std::string>().starts_with(
        "invalid call: the arguments cannot be sent ("))
        << result["results"][3];
    // The reason is the thrown error's message as plain text, not the Error object.
    EXPECT_EQ(result["results"][4], Json::parse(R"({"status":"rejected","reason":"the view refused the post"})"));
}
