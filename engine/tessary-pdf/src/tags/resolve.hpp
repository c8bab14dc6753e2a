// resolve.hpp - the state of one resolution of the logical tree (private to the tagging).
#pragma once

#include "tessary/pdf_export/context.hpp"
#include "tessary/pdf_export/tags/tree.hpp"

#include <array>
#include <optional>
#include <vector>

namespace tessary::pdf_export::tags {

// Collects one parent's resolved children. A grouping parent holds no bare content: runs
// of it are wrapped in spans placed as blocks.
struct ChildrenBuilder {
    std::vector<platform::pdf::StructChild> out;
    std::vector<platform::pdf::StructChild> pending;
    bool grouping = false;
    // What wraps a run: a block span, or a paragraph in an outline entry, which may not
    // hold spans.
    platform::pdf::StructType wrap = platform::pdf::StructType::Span;
};

struct Resolver {
    LogicalTree& tree;
    ConversionContext& context;
    platform::pdf::StructTree result;
    std::vector<bool> visited;
    std::uint16_t last_heading = 0;
    bool inside_alt = false;
    bool ua1 = false;
    std::size_t table_count = 0;  // tables resolved so far, which number their header cells
    std::optional<diag::SourceDiagnostic> fault;  // the first internal fault; ends the resolution

    // Resolves one group into the builder; its box merges into `bbox` when given.
    void group(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth);
    // Resolves the children of a group into the builder.
    void children(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth);
    void child(const GroupChild& child, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth);
    // Adds an element made of `element` with the builder's children; gives its index.
    std::uint32_t push_element(platform::pdf::StructElement element, ChildrenBuilder&& builder);
    void push_child(ChildrenBuilder& builder, platform::pdf::StructChild child);
    void flush(ChildrenBuilder& builder);
    void fail(std::string_view what);

    // The table element of a Table group, its cells in rows (context/table.cpp).
    void table(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth);
    // A grid as a division of its cells in reading order (context/grid.cpp).
    void grid(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth);
    // A list with its items assembled from labels and bodies (context/grid.cpp).
    void list(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth);
};

[[nodiscard]] bool resolve_transparent(GroupKind kind) noexcept;

} // namespace tessary::pdf_export::tags
