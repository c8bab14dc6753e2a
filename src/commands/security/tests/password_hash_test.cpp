// The stored forms of a lock password: salt and hash texts, and their check.
#include "folvane/commands/security/password_hash.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace folvane::commands::security {
namespace {

// Hashing one password twice has to give two salts and two hashes, so equal passwords do not show
// as equal stored texts. A hash verifies only together with the salt it was made with.
TEST(PasswordHash, FreshSaltsAndHashesThatOnlyTheirPasswordMatches)
{
    auto first = hash_new_password("correct horse");
    auto second = hash_new_password("correct horse");
    ASSERT_TRUE(first && second);
    // regex_match has to cover the whole text, so the patterns fix length and alphabet at once: 32
    // lowercase hex digits for the salt, 64 for the hash.
    EXPECT_TRUE(std::regex_match(first->salt, std::regex("[0-9a-f]{32}")));
    EXPECT_TRUE(std::regex_match(first->hash, std::regex("[0-9a-f]{64}")));
    EXPECT_NE(first->salt, second->salt);
    EXPECT_NE(first->hash, second->hash);

    EXPECT_TRUE(password_matches("correct horse", first->salt, first->hash));
    EXPECT_TRUE(password_matches("correct horse", second->salt, second->hash));
    // The right password with the other call's salt still fails.
    EXPECT_FALSE(password_matches("correct horse", second->salt, first->hash));
    // A trailing space, another case, nothing at all and a mere prefix: the check neither trims,
    // folds case nor accepts a partial password.
    for (const char* other : {"correct horse ", "Correct horse", "", "correct"})
        EXPECT_FALSE(password_matches(other, first->salt, first->hash)) << other;
}

TEST(PasswordHash, DamagedStoredTextsNeverMatch)
{
    auto stored = hash_new_password("pw");
    ASSERT_TRUE(stored);
    std::string flipped = stored->hash;
    // Swapping between '0' and '1' changes the digit whatever it was and keeps it valid hex, so
    // only the comparison itself can reject this text.
    flipped[0] = flipped[0] == '0' ? '1' : '0';
    // The password is right in each case, so a rejection can only come from the stored texts: one
    // digit changed, a hash two digits short or long, a salt cut to 30 digits, a salt with non-hex
    // letters, and both texts empty.
    const struct {
        std::string salt;
        std::string hash;
    } cases[] = {
        {stored->salt, flipped},
        {stored->salt, stored->hash.substr(0, 62)},
        {stored->salt, stored->hash + "00"},
        {stored->salt.substr(0, 30), stored->hash},
        {"zz" + stored->salt.substr(2), stored->hash},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(password_matches("pw", c.salt, c.hash)) << c.salt << " " << c.hash;
}

TEST(PasswordHash, EmptyAndLongPasswordsAreHashedLikeAnyOther)
{
    for (const std::string password : {std::string(), std::string(5000, 'x'), std::string("pässwörd")}) {
        auto stored = hash_new_password(password);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->hash.size(), 64u);
        EXPECT_TRUE(password_matches(password, stored->salt, stored->hash));
    }
}

} // namespace
} // namespace folvane::commands::security
