// context.hpp - ConversionContext: the engine side of one export, and the page walk's state.
//
// The context lives for one export: it borrows the document and the options, maps
// document pages to PDF pages, holds the named destinations of labelled headings, and
// caches the writer's fonts. The writer's document travels beside it as a separate value.
#pragma once

#include "tessary/layout/pages/laid_out_document.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/geometry/color.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/geometry/transform.hpp"
#include "tessary/pdf_export/options.hpp"
#include "tessary/pdf_export/tags/tree.hpp"
#include "tessary/text/font.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/pdf/document.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessary::pdf_export {

// Where a labelled heading's named destination points: a PDF page and a point in points
// from its top-left corner.
struct HeadingDestination {
    std::string name;
    std::uint32_t page = 0;
    float x = 0, y = 0;
};

struct ConversionContext {
    const layout::pages::LaidOutDocument* document = nullptr;
    const PdfExportOptions* options = nullptr;
    bool tagging_suspended = false;
    // Drawing fills in the fonts and the images (font_cache, font_origins,
    // placed_image_spans, image_origins): a page drawn ahead of its turn fills a context of
    // its own, which this one takes at the page's turn (convert.cpp).
    // Engine font (by content hash and face index) -> the writer's font, and back.
    std::unordered_map<platform::memo::Hash128, platform::pdf::Font, platform::memo::Hash128Hasher> font_cache;
    std::unordered_map<const platform::pdf::Font::Record*, text::Font> font_origins;
    // In the order of the headings.
    std::vector<std::pair<foundations::Location, HeadingDestination>> named_destinations;
    std::unordered_map<std::size_t, std::size_t> page_index_map;  // document page -> PDF page
    std::size_t skipped_page_count = 0;
    // The raw spans of the images placed so far.
    std::unordered_set<std::uint64_t> placed_image_spans;
    // The writer's raster images (by their identity hash) -> the raw span that first placed each.
    std::unordered_map<platform::memo::Hash128, std::uint64_t, platform::memo::Hash128Hasher> image_origins;
    // One writer annotation (its PDF page and index there) per tagged link annotation,
    // filled as pages are placed.
    std::vector<std::optional<std::pair<std::size_t, std::size_t>>> annotation_slots;
    // The logical structure; none when the export is not tagged.
    std::optional<tags::LogicalTree> tags;
};

// The writer's document and the context; fails only with the diagnostics of steps that
// can fail (none while tagging is off).
[[nodiscard]] diag::SourceResult<std::pair<platform::pdf::Document, ConversionContext>> new_conversion_context(
    const layout::pages::LaidOutDocument& document, const PdfExportOptions& options);

[[nodiscard]] std::optional<std::size_t> exported_page_index(const ConversionContext& context,
                                                             std::size_t page_index);

// Of headings in document order, those with a location and a label, the first of each label.
[[nodiscard]] std::vector<std::pair<foundations::Location, foundations::Label>> labelled_headings(
    const introspection::QueryResult& headings);

// One entry of the page walk's state stack.
struct GraphicsState {
    layout::Transform transform;
    layout::Transform hard_frame_transform;
    layout::Size hard_frame_size;
};

// One annotation to be written: its rectangles (in points, y-down from the page's top
// left, at least one), its target, its description, the span validation errors point
// at, and, for a tagged annotation, the index of its slot.
struct LinkArea {
    std::vector<platform::pdf::Rect> rects;
    platform::pdf::LinkTarget target;
    std::optional<std::string> alt;
    syntax::Span span = syntax::Span::detached();
    std::optional<std::size_t> tagged_slot;
};

struct PageWalkContext {
    std::optional<std::size_t> pdf_page;  // none for a frame drawn outside a page
    std::vector<GraphicsState> state_stack;
    // The page's link annotations by link group, groups in the order first met.
    std::vector<std::pair<std::uint32_t, std::vector<LinkArea>>> link_area_groups;
    // The source of the last glyph drawn that has one (raw; 0: none yet), where text the
    // engine made itself is reported when a standard refuses it.
    std::uint64_t last_text_span = 0;
    // The last run's font and solid fill, which the next run most often shares: the
    // engine font by its data (alive for the whole walk), and the colour by its bits.
    const void* last_font_data = nullptr;
    std::optional<platform::pdf::Font> last_font;
    std::optional<std::pair<visualize::Color, std::pair<platform::pdf::Paint, std::uint8_t>>> last_fill;

    [[nodiscard]] const GraphicsState& state() const { return state_stack.back(); }
};

// Appends the area under the group, making the group's entry at the end when it is new.
void add_link_area(PageWalkContext& walk, std::uint32_t group, LinkArea area);

// b applied first, then a; NaN products and sums count as 0 (and, in the translation,
// products that are infinite too).
[[nodiscard]] layout::Transform transform_pre_concat(const layout::Transform& a, const layout::Transform& b) noexcept;

// The page size in points, each side at least 3 pt (a NaN side is 3 pt).
[[nodiscard]] std::pair<float, float> page_size_points(double width_raw, double height_raw) noexcept;

} // namespace tessary::pdf_export
