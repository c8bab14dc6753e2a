// secret_store.hpp - the desktop's protected per-user store of secrets.
//
// Entries are found by their name alone and hold one text each. The store is the
// desktop's Secret Service (reached over the session bus); when there is none, every
// operation fails with the unavailable text, and nothing is ever written anywhere else.
// No secret value ever appears in an error text.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform::secrets {

// The failure text when no Secret Service answers on the session bus.
inline constexpr std::string_view unavailable_text =
    "No protected key store is available on this desktop, so keys cannot be stored.";

struct SecretError {
    bool unavailable = false; // no Secret Service: nothing could be reached
    std::string text;         // the user's text; never holds a secret
};

class SecretStore {
public:
    // `application` tells this program's entries apart from those of other programs.
    explicit SecretStore(std::string application);

    // The entry's text, or nothing when there is no such entry.
    [[nodiscard]] std::expected<std::optional<std::string>, SecretError> read(std::string_view name) const;
    // Creates or replaces the entry; `label` is what a keyring manager shows for it.
    [[nodiscard]] std::expected<void, SecretError> write(std::string_view name, std::string_view label,
                                                         std::string_view value) const;
    // Removes the entry; removing an absent entry succeeds.
    [[nodiscard]] std::expected<void, SecretError> remove(std::string_view name) const;

private:
    std::string m_application;
};

} // namespace platform::secrets
