// export_result.cpp - the answer of an export command written as JSON.
#include "folvane/records/export_result.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

Json export_result_to_json(const ExportResult& result) { return to_json(result); }

} // namespace folvane::records
