// manifest.hpp - a package's "tessary.toml" read into a PackageManifest.
//
// Every key is read in the order of the file and checked against the type its field
// takes; the first failure ends the read. Keys no field knows are kept by name. Only the
// message of a failure is shown to users; the place is kept for tools and tests.
#pragma once

#include "tessary/syntax/package.hpp"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::eval {

struct ManifestError {
    std::string message;
    std::optional<std::pair<std::size_t, std::size_t>> range;  // byte range of the value at fault
    std::vector<std::string> key_path;                          // the keys it stood under, outermost first
    std::string source;                                         // the manifest's text
};

// Values may nest this deep in a manifest, tables and arrays together; deeper is malformed.
inline constexpr std::size_t manifest_nesting_limit = 256;

[[nodiscard]] std::expected<syntax::PackageManifest, ManifestError> package_manifest_read(std::string_view text);

} // namespace tessary::eval
