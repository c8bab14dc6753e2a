// print_data.cpp - the print payload of a section written as JSON.
#include "folvane/records/print_data.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

Json print_data_to_json(const PrintData& data) { return to_json(data); }

} // namespace folvane::records
