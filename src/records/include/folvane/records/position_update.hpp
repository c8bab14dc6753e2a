// position_update.hpp - new sibling positions for outline nodes and for lore items.
//
// The two lists look alike but are read differently: a node's update is a record
// (object or array form), a lore item's is a plain pair that only an array can give.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace folvane::records {

struct PositionUpdate {
    std::string id;            // outline node id
    std::int64_t position = 0; // order among its siblings; not range-checked

    friend bool operator==(const PositionUpdate&, const PositionUpdate&) = default;
};

template <>
struct RecordFields<PositionUpdate> {
    static constexpr std::string_view name = "PositionUpdate";
    static constexpr auto fields
        = std::make_tuple(field("id", &PositionUpdate::id), field("position", &PositionUpdate::position));
};

// A lore item's id and its new position.
using LorePosition = std::pair<std::string, std::int32_t>;

} // namespace folvane::records
