/*
 * Decodes the update key and the signature file, and checks with libsodium that the key signed
 * both the package and the trusted comment. trusted_comment and verify_package share
 * checked_signature_file, which decodes the file, compares key ids and verifies the comment;
 * verify_package then adds the check of the package hash. Base64 is used twice over, once around
 * the whole file and again on the lines that hold binary data, so from_base64 runs at both levels.
 * Refusals come back as texts, and a comment is handed out only after its signature has held.
 */
#include "update_signature.hpp"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::shell::updater {

namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";

bool sodium_ready()
{
    // The static makes the start run once, even with several threads. sodium_init returns 1 when
    // the library was already started, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// from_base64 demands that decoding reaches the very end of the text, so a line feed after a
// pasted key would otherwise make it fail.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Strict base64 (standard alphabet, padded): nothing else may follow.
std::optional<std::string> from_base64(std::string_view text)
{
    text = trim(text);
    // Four characters give at most three bytes; the extra 3 covers the rounding of the division. A
    // text of 56 characters gets 45 bytes of room for its 42 bytes.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t len = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at the first foreign character and still reports
    // success. Comparing `end` with the end of the text is what refuses trailing content.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, &end, sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != text.data() + text.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

// The lines of a decoded file; a carriage return before each line feed is dropped, and
// so is a last empty line.
std::vector<std::string_view> lines_of(std::string_view text)
{
    // The views point into the caller's text, so the decoded file must outlive them.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto at = text.find('\n');
        auto line = text.substr(0, at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
    return lines;
}

} // namespace

// Walks the bytes from last to first, because the id is stored with its lowest byte first: 01
// followed by seven zero bytes gives "0000000000000001".
std::string key_id_text(const std::array<std::uint8_t, 8>& key_id)
{
    std::string out;
    for (auto it = key_id.rbegin(); it != key_id.rend(); ++it)
        out += fmt::format("{:02X}", *it);
    return out;
}

std::expected<PublicKey, std::string> parse_public_key(std::string_view setting)
{
    constexpr std::string_view bad = "the configured update key is not a public key file in base64";
    auto file = from_base64(setting);
    if (!file)
        return std::unexpected(std::string(bad));
    auto lines = lines_of(*file);
    if (lines.size() != 2 || !lines[0].starts_with(untrusted_prefix))
        return std::unexpected(std::string(bad));
    auto raw = from_base64(lines[1]);
    // The line must decode to 42 bytes: 2 for the algorithm, 8 for the key id, 32 for the key. The
    // exact size is what keeps the copies below, from offsets 2 and 10, inside the data.
    if (!raw || raw->size() != 2 + 8 + 32 || !raw->starts_with("Ed"))
        return std::unexpected(std::string(bad));
    PublicKey key;
    std::memcpy(key.key_id.data(), raw->data() + 2, 8);
    std::memcpy(key.key.data(), raw->data() + 10, 32);
    return key;
}

namespace {

// The parts of a signature file, decoded and checked for form.
struct SignatureFile {
    // Raw bytes in file order, so they can be compared directly with PublicKey::key_id.
    std::array<std::uint8_t, 8> signer{};
    std::string signature; // crypto_sign_BYTES of the package's hash
    std::string global;    // crypto_sign_BYTES of signature || comment
    std::string comment;
};

[[nodiscard]] std::expected<SignatureFile, std::string> read_signature_file(std::string_view text)
{
    constexpr std::string_view malformed = "the update's signature is malformed";
    auto file = from_base64(text);
    if (!file)
        return std::unexpected(std::string(malformed));
    auto lines = lines_of(*file);
    // Of the first line only the prefix is checked; its text is dropped and never reaches a
    // caller.
    if (lines.size() != 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix))
        return std::unexpected(std::string(malformed));
    auto sig = from_base64(lines[1]);
    auto global = from_base64(lines[3]);
    // The sizes are 74 bytes for the package line and 64 for the comment line. They must be exact,
    // because the verify call takes no signature length and always reads 64 bytes.
    if (!sig || sig->size() != 2 + 8 + crypto_sign_BYTES || !global || global->size() != crypto_sign_BYTES)
        return std::unexpected(std::string(malformed));
    // Only the case of the second letter differs from the accepted "ED". This kind gets its own
    // message, since the file is well formed but signs the package itself and not its hash.
    if (sig->starts_with("Ed"))
        return std::unexpected(std::string("the update is signed without the package hash, which is not accepted"));
    if (!sig->starts_with("ED"))
        return std::unexpected(std::string(malformed));
    SignatureFile out;
    std::memcpy(out.signer.data(), sig->data() + 2, 8);
    out.signature = sig->substr(10);
    out.global = std::move(*global);
    // The prefix is cut off because the signature covers only the text after it.
    out.comment = std::string(lines[2].substr(trusted_prefix.size()));
    return out;
}

// The trusted comment is bound to the package's signature: neither can be swapped on its own.
[[nodiscard]] std::expected<SignatureFile, std::string> checked_signature_file(const PublicKey& key, std::string_view text)
{
    // Starts the library for the verification below and also for the hashing in verify_package,
    // which comes through here first.
    if (!sodium_ready())
        return std::unexpected(std::string("the signature library could not start"));
    auto file = read_signature_file(text);
    if (!file)
        return file;
    // Comparing the ids first lets a changed key be reported with both ids; a failed signature
    // check could not tell that case apart.
    if (file->signer != key.key_id)
        return std::unexpected(fmt::format("the update is signed with another key ({}, not {})",
                                           key_id_text(file->signer), key_id_text(key.key_id)));
    // The 64 raw signature bytes come first and the comment follows with no separator. This must
    // match the signed bytes exactly.
    const std::string covered = file->signature + file->comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(file->global.data()),
                                    reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                                    key.key.data())
        != 0)
        return std::unexpected(std::string("the update's trusted comment is not signed by the update key"));
    return file;
}

} // namespace

std::expected<std::string, std::string> trusted_comment(const PublicKey& key, std::string_view signature)
{
    // Success says nothing yet about any package content; only verify_package compares that.
    auto file = checked_signature_file(key, signature);
    if (!file)
        return std::unexpected(std::move(file.error()));
    return std::move(file->comment);
}

std::expected<void, std::string> verify_package(const PublicKey& key, std::string_view signature,
                                                std::string_view package)
{
    auto file = checked_signature_file(key, signature);
    if (!file)
        return std::unexpected(std::move(file.error()));
    // The output length is part of the BLAKE2b computation, so a shorter hash is not the start of
    // the longer one and the full 64 bytes must be asked for.
    unsigned char hash[crypto_generichash_BYTES_MAX]; // 64 bytes: BLAKE2b-512
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                       nullptr, 0);
    // What was signed is the 64-byte hash, so the hash is passed as the message and not the
    // package.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(file->signature.data()), hash, sizeof hash,
                                    key.key.data())
        != 0)
        return std::unexpected(std::string("the update's signature does not match the package"));
    return {};
}

// Cuts the comment at blanks and tabs and returns the first piece that starts with "version:".
// From "file:a\tversion:0.3.0" it skips "file:a" and gives "0.3.0". A bare "version:" gives an
// empty text, not none, and parse_version refuses that later.
std::optional<std::string> signed_version(std::string_view comment)
{
    constexpr std::string_view field = "version:";
    while (!comment.empty()) {
        const auto end = comment.find_first_of(" \t");
        const std::string_view piece = comment.substr(0, end);
        if (piece.starts_with(field))
            return std::string(piece.substr(field.size()));
        if (end == std::string_view::npos)
            break;
        // Steps over one separator; two in a row give an empty piece, which matches nothing and is
        // passed over.
        comment.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace platform::shell::updater
