// password_hash.hpp - the salt and hash texts that stand in for a lock's password.
//
// Argon2id (libsodium, its interactive limits) over the password's UTF-8 bytes as
// given, with a random 16-byte salt; the 32-byte result. Both are kept as lower-case
// hexadecimal text: 32 digits of salt, 64 of hash. A check hashes the offered password
// with the stored salt and compares the bytes in constant time; a stored text that is
// no well-formed hexadecimal never matches.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace folvane::commands::security {

struct StoredPassword {
    std::string salt; // 32 hexadecimal digits
    std::string hash; // 64 hexadecimal digits
};

// A fresh salt and the hash of `password` with it; fails only when the hash cannot be
// computed (no memory for it).
[[nodiscard]] std::expected<StoredPassword, std::string> hash_new_password(std::string_view password);

// Whether `password` hashed with `salt` gives `hash`, compared in constant time.
[[nodiscard]] bool password_matches(std::string_view password, std::string_view salt, std::string_view hash);

} // namespace folvane::commands::security
