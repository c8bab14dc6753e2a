// context.hpp - what the shell is built from: identity, windows, page security, assets.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::shell {

struct WindowConfig {
    std::string label;          // "main"
    std::string url;            // asset path of the start page, e.g. "index.html"
    std::string title;
    int width = 800, height = 600;       // logical pixels
    int min_width = 0, min_height = 0;   // 0: no minimum
    bool resizable = true;
    bool center = false;
};

// One file served to the web view from the program's own scheme.
struct Asset {
    std::string mime_type;
    std::string bytes;
};

// Where the page's files come from. The shell asks it for every request on its scheme.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // `path` starts with "/"; nothing when there is no such asset.
    [[nodiscard]] virtual std::optional<Asset> get(std::string_view path) const = 0;
    // The content-security policy to send with the file at `path`, given the
    // program's policy; by default that policy unchanged.
    [[nodiscard]] virtual std::string policy_for(std::string_view path, std::string_view policy) const
    {
        (void)path;
        return std::string(policy);
    }
};

// Where the updater asks for a newer version, and whose signature it trusts.
struct UpdaterSettings {
    std::vector<std::string> endpoints; // the update service's manifest address (one)
    // The public key as the build sets it: the base64 text of its two-line key file
    // (an untrusted comment line, then the key line). Empty: no update is ever offered.
    std::string pubkey;
    // A PEM file of authorities trusted in place of the system's (test and staging
    // builds); empty: the system's.
    std::string ca_file;
    std::size_t max_package_bytes = 256u << 20;
};

struct AppContext {
    std::string product_name; // also the default window title
    std::string version;
    std::string identifier;   // reverse-domain; names the data folder
    std::vector<WindowConfig> windows;
    std::string content_security_policy; // sent with every page; empty: none
    std::vector<std::string> allowed_plugin_commands; // "plugin:dialog|open" and the like
    std::vector<std::string> plugin_windows;          // labels of the windows that may call them
    // The folder, relative to the data folder, whose files the page may load through the
    // "asset" scheme; empty: the scheme serves nothing.
    std::string asset_scope;
    std::shared_ptr<const AssetSource> assets;
    UpdaterSettings updater;
};

} // namespace platform::shell
