// update_signing.hpp - a signing key in the update key's format, made at test time, and
// signatures in the signature file's format, for tests of the updater.
#pragma once

#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

namespace platform::shell::testing {

inline std::string base64(std::string_view bytes)
{
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.pop_back(); // the terminating NUL
    return out;
}

struct SignOptions {
    const std::array<unsigned char, 8>* claimed_id = nullptr; // another key id in the signature
    bool unhashed = false;                                   // the signature over the bytes themselves
    bool tampered_comment = false;                           // the trusted comment changed after signing
    std::string version = "0.3.0";                           // the version signed for; empty: none named
};

class TestUpdateKey {
public:
    TestUpdateKey()
    {
        if (sodium_init() < 0)
            std::abort();
        crypto_sign_keypair(m_pk.data(), m_sk.data());
        randombytes_buf(id.data(), id.size());
    }

    // The key as the build's setting holds it: the base64 text of the key file.
    [[nodiscard]] std::string setting() const
    {
        auto line = base64("Ed" + bytes(id) + bytes(m_pk));
        return base64("untrusted comment: test update key\n" + line + "\n");
    }

    // The signature of `data` as the manifest carries it: the base64 text of the signature file.
    [[nodiscard]] std::string sign(std::string_view data, SignOptions options = {}) const
    {
        unsigned char hash[crypto_generichash_BYTES_MAX];
        crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                           0);
        std::array<unsigned char, crypto_sign_BYTES> sig{};
        if (options.unhashed)
            crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                 m_sk.data());
        else
            crypto_sign_detached(sig.data(), nullptr, hash, sizeof hash, m_sk.data());
        std::string comment = "timestamp:1700000000\tfile:folvane";
        if (!options.version.empty())
            comment += "\tversion:" + options.version;
        const std::string covered = bytes(sig) + comment;
        std::array<unsigned char, crypto_sign_BYTES> global{};
        crypto_sign_detached(global.data(), nullptr, reinterpret_cast<const unsigned char*>(covered.data()),
                             covered.size(), m_sk.data());
        const auto& signer = options.claimed_id ? *options.claimed_id : id;
        auto line = base64(std::string(options.unhashed ? "Ed" : "ED") + bytes(signer) + bytes(sig));
        auto shown = options.tampered_comment ? comment + " (edited)" : comment;
        return base64("untrusted comment: signature from the test key\n" + line + "\ntrusted comment: " + shown + "\n"
                      + base64(bytes(global)) + "\n");
    }

    std::array<unsigned char, 8> id{}; // may be set to another key's id, to forge a claim

private:
    template <std::size_t N>
    static std::string bytes(const std::array<unsigned char, N>& a)
    {
        return std::string(reinterpret_cast<const char*>(a.data()), N);
    }

    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> m_pk{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> m_sk{};
};

} // namespace platform::shell::testing
