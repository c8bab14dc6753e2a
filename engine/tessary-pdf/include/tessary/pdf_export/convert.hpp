// convert.hpp - the page walk: every exported page, its label, and the items of its frames.
#pragma once

#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/pdf_export/context.hpp"
#include "tessary/visualize/shape.hpp"

#include "platform/pdf/document.hpp"

#include <optional>

namespace tessary::pdf_export {

// Every exported page, in document order.
[[nodiscard]] diag::SourceResult<void> convert_pages(ConversionContext& context, platform::pdf::Document& writer);

// Draws the frame (its fill first, when given) and its items.
[[nodiscard]] diag::SourceResult<void> handle_frame(PageWalkContext& walk, const layout::Frame& frame,
                                                    const std::optional<visualize::Paint>& fill,
                                                    platform::pdf::Surface& surface, ConversionContext& context);

// A group's frame, clipped to its clip curve when it has one.
[[nodiscard]] diag::SourceResult<void> handle_group(const layout::GroupItem& group, PageWalkContext& walk,
                                                    ConversionContext& context, platform::pdf::Surface& surface);

// The PDF page label of a page numbered by a pattern; none for a function or an empty pattern.
[[nodiscard]] std::optional<platform::pdf::PageLabel> page_label(const introspection::RefNumbering& numbering,
                                                                 std::uint64_t page_number);

// A text run's box where it is drawn (`at`): its advance wide, from a size above the
// baseline to a quarter below it.
[[nodiscard]] platform::pdf::Rect text_run_box(const layout::Transform& at, const text::GlyphRun& run);

[[nodiscard]] diag::SourceResult<void> handle_text(PageWalkContext& walk, const text::GlyphRun& run,
                                                   platform::pdf::Surface& surface, ConversionContext& context);
[[nodiscard]] diag::SourceResult<void> handle_shape(PageWalkContext& walk, const visualize::Shape& shape,
                                                    platform::pdf::Surface& surface, ConversionContext& context,
                                                    syntax::Span span);

// The writer's font for an engine font, made once per process (a failure too).
[[nodiscard]] diag::SourceResult<platform::pdf::Font> load_pdf_font(const text::Font& font);
// The same, through the export's table of the fonts it has drawn with.
[[nodiscard]] diag::SourceResult<platform::pdf::Font> export_font(ConversionContext& context, const text::Font& font);

} // namespace tessary::pdf_export
