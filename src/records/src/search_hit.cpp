// search_hit.cpp - a book search hit from its row or JSON, and written as JSON.
// The row is read leniently; a NULL parent title reads as the empty text, and only a
// parent title that fails to read is left absent.
#include "folvane/records/search_hit.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"

namespace folvane::records {

Json search_hit_to_json(const SearchHit& hit) { return to_json(hit); }

std::expected<SearchHit, std::string> search_hit_from_json(const Json& json) { return from_json<SearchHit>(json); }

SearchHit search_hit_from_row(const platform::sql::Row& row)
{
    SearchHit hit;
    hit.node_id = read_or<std::string>(row, "node_id", "");
    hit.section_title = read_or<std::string>(row, "section_title", "");
    hit.node_type = read_or<std::string>(row, "node_type", "");
    hit.content = read_or<std::string>(row, "content", "");
    // Read as plain text, so NULL gives "" (present); only a failed read is absent.
    auto parent = row.get<std::string>("parent_title");
    if (parent)
        hit.parent_title = std::move(*parent);
    return hit;
}

} // namespace folvane::records
