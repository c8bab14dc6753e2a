// export_preset.cpp - a shipped export preset read from its JSON text, and written as JSON.
#include "folvane/records/export_preset.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

std::expected<ExportPreset, std::string> read_export_preset(std::string_view text)
{
    return parse_record<ExportPreset>(text);
}

Json export_preset_to_json(const ExportPreset& preset) { return to_json(preset); }

} // namespace folvane::records
