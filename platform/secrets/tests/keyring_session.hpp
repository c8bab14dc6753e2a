// keyring_session.hpp - a private session bus with a keyring daemon of its own.
//
// Tests that store secrets start one of these: a dbus-daemon on a socket in a fresh
// folder and a gnome-keyring-daemon whose login keyring lives in that folder and is
// unlocked at start. The process's DBUS_SESSION_BUS_ADDRESS points at that bus while
// the session lives, so the user's own keyring is never touched.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform::secrets::testing {

class KeyringSession {
public:
    KeyringSession();
    ~KeyringSession();
    KeyringSession(const KeyringSession&) = delete;
    KeyringSession& operator=(const KeyringSession&) = delete;

    // Empty when the session could not be started; then `failure` says why.
    [[nodiscard]] bool ready() const { return m_failure.empty(); }
    [[nodiscard]] const std::string& failure() const { return m_failure; }
    [[nodiscard]] const std::string& bus_address() const { return m_address; }
    // The folder that holds the daemon's keyring files.
    [[nodiscard]] const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
    pid_t m_bus = -1;
    pid_t m_keyring = -1;
    std::string m_address;
    std::string m_failure;
};

} // namespace platform::secrets::testing
