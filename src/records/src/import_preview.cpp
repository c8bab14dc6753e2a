#include "folvane/records/import_preview.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

Json import_preview_to_json(const ImportPreview& preview) { return to_json(preview); }

std::expected<ImportPreview, std::string> import_preview_from_json(const Json& json)
{
    return from_json<ImportPreview>(json);
}

} // namespace folvane::records
