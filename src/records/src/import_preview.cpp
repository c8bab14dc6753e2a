// import_preview.cpp - the proposed book of an import, written as JSON and read back.
#include "folvane/records/import_preview.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

// A file that names no author gives a preview without the key, as previews always were.
Json import_preview_to_json(const ImportPreview& preview)
{
    Json out = to_json(preview);
    if (!preview.author)
        out.erase("author");
    return out;
}

std::expected<ImportPreview, std::string> import_preview_from_json(const Json& json)
{
    return from_json<ImportPreview>(json);
}

} // namespace folvane::records
