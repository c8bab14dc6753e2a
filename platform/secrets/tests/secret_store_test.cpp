#include "platform/secrets/secret_store.hpp"

#include "keyring_session.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace platform::secrets {
namespace {

using testing::KeyringSession;

// First in the file: once a process has reached a bus, libsecret keeps the connection.
TEST(SecretStoreWithoutService, EveryOperationSaysTheStoreIsUnavailable)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/folvane-no-bus", 1);
    ::unsetenv("DISPLAY");
    const SecretStore store("folvane-test");

    auto read = store.read("fv_key_claude");
    ASSERT_FALSE(read.has_value());
    EXPECT_TRUE(read.error().unavailable);
    EXPECT_EQ(read.error().text, unavailable_text);

    auto write = store.write("fv_key_claude", "Folvane key", "sk-never-stored");
    ASSERT_FALSE(write.has_value());
    EXPECT_TRUE(write.error().unavailable);
    EXPECT_EQ(write.error().text.find("sk-never-stored"), std::string::npos);

    auto remove = store.remove("fv_key_claude");
    ASSERT_FALSE(remove.has_value());
    EXPECT_TRUE(remove.error().unavailable);
}

class SecretStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = std::make_unique<KeyringSession>(); }
    static void TearDownTestSuite() { session.reset(); }
    void SetUp() override { ASSERT_TRUE(session->ready()) << session->failure(); }

    static std::unique_ptr<KeyringSession> session;
    SecretStore store{"folvane-test"};
};

std::unique_ptr<KeyringSession> SecretStoreTest::session;

TEST_F(SecretStoreTest, AnEntryIsWrittenReadReplacedAndRemoved)
{
    const std::string key = "sk-ant-ÄÖ  key with blanks\t";
    ASSERT_TRUE(store.write("fv_key_claude", "Folvane: claude", key).has_value());
    auto read = store.read("fv_key_claude");
    ASSERT_TRUE(read.has_value()) << read.error().text;
    EXPECT_EQ(read->value_or("<absent>"), key);

    ASSERT_TRUE(store.write("fv_key_claude", "Folvane: claude", "second").has_value());
    EXPECT_EQ(store.read("fv_key_claude")->value_or("<absent>"), "second");

    ASSERT_TRUE(store.remove("fv_key_claude").has_value());
    auto gone = store.read("fv_key_claude");
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->has_value());
    EXPECT_TRUE(store.remove("fv_key_claude").has_value()) << "removing an absent entry succeeds";
}

TEST_F(SecretStoreTest, EntriesAreKeptApartByNameAndProgram)
{
    const SecretStore other("another-program");
    ASSERT_TRUE(store.write("fv_key_gemini", "g", "gemini-key").has_value());
    ASSERT_TRUE(store.write("fv_key_openai", "o", "openai-key").has_value());
    ASSERT_TRUE(other.write("fv_key_gemini", "g", "not-ours").has_value());

    EXPECT_EQ(store.read("fv_key_gemini")->value_or(""), "gemini-key");
    EXPECT_EQ(store.read("fv_key_openai")->value_or(""), "openai-key");
    EXPECT_EQ(other.read("fv_key_gemini")->value_or(""), "not-ours");

    ASSERT_TRUE(store.remove("fv_key_gemini").has_value());
    EXPECT_EQ(other.read("fv_key_gemini")->value_or(""), "not-ours") << "another program's entry stays";
    EXPECT_EQ(store.read("fv_key_openai")->value_or(""), "openai-key");
}

// The keyring daemon holds the entry, and its file on disk does not show the key.
TEST_F(SecretStoreTest, TheKeyringFileDoesNotHoldTheKeyInPlainText)
{
    const std::string key = "sk-plain-text-must-not-appear-0123456789";
    ASSERT_TRUE(store.write("fv_key_openai", "Folvane: openai", key).has_value());
    bool seen_file = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(session->root())) {
        if (!entry.is_regular_file())
            continue;
        seen_file = seen_file || entry.path().extension() == ".keyring";
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(key), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(seen_file) << "the login keyring was written to the session's folder";
}

} // namespace
} // namespace platform::secrets
