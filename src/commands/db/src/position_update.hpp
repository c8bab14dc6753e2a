// position_update.hpp - one entry of the position list of set_node_positions.
//
// An object {"id": text, "position": i64}, both required, or the two-element array
// [id, position]; any other shape refuses the whole call.
#pragma once

#include "folvane/lib/args.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/record_fields.hpp"

#include <cstdint>
#include <string>

namespace folvane::commands::db {

struct PositionUpdate {
    std::string id;
    std::int64_t position = 0;
};

} // namespace folvane::commands::db

template <>
struct folvane::records::RecordFields<folvane::commands::db::PositionUpdate> {
    static constexpr std::string_view name = "PositionUpdate";
    static constexpr auto fields = std::make_tuple(field("id", &folvane::commands::db::PositionUpdate::id),
                                                   field("position", &folvane::commands::db::PositionUpdate::position));
};

template <>
struct folvane::lib::ArgType<folvane::commands::db::PositionUpdate> {
    static std::expected<folvane::commands::db::PositionUpdate, std::string> read(const Json& v)
    {
        return records::from_json<folvane::commands::db::PositionUpdate>(v);
    }
};
