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
//
// The trusted comment names the version the package is: fields separated by tabs or
// blanks, one of them "version:" and the version ("timestamp:1700000000\tfile:folvane
// \tversion:0.3.0"). It is signed with the package's signature, so the version a package
// is offered as can be held against the one it was signed as before anything is
// downloaded, and a package of one version cannot be offered as another.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform::shell::updater {

struct PublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

// Reads the configured key (the base64 text of the key file).
[[nodiscard]] std::expected<PublicKey, std::string> parse_public_key(std::string_view setting);

// The trusted comment of `signature` (the base64 text of the signature file) once the key
// ids match and its signature holds with the key; the package is not needed for this.
// Otherwise why the package must not be installed.
[[nodiscard]] std::expected<std::string, std::string> trusted_comment(const PublicKey& key,
                                                                      std::string_view signature);

// Checks `package` against `signature`: the trusted comment as trusted_comment gives
// it, and the package's own signature. Nothing on success; otherwise why the package
// must not be installed.
[[nodiscard]] std::expected<void, std::string> verify_package(const PublicKey& key, std::string_view signature,
                                                              std::string_view package);

// The text of the "version:" field of a trusted comment; none when it has none.
[[nodiscard]] std::optional<std::string> signed_version(std::string_view comment);

// "0123456789ABCDEF": the key id as the key file's comment shows it (a little-endian number).
[[nodiscard]] std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

} // namespace platform::shell::updater
