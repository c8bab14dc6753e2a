// tree.hpp - LogicalTree: the logical structure of one tagged export, built while the
// pages are walked, and resolved into the writer's structure tree after the last one.
//
// Design notes:
//  1. Groups are addressed by 32-bit ids into one list; 0 is the root. Groups are only
//     appended, never removed; a group's parent is set when it is made and changed only by
//     the repair of overlapping tags and by the contexts that take a group over (tables,
//     lists, figures, outlines), each of which checks that no group becomes its own
//     ancestor.
//  2. The walk keeps a stack of open groups. An element's start tag opens its group on top
//     of the stack; its end tag closes it. Tags that layout left overlapping (an end tag
//     below the top of the stack) are repaired by splitting or lifting (build.cpp).
//  3. Content drawn elsewhere for a logical parent (a footnote's entry, a float) is filed
//     in a group of its own under the location of its parent; resolution moves it there.
//  4. Every walk over the groups (ancestors, descendants) is iterative or bounded by the
//     number of groups; a chain longer than that is an internal fault, reported as a
//     diagnostic.
#pragma once

#include "tessary/foundations/content.hpp"
#include "tessary/foundations/location.hpp"
#include "tessary/diag/source_result.hpp"

#include "platform/pdf/structure.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessary::pdf_export::tags {

using GroupId = std::uint32_t;
inline constexpr GroupId no_group = 0xffffffffU;

enum class GroupKind : std::uint8_t {
    Root,
    Artifact,
    RelocationOwner,  // a footnote or a floating placement: owns content drawn elsewhere
    RelocatedFrame,   // content drawn elsewhere for a logical parent
    Outline,
    OutlineEntry,
    Table,
    TableCell,
    Grid,
    GridCell,
    CellPlaceholder,  // a repeated header or footer cell: an artifact
    List,
    ListItemLabel,
    ListItemBody,
    TermsItemLabel,
    TermsItemBody,
    BibEntry,
    Figure,
    Caption,
    Image,
    Equation,
    Link,
    RawBlock,
    RawLine,
    Paragraph,
    InlineStyle,
    PassThrough,  // a grid cell outside a grid: its content stays with its parent
    Tagged,       // a structure element known when the group opens
};

enum class InlineStyleKind : std::uint8_t { Strong, Emph, Super, Sub, Highlight, Underline, Overline, Strike };

// The text attributes of one piece of tagged text, merged from the open inline styles.
struct InlineStyleAttrs {
    bool strong = false;
    bool emph = false;
    std::optional<float> baseline_shift;  // points, up positive
    bool highlight = false;
    std::optional<platform::pdf::RgbColor> highlight_color;
    std::optional<platform::pdf::TextDecoration> decoration;
    std::optional<platform::pdf::RgbColor> decoration_color;
    std::optional<float> decoration_thickness;
    friend bool operator==(const InlineStyleAttrs&, const InlineStyleAttrs&) = default;
    [[nodiscard]] bool plain() const noexcept { return *this == InlineStyleAttrs{}; }
};

// One drawn piece of tagged content with the attributes of its text.
struct StyledContent {
    platform::pdf::ContentRef content;
    InlineStyleAttrs attrs;
};
struct AnnotationSlot {
    std::uint32_t slot = 0;
};
using GroupChild = std::variant<GroupId, StyledContent, AnnotationSlot>;

// A bounding box on one page, in points; invalid once it spans two pages.
struct BBoxSlot {
    std::optional<std::uint32_t> page;
    platform::pdf::Rect rect{};
    bool spans_pages = false;
    void add(std::uint32_t page, const platform::pdf::Rect& r);
    void merge(const BBoxSlot& other);
};

struct TagGroup {
    GroupKind kind = GroupKind::Root;
    std::vector<GroupChild> children;
    syntax::Span span = syntax::Span::detached();
    GroupId parent = no_group;
    bool omit_when_empty = false;
    std::optional<foundations::Content> element;
    std::optional<foundations::Location> location;  // the element's, for end tags and owners
    // Tagged: the element known in advance. Also the type of a Table, List and so on
    // once its context built it.
    platform::pdf::StructElement tag;
    platform::pdf::ArtifactKind artifact = platform::pdf::ArtifactKind::Other;
    InlineStyleKind style = InlineStyleKind::Strong;
    InlineStyleAttrs style_attrs;  // InlineStyle: what the style adds
    std::optional<foundations::Location> logical_parent;  // RelocatedFrame
    std::optional<BBoxSlot> bbox;  // Table, Figure, Caption, Image, Equation
    std::optional<std::string> lang;
    std::optional<std::string> description;  // Link: what its annotations say of it
    // Table cells: position and extent in the grid, and the row group.
    std::uint64_t cell_x = 0, cell_y = 0, col_span = 1, row_span = 1;
    bool header = false, footer = false;
    platform::pdf::TableScope header_scope = platform::pdf::TableScope::Column;
};

struct OpenEntry {
    GroupId group = 0;
    std::optional<foundations::Location> location;  // none: a marker's group
};

struct LogicalTree {
    std::vector<TagGroup> groups;
    std::vector<OpenEntry> open;   // the open groups, innermost last
    // Owners of content drawn elsewhere, by the owner's location; a second owner with the
    // same location flags it ambiguous.
    std::map<foundations::Location, std::pair<GroupId, bool>> logical_parents;
    // Relocated frames in the order drawn.
    std::vector<GroupId> relocated;
    std::vector<diag::SourceDiagnostic> structure_errors;
    bool ua1 = false;  // validated against PDF/UA-1

    LogicalTree();
    // The innermost open group.
    [[nodiscard]] GroupId current() const noexcept { return open.empty() ? 0 : open.back().group; }
    [[nodiscard]] TagGroup& at(GroupId id);
    [[nodiscard]] const TagGroup& at(GroupId id) const;
    // A new group under `parent`, appended to its children unless `detached`.
    GroupId push_group(TagGroup group, GroupId parent, bool detached = false);
    // The innermost open artifact, when content is drawn inside one now.
    [[nodiscard]] std::optional<platform::pdf::ArtifactKind> artifact() const;
    // The attributes of text drawn now.
    [[nodiscard]] InlineStyleAttrs text_attrs() const;
    // The innermost open group of the kind, if any.
    [[nodiscard]] std::optional<GroupId> innermost(GroupKind kind) const;
    // Moves `child` from its parent's children to the end of `parent`'s; an internal fault
    // when `parent` is `child` or lies below it.
    [[nodiscard]] diag::SourceResult<void> reparent(GroupId child, GroupId parent);
};

// The diagnostic of a broken invariant of the tagging: "internal error: {what} (occurred
// at {where})" with the hint to report it.
[[nodiscard]] diag::SourceDiagnostic tagging_internal_error(std::string_view what, std::string_view where);

} // namespace tessary::pdf_export::tags
