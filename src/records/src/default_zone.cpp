// default_zone.cpp - a node's zone as read from its row, "body" when the read failed.
#include "folvane/records/default_zone.hpp"

namespace folvane::records {

std::string default_zone(platform::sql::Result<std::string> zone)
{
    return zone ? std::move(*zone) : std::string("body");
}

} // namespace folvane::records
