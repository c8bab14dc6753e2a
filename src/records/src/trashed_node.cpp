// trashed_node.cpp - a node in a book's trash read from its row and written as JSON.
#include "folvane/records/trashed_node.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"

namespace folvane::records {

Json trashed_node_to_json(const TrashedNode& node) { return to_json(node); }

platform::sql::Result<TrashedNode> trashed_node_from_row(const platform::sql::Row& row)
{
    return read_row<TrashedNode>(row);
}

} // namespace folvane::records
