// password_hash.cpp - the salt and hash texts of a lock's password: Argon2id with a random
// salt, kept as hexadecimal, and a check that compares in constant time.

#include "folvane/commands/security/password_hash.hpp"

#include "folvane/utils/hex_encode.hpp"

#include <sodium.h>

#include <array>
#include <optional>
#include <span>

namespace folvane::commands::security {

namespace {

// Turns a password into a pair of hex texts, salt and hash, and checks an offered password against
// such a pair. Both paths end in argon2id, so a stored pair matches only while the hash length and
// the cost settings stay what they were when it was made. The one state kept between calls is the
// result of starting libsodium.
constexpr std::size_t salt_bytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t hash_bytes = 32;
static_assert(salt_bytes == 16, "the stored salt text has 32 digits");

using Salt = std::array<unsigned char, salt_bytes>;
using Hash = std::array<unsigned char, hash_bytes>;

bool sodium_ready()
{
    // sodium_init gives 0 on the first start, 1 if already started and -1 on failure, so both good
    // results pass. The static keeps the first answer for the whole process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

constexpr std::string_view no_memory = "The password hash could not be computed (out of memory)";

// Exactly the digits of `bytes` bytes, nothing around them.
template <std::size_t N>
std::optional<std::array<unsigned char, N>> decode_hex(std::string_view text)
{
    std::array<unsigned char, N> out{};
    if (text.size() != 2 * N)
        return std::nullopt;
    std::size_t written = 0;
    const char* end = nullptr;
    // Decoding stops at the first character that is not a hex digit: a 32-character salt with 'g'
    // at index 10 yields 5 bytes, which the count and the end position then reject.
    if (sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, &written, &end) != 0
        || written != N || end != text.data() + text.size())
        return std::nullopt;
    return out;
}

std::optional<Hash> argon2id(std::string_view password, const Salt& salt)
{
    if (!sodium_ready())
        return std::nullopt;
    Hash out{};
    if (crypto_pwhash(out.data(), out.size(), password.data(), password.size(), salt.data(),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    return out;
}

std::string hex(std::span<const unsigned char> bytes)
{
    std::string out;
    utils::hex_encode(bytes, out);
    return out;
}

} // namespace

std::expected<StoredPassword, std::string> hash_new_password(std::string_view password)
{
    if (!sodium_ready())
        return std::unexpected(std::string(no_memory));
    Salt salt{};
    randombytes_buf(salt.data(), salt.size());
    auto hash = argon2id(password, salt);
    if (!hash)
        return std::unexpected(std::string(no_memory));
    return StoredPassword{hex(salt), hex(*hash)};
}

bool password_matches(std::string_view password, std::string_view salt, std::string_view hash)
{
    auto salt_read = decode_hex<salt_bytes>(salt);
    auto expected = decode_hex<hash_bytes>(hash);
    if (!salt_read || !expected)
        return false;
    // The stored salt must go in again, since another salt gives another hash for the same
    // password. A failed computation counts as no match.
    auto offered = argon2id(password, *salt_read);
    return offered && sodium_memcmp(offered->data(), expected->data(), hash_bytes) == 0;
}

} // namespace folvane::commands::security
