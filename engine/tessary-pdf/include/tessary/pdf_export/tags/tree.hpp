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

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/diag/source_result.hpp"

#include "tessary/text/font.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"
#include "tessary/utils/small_vec.hpp"

#include "platform/pdf/structure.hpp"

#include "platform/memo/hash128.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessary::text {
struct GlyphRun;
} // namespace tessary::text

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

// A text decoration: its kind, the colour of a solid stroke paint and the stroke's
// thickness in points. The decorating element is kept for error positions only and takes
// no part in equality.
struct DecorationAttr {
    platform::pdf::TextDecoration kind = platform::pdf::TextDecoration::Underline;
    std::optional<platform::pdf::RgbColor> color;
    std::optional<float> thickness;
    syntax::Span span = syntax::Span::detached();
};
[[nodiscard]] bool decoration_eq(const DecorationAttr& a, const DecorationAttr& b) noexcept;

// A sub- or superscript: the script's font size and its baseline shift, up positive, both
// in points.
struct ScriptAttr {
    float font_size = 0;
    float baseline_shift = 0;
    friend bool operator==(const ScriptAttr&, const ScriptAttr&) = default;
};

// The text attributes of one piece of tagged text, merged from the open inline styles.
struct InlineStyleAttrs {
    bool strong = false;
    bool emph = false;
    std::optional<ScriptAttr> script;
    bool background = false;  // highlighted, with a colour when its fill is a solid one
    std::optional<platform::pdf::RgbColor> background_color;
    std::optional<DecorationAttr> decoration;
    friend bool operator==(const InlineStyleAttrs& a, const InlineStyleAttrs& b) noexcept
    {
        return a.strong == b.strong && a.emph == b.emph && a.script == b.script && a.background == b.background &&
               a.background_color == b.background_color &&
               (a.decoration ? b.decoration && decoration_eq(*a.decoration, *b.decoration) : !b.decoration);
    }
    [[nodiscard]] bool plain() const noexcept { return *this == InlineStyleAttrs{}; }
};

// The language of a group or of a piece of text, with its region when it has one.
struct TagLang {
    text::Lang lang = text::Lang::english;
    std::optional<text::Region> region;
    friend bool operator==(const TagLang&, const TagLang&) = default;
    // The code, with "-" and the region when there is one: "en", "de-CH".
    [[nodiscard]] std::string code() const;
};

// Drawn pieces of tagged content: one plain piece, or a run of text pieces with the same
// attributes, most often the lines of a paragraph on one page, which fit inline.
struct StyledContent {
    utils::SmallVec<platform::pdf::ContentRef, 8> contents;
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

// A group's structure element, when it is given one, kept apart from the group: most
// groups (a book's paragraphs and emphases) have none, and an element is large. Copies
// copy the element.
class GroupElement {
public:
    GroupElement() = default;
    GroupElement(const GroupElement& other);
    GroupElement& operator=(const GroupElement& other);
    GroupElement(GroupElement&&) noexcept = default;
    GroupElement& operator=(GroupElement&&) noexcept = default;
    ~GroupElement() = default;

    [[nodiscard]] bool has_value() const noexcept { return m_element != nullptr; }
    // The element: a default one while the group has none.
    [[nodiscard]] const platform::pdf::StructElement& operator*() const noexcept;
    [[nodiscard]] const platform::pdf::StructElement* operator->() const noexcept { return &**this; }
    // The element to change, made (a default one) first when the group has none.
    [[nodiscard]] platform::pdf::StructElement& edit();

private:
    std::unique_ptr<platform::pdf::StructElement> m_element;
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
    GroupElement tag;
    platform::pdf::ArtifactKind artifact = platform::pdf::ArtifactKind::Other;
    InlineStyleKind style = InlineStyleKind::Strong;
    std::optional<foundations::Location> logical_parent;  // RelocatedFrame
    std::optional<BBoxSlot> bbox;  // Table, Figure, Caption, Image, Equation
    // The language of the group's text: the element's own, or the first text's drawn in
    // it. Kinds that make no element of their own keep none (group_has_lang).
    std::optional<TagLang> lang;
    std::optional<std::string> description;  // Link: what its annotations say of it
    // Table cells: position and extent in the grid, and the row group.
    std::uint64_t cell_x = 0, cell_y = 0, col_span = 1, row_span = 1;
    // The cell's own kind, when it gives one; else its row's.
    bool kind_set = false;
    bool header = false, footer = false;
    std::uint32_t header_level = 1;
    platform::pdf::TableScope header_scope = platform::pdf::TableScope::Column;
};

// An open group, with what the walk asks of the open groups at every drawing: a group's
// kind and whether it keeps a box are set when it is made, so the stack answers them
// without reading the groups.
struct OpenEntry {
    GroupId group = 0;
    std::optional<foundations::Location> location;  // none: a marker's group
    GroupKind kind = GroupKind::Root;
    bool keeps_box = false;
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
    // The attributes last resolved for text, and what they were resolved for: the font, the
    // size and the open inline styles. Reused while all three stay the same.
    struct StyleCache {
        text::Font font;
        double size = 0;
        std::vector<GroupId> styles;
        InlineStyleAttrs attrs;
    };
    std::optional<StyleCache> style_cache;
    std::vector<GroupId> open_styles;  // gathered for each text, kept for its capacity

    // A tree starts with the room of the last one's groups, which it gives back when it ends.
    LogicalTree();
    ~LogicalTree();
    LogicalTree(const LogicalTree&) = default;
    LogicalTree(LogicalTree&&) noexcept = default;
    LogicalTree& operator=(const LogicalTree&) = default;
    LogicalTree& operator=(LogicalTree&&) noexcept = default;
    // The innermost open group.
    [[nodiscard]] GroupId current() const noexcept { return open.empty() ? 0 : open.back().group; }
    [[nodiscard]] TagGroup& at(GroupId id);
    [[nodiscard]] const TagGroup& at(GroupId id) const;
    // A new group under `parent`, appended to its children unless `detached`.
    GroupId push_group(TagGroup&& group, GroupId parent, bool detached = false);
    // Opens the group on top of the stack.
    void open_group(GroupId id, std::optional<foundations::Location> location);
    // The innermost open artifact, when content is drawn inside one now.
    [[nodiscard]] std::optional<platform::pdf::ArtifactKind> artifact() const;
    // The attributes of a text run drawn now, from the open inline styles, innermost first;
    // records the conflict of two decoration kinds under PDF/UA-1 (tree/text.cpp).
    [[nodiscard]] InlineStyleAttrs resolve_inline_style(const text::GlyphRun& run);
    // The innermost open group of the kind, if any.
    [[nodiscard]] std::optional<GroupId> innermost(GroupKind kind) const;
    // Moves `child` from its parent's children to the end of `parent`'s; an internal fault
    // when `parent` is `child` or lies below it.
    [[nodiscard]] diag::SourceResult<void> reparent(GroupId child, GroupId parent);
};

// Appends drawn content to a group: plain, or with its text attributes, continuing the
// group's last run when that has the same attributes.
void push_drawn_child(TagGroup& group, platform::pdf::ContentRef content, const InlineStyleAttrs& attrs);

// Whether groups of the kind keep a language: those that make an element of their own.
[[nodiscard]] bool group_has_lang(GroupKind kind) noexcept;

// The diagnostic of a broken invariant of the tagging: "internal error: {what} (occurred
// at {where})" with the hint to report it.
[[nodiscard]] diag::SourceDiagnostic tagging_internal_error(std::string_view what, std::string_view where);

} // namespace tessary::pdf_export::tags
