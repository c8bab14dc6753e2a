// link.cpp - handle_link, fill_annotation_slots and place_page_annotations: link items of
// the page walk become the page's link annotations.
//
// Design notes:
//  1. In a tagged export each link annotation gets a slot, owned by the innermost open
//     link of the logical tree, and filled once its page is placed; a link outside the
//     tree (tagging off or suspended, or inside an artifact) is placed untagged. Links are
//     grouped on the page by their slot's order, untagged ones under no_link_group.
//  2. A link whose rectangle is not finite is dropped: a reader cannot place it.
//  3. A URL link leads only to a web page or a mail (http, https, mailto): one that would
//     run code in the reader ("javascript:") or open a file of its machine ("file:") is
//     dropped before it takes an annotation slot, and its text stays plain text.
#include "tessary/pdf_export/link.hpp"

#include "tessary/pdf_export/outline.hpp"
#include "tessary/pdf_export/tags/events.hpp"
#include "tessary/pdf_export/util.hpp"

#include "platform/url/link_target.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;

void add_link_area(PageWalkContext& walk, std::uint32_t group, LinkArea area)
{
    auto found = std::ranges::find(walk.link_area_groups, group, &std::pair<std::uint32_t, std::vector<LinkArea>>::first);
    if (found == walk.link_area_groups.end()) {
        walk.link_area_groups.emplace_back(group, std::vector<LinkArea>{});
        found = std::prev(walk.link_area_groups.end());
    }
    found->second.push_back(std::move(area));
}

pdf::Rect link_rect(const layout::Transform& transform, layout::AbsLength width, layout::AbsLength height)
{
    const double w = std::isnan(width.to_raw()) ? 0.0 : width.to_raw();
    const double h = std::isnan(height.to_raw()) ? 0.0 : height.to_raw();
    const layout::Point corners[] = {
        {layout::AbsLength::raw(0), layout::AbsLength::raw(h)},
        {layout::AbsLength::raw(w), layout::AbsLength::raw(h)},
        {layout::AbsLength::raw(w), layout::AbsLength::raw(0)},
        {layout::AbsLength::raw(0), layout::AbsLength::raw(0)},
    };
    float left = std::numeric_limits<float>::infinity(), top = left;
    float right = -left, bottom = -left;
    for (const auto& corner : corners) {
        const layout::Point p = layout::transform_apply(transform, corner);
        const float x = to_points(p.x), y = to_points(p.y);
        // fmin and fmax pass over a NaN operand.
        left = std::fmin(left, x);
        right = std::fmax(right, x);
        top = std::fmin(top, y);
        bottom = std::fmax(bottom, y);
    }
    return pdf::Rect{left, top, right, bottom};
}

diag::SourceResult<void> handle_link(PageWalkContext& walk, ConversionContext& context,
                                     const model::LinkDestination& dest, layout::AbsLength width,
                                     layout::AbsLength height)
{
    std::optional<pdf::LinkTarget> target;
    auto at_position = [&context](const introspection::Position& position) -> std::optional<pdf::LinkTarget> {
        const auto place = position_to_destination(context.page_index_map, position);
        if (!place)
            return std::nullopt;
        return pdf::PointTarget{place->page, {place->x, place->y}};
    };
    if (const auto* url = std::get_if<foundations::Str>(&dest.value)) {
        if (!platform::url::is_safe_link(url->view()))
            return {};
        target = pdf::UriTarget{std::string(url->view())};
    } else if (const auto* position = std::get_if<introspection::Position>(&dest.value)) {
        target = at_position(*position);
    } else {
        const auto& location = std::get<foundations::Location>(dest.value);
        const auto named = std::ranges::find(context.named_destinations, location,
                                             &std::pair<foundations::Location, HeadingDestination>::first);
        if (named != context.named_destinations.end())
            target = pdf::NamedTarget{named->second.name};
        else
            target = at_position(context.document->index.position(location));
    }
    if (!target)
        return {};

    const pdf::Rect rect = link_rect(walk.state().transform, width, height);
    if (!pdf::Rect::from_ltrb(rect.x0, rect.y0, rect.x1, rect.y1))
        return {};

    if (context.tagging_suspended && context.options->validator == PdfValidator::PdfUa1)
        return std::unexpected(export_error(
            fmt::format("{} error: PDF artifacts may not contain links", pdf_validator_name(PdfValidator::PdfUa1)),
            {"a link was used within a tiling",
             "references, citations, and footnotes are also considered links in PDF"}));
    const std::optional<std::size_t> slot = tags::link_annotation_slot(context);
    // An accessible link describes its target: its own alternative text, else its text.
    std::optional<std::string> alt = tags::link_alt_text(context);
    if (!alt && slot && std::holds_alternative<pdf::UriTarget>(*target))
        alt = std::get<pdf::UriTarget>(*target).uri;
    if (!alt && slot)
        alt = "Link";
    add_link_area(walk, no_link_group, LinkArea{{rect}, std::move(*target), std::move(alt), syntax::Span::detached(),
                                                slot});
    return {};
}

diag::SourceResult<void> fill_annotation_slots(
    ConversionContext& context, std::size_t pdf_page,
    const std::vector<std::pair<std::uint32_t, std::vector<LinkArea>>>& link_area_groups)
{
    std::size_t index = 0;  // the page's annotations, in the order they are placed
    for (const auto& [group, areas] : link_area_groups)
        for (const LinkArea& area : areas) {
            if (area.tagged_slot) {
                if (*area.tagged_slot >= context.annotation_slots.size() ||
                    context.annotation_slots[*area.tagged_slot].has_value())
                    return std::unexpected(diag::diagnostics_of_one(
                        tags::tagging_internal_error("annotation to be uninitialized", "fill_annotation_slots")));
                context.annotation_slots[*area.tagged_slot] = std::pair{pdf_page, index};
            }
            ++index;
        }
    return {};
}

void place_page_annotations(pdf::Document& writer, std::size_t pdf_page,
                            std::vector<std::pair<std::uint32_t, std::vector<LinkArea>>>& link_area_groups)
{
    for (auto& [group, areas] : link_area_groups) {
        for (LinkArea& area : areas)
            writer.add_link(pdf_page, pdf::LinkAnnotation{std::move(area.rects), std::move(area.target),
                                                          std::move(area.alt),
                                                          area.span.is_detached() ? 0 : area.span.raw()});
        areas.clear();
    }
}

} // namespace tessary::pdf_export
