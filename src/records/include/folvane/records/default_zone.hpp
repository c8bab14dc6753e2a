// default_zone.hpp - a node's zone as read from its row, "body" when it cannot be read.
//
// A NULL zone reads as the empty text by the row rules and passes through; only a value
// of another storage class or undecodable text becomes "body", and the read error is
// dropped without a message.
#pragma once

#include "platform/sql/row.hpp"

#include <string>

namespace folvane::records {

[[nodiscard]] std::string default_zone(platform::sql::Result<std::string> zone);

} // namespace folvane::records
