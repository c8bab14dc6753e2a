#include "folvane/commands/export_presets.hpp"

#include "embedded_presets.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/readable_texts.hpp"

namespace folvane::commands::export_presets {

std::span<const std::string_view> builtin_preset_texts() { return embedded::all; }

std::vector<records::ExportPreset> collect_presets(std::span<const std::string_view> texts)
{
    return records::readable_texts(texts, records::read_export_preset);
}

std::vector<records::ExportPreset> collect_builtin_presets() { return collect_presets(builtin_preset_texts()); }

std::expected<records::ExportPreset, std::string> find_builtin_preset(std::string_view id)
{
    for (auto& preset : collect_builtin_presets())
        if (preset.id == id)
            return std::move(preset);
    return std::unexpected("Unknown export preset: " + std::string(id));
}

namespace {

lib::CommandResult get_export_presets(lib::CommandCall&) { return records::value_to_json(collect_builtin_presets()); }

constexpr lib::CommandSpec specs[] = {
    {"get_export_presets", lib::RunsOn::Task, get_export_presets},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return specs; }

} // namespace folvane::commands::export_presets
