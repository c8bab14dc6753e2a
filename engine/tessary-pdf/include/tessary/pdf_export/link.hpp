// link.hpp - link items as annotations: where each leads, the rectangle it covers on the
// page, and how the page's annotations are handed to the writer once it is drawn.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/pdf_export/context.hpp"

#include "platform/pdf/document.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary::pdf_export {

// LinkArea, the annotation the walk records, is in context.hpp.

// The key of links outside the tag tree.
inline constexpr std::uint32_t no_link_group = 0xffffffffU;

// The link's annotation recorded in the walk, or nothing when its target page is not
// exported; `width` and `height` are the item's size.
[[nodiscard]] diag::SourceResult<void> handle_link(PageWalkContext& walk, ConversionContext& context,
                                                   const model::LinkDestination& dest, layout::AbsLength width,
                                                   layout::AbsLength height);

// The bounding box of the box (0, 0)-(width, height) under the transform, in points; NaN
// coordinates take no part.
[[nodiscard]] platform::pdf::Rect link_rect(const layout::Transform& transform, layout::AbsLength width,
                                            layout::AbsLength height);

// Gives each tagged slot of the page's link areas the annotation its area becomes: the
// page's first annotations are the areas, in the order place_page_annotations hands them
// to the writer. A tagged slot filled twice is an internal fault.
[[nodiscard]] diag::SourceResult<void> fill_annotation_slots(
    ConversionContext& context, std::size_t pdf_page,
    const std::vector<std::pair<std::uint32_t, std::vector<LinkArea>>>& link_area_groups);

// Hands the page's link areas, in their order, to the writer, as the page's first
// annotations; called once the page's surface is finished.
void place_page_annotations(platform::pdf::Document& writer, std::size_t pdf_page,
                            std::vector<std::pair<std::uint32_t, std::vector<LinkArea>>>& link_area_groups);

} // namespace tessary::pdf_export
