// lore_item.cpp - a lore entry and the row a book copy reads, from their rows and as JSON.
#include "folvane/records/lore_item.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"

namespace folvane::records {

Json lore_item_to_json(const LoreItem& item) { return to_json(item); }

platform::sql::Result<LoreItem> lore_item_from_row(const platform::sql::Row& row) { return read_row<LoreItem>(row); }

platform::sql::Result<LoreCopyRow> lore_copy_from_row(const platform::sql::Row& row)
{
    return read_row<LoreCopyRow>(row);
}

} // namespace folvane::records
