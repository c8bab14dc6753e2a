// The key commands in a running application against a private keyring daemon.
#include "folvane/commands/secrets/provider_keys.hpp"
#include "keyring_session.hpp"
#include "platform/secrets/secret_store.hpp"
#include "test_app.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

namespace folvane::commands::secrets {
namespace {

using lib::Json;

// Folds a reply into one value, so that a test can compare success and failure alike: the payload
// as it stands, or "error: " and the failure's text. A success without a value therefore compares
// equal to nullptr. A failure whose payload is no text makes get throw, which fails the test.
Json answer(lib::testing::RunningApp& app, std::string command, Json args)
{
    auto reply = app.call(std::move(command), std::move(args));
    if (reply.ok)
        return reply.payload;
    return "error: " + reply.payload.get<std::string>();
}

lib::Application keys_app()
{
    return lib::testing::application_with({commands()});
}

// First in the file: once a process has reached a bus, libsecret keeps the connection.
TEST(ProviderKeysWithoutService, EveryCommandFailsWithTheUnavailableTextAndStoresNothing)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/folvane-no-bus", 1);
    ::unsetenv("DISPLAY");
    // Built only after the two variables are changed, so the application starts with the
    // unreachable bus address. Nothing here puts them back: they belong to the process, not to
    // this test.
    lib::testing::RunningApp app(keys_app());
    const Json unavailable = "error: " + std::string(platform::secrets::unavailable_text);
    EXPECT_EQ(answer(app, "write_provider_key", {{"name", "fv_key_claude"}, {"value", "sk-secret"}}), unavailable);
    EXPECT_EQ(answer(app, "read_provider_key", {{"name", "fv_key_claude"}}), unavailable);
    EXPECT_EQ(answer(app, "remove_provider_key", {{"name", "fv_key_claude"}}), unavailable);
}

// The tests of this suite share one keyring session, so an entry that one of them leaves behind is
// seen by the next. Each has to remove what it writes or use names the others leave alone.
class ProviderKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = std::make_unique<platform::secrets::testing::KeyringSession>(); }
    static void TearDownTestSuite() { session.reset(); }
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so a daemon that did not
    // start is reported once per test with its reason, not as a row of wrong answers.
    void SetUp() override { ASSERT_TRUE(session->ready()) << session->failure(); }

    static std::unique_ptr<platform::secrets::testing::KeyringSession> session;
};

std::unique_ptr<platform::secrets::testing::KeyringSession> ProviderKeysTest::session;

TEST_F(ProviderKeysTest, AKeyIsWrittenReadAndRemovedPerProvider)
{
    lib::testing::RunningApp app(keys_app());
    // An entry that was never written reads as null, not as an error.
    EXPECT_EQ(answer(app, "read_provider_key", {{"name", "fv_key_gemini"}}), nullptr);
    EXPECT_EQ(answer(app, "write_provider_key", {{"name", "fv_key_gemini"}, {"value", "AIza-key"}}), nullptr);
    EXPECT_EQ(answer(app, "write_provider_key", {{"name", "fv_key_openai"}, {"value", "sk-openai"}}), nullptr);
    EXPECT_EQ(answer(app, "read_provider_key", {{"name", "fv_key_gemini"}}), "AIza-key");
    EXPECT_EQ(answer(app, "read_provider_key", {{"name", "fv_key_openai"}}), "sk-openai");

    EXPECT_EQ(answer(app, "remove_provider_key", {{"name", "fv_key_gemini"}}), nullptr);
    EXPECT_EQ(answer(app, "read_provider_key", {{"name", "fv_key_gemini"}}), nullptr);
    // Removing one provider's key must leave the other's in place.
    EXPECT_EQ(answer(app, "read_provider_key", {{"name", "fv_key_openai"}}), "sk-openai");

    // An empty key is no key: the entry goes.
    EXPECT_EQ(answer(app, "write_provider_key", {{"name", "fv_key_openai"}, {"value", ""}}), nullptr);
    EXPECT_EQ(answer(app, "read_provider_key", {{"name", "fv_key_openai"}}), nullptr);
}

TEST_F(ProviderKeysTest, OnlyTheProviderEntriesAndKeysOfSaneSizeAreAccepted)
{
    lib::testing::RunningApp app(keys_app());
    struct Case {
        const char* command;
        Json args;
        Json expected;
    };
    // The first three rows fail on the name, with the refused name repeated in the text, even when
    // it is empty. The last has an accepted name and a value of 4097 bytes, one more than the
    // limit.
    const Case cases[] = {
        {"read_provider_key", {{"name", "login"}}, "error: Unknown key entry: login"},
        {"write_provider_key", {{"name", "fv_key_other"}, {"value", "x"}}, "error: Unknown key entry: fv_key_other"},
        {"remove_provider_key", {{"name", ""}}, "error: Unknown key entry: "},
        {"write_provider_key", {{"name", "fv_key_claude"}, {"value", std::string(4097, 'k')}},
         "error: The key is longer than 4096 bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answer(app, c.command, c.args), c.expected) << c.command << " " << c.args.dump();
    // Shows that the oversized key was refused before anything was stored. This holds only while
    // no earlier test in the suite leaves an entry under this name.
    EXPECT_EQ(answer(app, "read_provider_key", {{"name", "fv_key_claude"}}), nullptr) << "nothing was stored";
}

} // namespace
} // namespace folvane::commands::secrets
