// export_document_payload.cpp - the argument of the one-document export read from JSON.
#include "folvane/records/export_document_payload.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

std::expected<ExportDocumentPayload, std::string> export_document_payload_from_json(const Json& json)
{
    return from_json<ExportDocumentPayload>(json);
}

} // namespace folvane::records
