// book_order.hpp - a book's nodes in reading order, for the exports.
#pragma once

#include "folvane/records/export_rows.hpp"

#include <vector>

namespace folvane::utils {

// Reorders `nodes` (one book's, as the export queries deliver them) in place: for each
// zone in turn ("front_matter", "body", "back_matter"), the top-level nodes of that zone
// by position, each followed depth first by its subtree, siblings by position. Equal
// positions keep the order of the rows. Below the top level a node's zone is not looked
// at. Nodes the walk never reaches (top-level nodes of another zone, nodes whose parent
// is not in the list, parent cycles of any length) come last, in row order.
//
// Every entry of the list is placed exactly once, even should two rows share an id, and
// the walk keeps its own stack, so a deep outline cannot exhaust the thread's.
void order_book_nodes(std::vector<records::ExportNode>& nodes);

} // namespace folvane::utils
