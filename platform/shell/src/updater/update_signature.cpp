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
    static const bool ready = sodium_init() >= 0;
    return ready;
}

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
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t len = 0;
    const char* end = nullptr;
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
    if (!raw || raw->size() != 2 + 8 + 32 || !raw->starts_with("Ed"))
        return std::unexpected(std::string(bad));
    PublicKey key;
    std::memcpy(key.key_id.data(), raw->data() + 2, 8);
    std::memcpy(key.key.data(), raw->data() + 10, 32);
    return key;
}

std::expected<void, std::string> verify_package(const PublicKey& key, std::string_view signature,
                                                std::string_view package)
{
    if (!sodium_ready())
        return std::unexpected(std::string("the signature library could not start"));
    constexpr std::string_view malformed = "the update's signature is malformed";
    auto file = from_base64(signature);
    if (!file)
        return std::unexpected(std::string(malformed));
    auto lines = lines_of(*file);
    if (lines.size() != 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix))
        return std::unexpected(std::string(malformed));
    auto sig = from_base64(lines[1]);
    auto global = from_base64(lines[3]);
    if (!sig || sig->size() != 2 + 8 + crypto_sign_BYTES || !global || global->size() != crypto_sign_BYTES)
        return std::unexpected(std::string(malformed));
    if (sig->starts_with("Ed"))
        return std::unexpected(std::string("the update is signed without the package hash, which is not accepted"));
    if (!sig->starts_with("ED"))
        return std::unexpected(std::string(malformed));
    std::array<std::uint8_t, 8> signer{};
    std::memcpy(signer.data(), sig->data() + 2, 8);
    if (signer != key.key_id)
        return std::unexpected(fmt::format("the update is signed with another key ({}, not {})", key_id_text(signer),
                                           key_id_text(key.key_id)));

    const auto* signature_bytes = reinterpret_cast<const unsigned char*>(sig->data() + 10);
    unsigned char hash[crypto_generichash_BYTES_MAX]; // 64 bytes: BLAKE2b-512
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                       nullptr, 0);
    if (crypto_sign_verify_detached(signature_bytes, hash, sizeof hash, key.key.data()) != 0)
        return std::unexpected(std::string("the update's signature does not match the package"));

    // The trusted comment is bound to this signature: neither can be swapped on its own.
    const auto comment = lines[2].substr(trusted_prefix.size());
    std::string signed_comment(reinterpret_cast<const char*>(signature_bytes), crypto_sign_BYTES);
    signed_comment += comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                    reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                    signed_comment.size(), key.key.data())
        != 0)
        return std::unexpected(std::string("the update's trusted comment is not signed by the update key"));
    return {};
}

} // namespace platform::shell::updater
