// events.hpp - what the page walk tells the logical tree (tag items, frames drawn for a
// logical parent), the hooks around each drawing, and the resolution after the last page.
#pragma once

#include "tessary/pdf_export/tags/tree.hpp"

#include "tessary/introspection/tag.hpp"
#include "tessary/layout_types/frame.hpp"

#include "platform/pdf/document.hpp"
#include "platform/pdf/surface.hpp"

#include <optional>

namespace tessary::pdf_export {
struct ConversionContext;
struct PageWalkContext;
} // namespace tessary::pdf_export

namespace tessary::pdf_export::tags {

// The group an element's start tag opens, or none for an element without structure.
[[nodiscard]] std::optional<TagGroup> group_for_element(const foundations::Content& element, LogicalTree& tree);

// Whether handle_tag passes the tag by: a start tag without an element, or one that only
// tells the layout index where an element taking part in the structure is.
[[nodiscard]] bool tag_is_inert(const introspection::Tag& tag);
// A tag item of a frame. Fails only with the split-up error of overlapping tags that may
// not be split, or with an internal fault.
[[nodiscard]] diag::SourceResult<void> handle_tag(LogicalTree& tree, const introspection::Tag& tag);
// Around a group item whose frame belongs to a logical parent.
void enter_logical_parent(LogicalTree& tree, const layout::GroupParent& parent);
[[nodiscard]] diag::SourceResult<void> leave_logical_parent(LogicalTree& tree);

// Before a drawing on a page: opens an artifact section, or a tagged section that the
// current group owns, its box counted into the open figures, tables and the like. False
// when nothing was opened (tagging off or suspended, a surface drawing no page); the
// drawing then ends nothing. A shape drawn directly in a table or grid (its lines) is an
// artifact.
[[nodiscard]] bool begin_content(ConversionContext& context, const PageWalkContext& walk,
                                 platform::pdf::Surface& surface, const platform::pdf::Rect& bounds,
                                 bool shape = false);
// The same before a text run drawn at `at` (its box worked out only for a group that keeps
// one): its marked content carries the run's text attributes and, where it differs from
// its group's, its language.
[[nodiscard]] bool begin_text(ConversionContext& context, const PageWalkContext& walk, const layout::Transform& at,
                              platform::pdf::Surface& surface, const text::GlyphRun& run);
void end_content(bool opened, platform::pdf::Surface& surface);

// The slot of a link annotation drawn now, owned by the innermost open link (or by the
// current group); none when tagging is off, suspended, or inside an artifact.
[[nodiscard]] std::optional<std::size_t> link_annotation_slot(ConversionContext& context);
// The alternative text of the innermost open link, for its annotation.
[[nodiscard]] std::optional<std::string> link_alt_text(const ConversionContext& context);

// After the last page: the writer's structure tree, or every structure error collected
// while tagging and resolving.
[[nodiscard]] diag::SourceResult<platform::pdf::StructTree> resolve_tag_tree(ConversionContext& context);

} // namespace tessary::pdf_export::tags
