// app_scheme.hpp - the "folvane" scheme of the web context, served from the app's assets.
#pragma once

#include "platform/shell/context.hpp"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <string>

namespace platform::shell::gtk {

// Registers the scheme on `context` as a secure, CORS-enabled origin of its own.
// Every response, "404 Not Found" included, carries `content_security_policy` when it is
// not empty, so no page of the scheme is ever shown without the policy.
void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetSource> assets,
                         std::string content_security_policy);

// Registers the "asset" scheme: regular files below `scope`, named by their absolute
// paths, after ".." and links are resolved (see asset_protocol.hpp). Nothing else.
void register_asset_scheme(WebKitWebContext* context, std::filesystem::path scope);

} // namespace platform::shell::gtk
