// update_manifest.hpp - the update service's answer: which version is offered, and where.
//
// One JSON object:
//   {"version": "0.3.0", "date": "2025-05-01T12:00:00Z", "notes": "...",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "..."}}}
// `version` and this platform's `url` and `signature` are required; `date` and `notes`
// may be missing or null. Other fields and other platforms are ignored.
#pragma once

#include "semantic_version.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform::shell::updater {

struct UpdateManifest {
    std::string version_text;
    SemanticVersion version;
    std::optional<std::string> date;  // RFC 3339
    std::optional<std::string> notes;
    std::string url;                  // the package, https
    std::string signature;            // base64 text of the signature file
};

// The platform key of this build, such as "linux-x86_64".
[[nodiscard]] std::string_view this_platform();

[[nodiscard]] std::expected<UpdateManifest, std::string> parse_manifest(std::string_view body,
                                                                        std::string_view platform);

} // namespace platform::shell::updater
