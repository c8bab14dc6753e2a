// structure_writer.hpp - the finishing steps of the structure tree (private).
#pragma once

#include "writer_state.hpp"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::pdf::detail {

// What finishing needs to know of the tree before the pages and annotations are written.
struct StructurePlan {
    std::vector<std::uint32_t> order;                             // reached elements, parents first
    std::vector<std::uint32_t> refs;                              // per element; 0: not reached
    std::vector<std::optional<std::uint32_t>> parents;            // none: a root
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> content_owner;     // (page, mcid)
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> annotation_owner;  // (page, link)
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> annotation_keys;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> annotation_refs;  // filled by the pages
    std::vector<std::optional<std::uint32_t>> page_keys;
    std::uint32_t next_key = 0;
};

// None when the document has no tree (or an empty one).
[[nodiscard]] std::optional<StructurePlan> plan_structure(DocumentState& doc);
// The /StructParent of a link annotation, when the tree owns it.
[[nodiscard]] std::optional<std::uint32_t> structure_parent_key(const StructurePlan& plan, std::uint32_t page,
                                                                std::uint32_t index);
// Writes the elements, the parent tree and the root; gives the root's reference.
[[nodiscard]] std::uint32_t write_structure(DocumentState& doc, const StructurePlan& plan);

} // namespace platform::pdf::detail
