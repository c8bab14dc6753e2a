// export_presets.hpp - the built-in export presets, their lookup and get_export_presets.
//
// The presets ship as JSON texts embedded from presets/*.json. Nothing is cached: each
// use reads the texts anew, and a text that does not read is passed over silently, so
// a reader's error never reaches the user.
#pragma once

#include "folvane/lib/command.hpp"
#include "folvane/records/export_preset.hpp"

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::commands::export_presets {

// The seven texts in their listed order, from "kdp-5x8" to "generic-epub".
[[nodiscard]] std::span<const std::string_view> builtin_preset_texts();

// The presets that `texts` hold, in order, leaving out each text that does not read.
[[nodiscard]] std::vector<records::ExportPreset> collect_presets(std::span<const std::string_view> texts);
[[nodiscard]] std::vector<records::ExportPreset> collect_builtin_presets();

// The built-in preset whose id equals `id` byte for byte, or
// "Unknown export preset: <id>" with the id as given.
[[nodiscard]] std::expected<records::ExportPreset, std::string> find_builtin_preset(std::string_view id);

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::export_presets
