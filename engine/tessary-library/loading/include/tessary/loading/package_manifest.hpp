// package_manifest.hpp - reading a package's "tessary.toml" into a PackageManifest.
//
// The import of a package reads the name, version and compiler requirement (checked
// against the reference and the engine) and the entrypoint (followed to the package's
// module). The other keys of the `package` section and the sections `template` and
// `tool` are read for their types only: a manifest whose keys have the wrong type is
// malformed even where the import does not use them.
#pragma once

#include "tessary/syntax/package.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace tessary::loading {

// The manifest, or the reader's message: the TOML parser's description, or what a key
// lacks ("missing field `entrypoint`", "`package.keywords` must be an array of strings").
[[nodiscard]] std::expected<syntax::PackageManifest, std::string> package_manifest_decode(std::string_view text);

} // namespace tessary::loading
