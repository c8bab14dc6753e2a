// structure_writer.hpp - the finishing steps of the structure tree (private).
#pragma once

#include "writer_state.hpp"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::pdf::detail {

// The element that owns each marked section, by page and MCID (the MCIDs of a page count
// from 0): a table rather than a tree, as a book has some tens of thousands of them.
class ContentOwners {
public:
    // Room for the sections of a page, whose count the page knows: a page's list is made
    // once, not grown section by section.
    void prepare_page(std::uint32_t page, std::uint32_t sections);
    // Keeps the first owner given for a section.
    void add(std::uint32_t page, std::uint32_t mcid, std::uint32_t owner);
    [[nodiscard]] std::optional<std::uint32_t> find(std::uint32_t page, std::uint32_t mcid) const;

private:
    static constexpr std::uint32_t none = 0xffffffff;
    std::vector<std::vector<std::uint32_t>> m_owners;
};

// What finishing needs to know of the tree before the pages and annotations are written.
struct StructurePlan {
    std::vector<std::uint32_t> order;                             // reached elements, parents first
    std::vector<std::uint32_t> refs;                              // per element; 0: not reached
    std::vector<std::optional<std::uint32_t>> parents;            // none: a root
    ContentOwners content_owner;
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
