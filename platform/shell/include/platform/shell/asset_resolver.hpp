// asset_resolver.hpp - which asset answers a request path of the app's scheme.
//
// A request path is percent-decoded and split on "/" and "\"; the key is tried as it
// is, then with ".html", then as a folder with "index.html", and at last "/index.html"
// itself, so every route of the single-page front-end gets the start page whose router
// then shows the route. Only when even "/index.html" is missing is nothing found.
#pragma once

#include "platform/shell/context.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace platform::shell {

struct ResolvedAsset {
    std::string key; // the asset path that was found
    Asset asset;     // its mime type is filled in from the extension when the source gave none
};

[[nodiscard]] std::optional<ResolvedAsset> resolve_asset(const AssetSource& source, std::string_view request_path);

// The content type of a file name by its extension; "application/octet-stream" when unknown.
[[nodiscard]] std::string_view mime_type_for(std::string_view path);

// Percent-decodes `text`; invalid escapes stay as written and invalid UTF-8 becomes U+FFFD.
[[nodiscard]] std::string percent_decode(std::string_view text);

} // namespace platform::shell
