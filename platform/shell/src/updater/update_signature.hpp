// update_signature.hpp - the update key and the signature of a downloaded package.
//
// Both travel as base64 text of a small text file. The key file holds an untrusted
// comment line and the key line: base64 of the algorithm "Ed", an 8-byte key id and the
// 32-byte Ed25519 public key. The signature file holds four lines:
//   untrusted comment: <free text, not covered by any signature>
//   base64 of "ED", the signer's key id and the 64-byte Ed25519 signature of the
//     package's BLAKE2b-512 hash
//   trusted comment: <text>
//   base64 of the 64-byte Ed25519 signature of (package signature || trusted comment)
// A package verifies only when the key ids match and both signatures hold with the
// configured key. Signatures of the whole package without the hash (algorithm "Ed") are
// refused: only the hashed form is made for this program's packages.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform::shell::updater {

struct PublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

// Reads the configured key (the base64 text of the key file).
[[nodiscard]] std::expected<PublicKey, std::string> parse_public_key(std::string_view setting);

// Checks `package` against `signature` (the base64 text of the signature file).
// Nothing on success; otherwise why the package must not be installed.
[[nodiscard]] std::expected<void, std::string> verify_package(const PublicKey& key, std::string_view signature,
                                                              std::string_view package);

// "0123456789ABCDEF": the key id as the key file's comment shows it (a little-endian number).
[[nodiscard]] std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

} // namespace platform::shell::updater
