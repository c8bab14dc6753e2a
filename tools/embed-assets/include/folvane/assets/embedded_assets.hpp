// embedded_assets.hpp - the front-end compiled into the program, served from memory.
//
// The files stay Brotli-compressed in read-only data and are decompressed per request.
// Besides the files the table carries the script hashes the page's content-security
// policy needs: one for every script file, and per HTML page those of its inline
// scripts.
#pragma once

#include "platform/shell/context.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::assets {

class EmbeddedAssets final : public platform::shell::AssetSource {
public:
    // The file whose key is exactly `path` ("/index.html"), decompressed.
    [[nodiscard]] std::optional<platform::shell::Asset> get(std::string_view path) const override;

    // `policy` with the script hashes of the page at `path` (unchanged for other files).
    [[nodiscard]] std::string policy_for(std::string_view path, std::string_view policy) const override;

    // The script hashes of a page's policy: the global ones, then the page's own
    // (only the global ones for a path without inline scripts).
    [[nodiscard]] std::vector<std::string> script_hashes(std::string_view page) const;

    // Every key of the table, sorted.
    [[nodiscard]] std::vector<std::string_view> paths() const;

    [[nodiscard]] static bool is_page(std::string_view path);
};

// The program's one table; the same instance on every call.
[[nodiscard]] std::shared_ptr<const EmbeddedAssets> embedded_assets();

// `policy` with the script hashes added to its script-src, which is created (with
// 'self' first) when the policy has none; 'self' is added when missing. With no hashes
// the policy comes back as it was. Directives are written "name source ...;" joined by
// single blanks.
[[nodiscard]] std::string policy_with_script_hashes(std::string_view policy,
                                                    std::span<const std::string> hashes);

} // namespace folvane::assets
