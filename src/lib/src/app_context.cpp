// app_context.cpp - the program's window, the plugin calls the page may make, the
// content security policy and the updater's address and key.
#include "folvane/lib/app.hpp"
#include "folvane/lib/endpoints.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#ifndef FOLVANE_UPDATE_PUBKEY
#error "FOLVANE_UPDATE_PUBKEY must be set by the build (empty: no self-update)"
#endif
#ifndef FOLVANE_UPDATE_CA_FILE
#error "FOLVANE_UPDATE_CA_FILE must be set by the build (empty: the system's authorities)"
#endif

namespace folvane::lib {

namespace {

// "https://host:port" of an http or https address whose host is a plain name or
// number; none for anything else, which then never reaches the policy (a space or a
// semicolon there would add sources or directives of its own).
std::optional<std::string> origin_of(std::string_view url)
{
    std::string_view scheme;
    for (std::string_view s : {"https://", "http://"})
        if (url.starts_with(s))
            scheme = s;
    if (scheme.empty())
        return std::nullopt;
    const std::string_view rest = url.substr(scheme.size());
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    const bool plain = !host.empty() && std::ranges::all_of(host, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    if (!plain)
        return std::nullopt;
    return std::string(scheme) + std::string(host);
}

// The page may load only the program's own files and talk only to the program's own
// services (its web service at the configured address, where the page posts usage
// events and the contact form); scripts run only from those files or with the hashes
// the asset table adds.
std::string content_security_policy()
{
    std::string connect = "connect-src 'self' https://releases.folvane.org";
    if (auto service = origin_of(web_service_url()))
        connect += " " + *service;
#ifndef NDEBUG
    connect += " http://localhost:8787"; // the development server, in development builds only
#endif
    return "default-src 'self' asset:; " + connect +
           "; img-src 'self' asset: data:; font-src 'self' asset: data:; media-src 'self' asset:; "
           "style-src 'self' 'unsafe-inline'; object-src 'none';";
}

} // namespace

platform::shell::AppContext build_app_context(std::shared_ptr<const platform::shell::AssetSource> assets)
{
    platform::shell::AppContext ctx;
    ctx.product_name = "Folvane";
    ctx.version = "0.2.8";
    ctx.identifier = "org.folvane.app";
    ctx.windows.push_back({.label = "main",
                           .url = "index.html",
                           .title = "Folvane",
                           .width = 1400,
                           .height = 900,
                           .min_width = 600,
                           .min_height = 500,
                           .resizable = true,
                           .center = false});
    ctx.content_security_policy = content_security_policy();
    ctx.allowed_plugin_commands = {
        "plugin:app|version",
        "plugin:dialog|ask",
        "plugin:dialog|confirm",
        "plugin:dialog|message",
        "plugin:dialog|open",
        "plugin:dialog|save",
        "plugin:event|emit",
        "plugin:opener|open_path",
        "plugin:opener|open_url",
        "plugin:opener|reveal_item_in_dir",
        "plugin:process|exit",
        "plugin:process|restart",
        "plugin:updater|check",
        "plugin:updater|download_and_install",
        "plugin:webview|set_webview_zoom",
        "plugin:window|set_fullscreen",
    };
    ctx.plugin_windows = {"main"};
    ctx.asset_scope = "books"; // covers and the images of documents
    ctx.assets = std::move(assets);
    // The update key is the build's: a build without one never offers an update.
    ctx.updater = {.endpoints = {web_service_url() + "/app/latest.json"},
                   .pubkey = FOLVANE_UPDATE_PUBKEY,
                   .ca_file = FOLVANE_UPDATE_CA_FILE};
    return ctx;
}

} // namespace folvane::lib
