// changelog.hpp - fetch_changelog: the program's release notes from its web site.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::changelog {

// Downloads "<web service>/changelog.md"; its text, or the failure's text.
[[nodiscard]] lib::CommandResult fetch_changelog(std::string_view base_url);

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::changelog
