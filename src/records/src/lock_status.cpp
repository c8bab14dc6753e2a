// lock_status.cpp - the state of the application lock written as JSON text.
#include "folvane/records/lock_status.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

std::string lock_status_to_json(const LockStatus& status) { return write_json(status); }

} // namespace folvane::records
