// csp_hash.hpp - script hashes as a content-security policy names them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folvane::asset_generator {

// "sha256-" followed by the padded Base64 form of the SHA-256 digest of `bytes`.
[[nodiscard]] std::string csp_sha256(std::string_view bytes);

// The texts of the page's inline script elements (those without a src attribute),
// each exactly as it stands between the opening tag and "</script>".
[[nodiscard]] std::vector<std::string_view> inline_scripts(std::string_view html);

} // namespace folvane::asset_generator
