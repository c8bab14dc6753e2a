// import_result.cpp - the answer of a confirmed import written as JSON.
#include "folvane/records/import_result.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

Json import_result_to_json(const ImportResult& result) { return to_json(result); }

} // namespace folvane::records
