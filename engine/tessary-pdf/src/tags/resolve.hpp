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

// The language slot of an element being resolved, and the slot of the element around it.
struct LangSlot {
    std::optional<TagLang> value;
    std::optional<TagLang>* parent = nullptr;
    bool own = false;  // false: the group keeps no language, its text counts to the parent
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
    // The language slot that text and elements without a language of their own count to:
    // the innermost element's that keeps one, else the document's.
    std::optional<TagLang>* lang_slot = nullptr;

    // Resolves one group into the builder; its box merges into `bbox` when given.
    void group(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth);
    // Resolves the children of a group into the builder, passing over `skip`.
    void children(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth,
                  std::optional<GroupId> skip = std::nullopt);
    // The children of an outline: its entries nested by their levels.
    void outline(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth);
    // Languages travel up: an element without one takes its first child's; an element whose
    // language differs from the one around it says so with its own.
    void enter_lang(LangSlot& slot, const TagGroup& group);
    void leave_lang(LangSlot& slot, platform::pdf::StructElement& element);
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
