// unlock_result.cpp - the outcome of an application-password check written as JSON text.
#include "folvane/records/unlock_result.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

std::string unlock_result_to_json(const UnlockResult& result) { return write_json(result); }

} // namespace folvane::records
