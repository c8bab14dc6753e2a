#include "keyring_session.hpp"

#include <fmt/format.h>
#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::secrets::testing {

namespace {

using namespace std::chrono_literals;

std::filesystem::path fresh_folder()
{
    std::random_device device;
    auto path = std::filesystem::temp_directory_path() / fmt::format("folvane-keyring-{:x}", device());
    std::filesystem::create_directories(path / "data");
    std::filesystem::create_directories(path / "run");
    std::filesystem::permissions(path / "run", std::filesystem::perms::owner_all);
    return path;
}

bool on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t end = rest.find(':', start);
        const std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// Starts `argv` with its standard input and output on the given descriptors (-1 keeps
// ours) and the environment `env`; the child's id, or -1.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int in, int out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// Reads the bus address line that dbus-daemon prints, waiting at most 10 seconds.
std::string read_address(int fd)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0)
            break;
        else
            std::this_thread::sleep_for(10ms);
    }
    const auto end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}

bool secret_service_on(const std::string& address)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    bool owned = false;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!owned && std::chrono::steady_clock::now() < deadline) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
            nullptr, &error);
        if (reply) {
            gboolean has = FALSE;
            g_variant_get(reply, "(b)", &has);
            g_variant_unref(reply);
            owned = has;
        }
        g_clear_error(&error);
        if (!owned)
            std::this_thread::sleep_for(50ms);
    }
    g_object_unref(bus);
    return owned;
}

} // namespace

KeyringSession::KeyringSession()
{
    for (const char* program : {"dbus-daemon", "gnome-keyring-daemon"}) {
        if (!on_path(program)) {
            m_failure = fmt::format("{} is not installed (Debian packages dbus-daemon and gnome-keyring)", program);
            return;
        }
    }
    m_root = fresh_folder();
    const std::vector<std::string> env = {
        "HOME=" + m_root.string(),
        "XDG_DATA_HOME=" + (m_root / "data").string(),
        "XDG_RUNTIME_DIR=" + (m_root / "run").string(),
        "PATH=/usr/bin:/bin",
    };

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        m_failure = "pipe failed";
        return;
    }
    m_bus = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address",
                   "--address=unix:path=" + (m_root / "run" / "bus").string()},
                  env, -1, out[1]);
    ::close(out[1]);
    m_address = m_bus > 0 ? read_address(out[0]) : std::string();
    ::close(out[0]);
    if (m_address.empty()) {
        m_failure = "dbus-daemon did not start a session bus";
        return;
    }

    std::vector<std::string> keyring_env = env;
    keyring_env.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_address);
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        m_failure = "pipe failed";
        return;
    }
    // --unlock reads the login keyring's password from standard input and creates the
    // keyring when it does not exist yet, so no prompt is ever needed.
    m_keyring = spawn({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"}, keyring_env,
                      in[0], -1);
    ::close(in[0]);
    const std::string password = "folvane-test";
    [[maybe_unused]] const auto written = ::write(in[1], password.data(), password.size());
    ::close(in[1]);
    if (m_keyring <= 0 || !secret_service_on(m_address)) {
        m_failure = "gnome-keyring-daemon did not offer the Secret Service on the private bus";
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

KeyringSession::~KeyringSession()
{
    stop(m_keyring);
    stop(m_bus);
    if (!m_root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
}

} // namespace platform::secrets::testing
