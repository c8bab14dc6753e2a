// figure_rules.cpp - a figure as a block of its body and its caption, above or below
// it after a weak gap; a placed figure floats. A caption is its shown text in a block.
#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/layout/rules/paged_rules.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model/figure.hpp"

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

} // namespace

// Control runs in three steps: build the sequence of body, gap and caption, wrap it in a block,
// then either return that block or hand it to a floating place element. The only failure is parent
// scope without a placement; everything else yields content.
diag::SourceResult<fnd::Content> paged_figure_rule(const fnd::Content& figure, fnd::EngineContext&,
                                                   const fnd::StyleChain& styles)
{
    const auto& fields = fnd::content_fields<model::FigureElem>(figure);
    fnd::Content realized = fields.body;

    // A figure without a caption skips this whole branch, so it gets no gap either.
    const introspection::CaptionSetting caption = fnd::own_or_style_field(fields.caption, styles, model::FigureElem::table, "caption");
    if (caption.caption) {
        const Length gap = fnd::own_or_style_field(fields.gap, styles, model::FigureElem::table, "gap");
        fnd::Content spacing = content_v(Spacing{Rel{Ratio{}, gap}}, true);
        // The position is read only when the caption content is itself a caption element. Any
        // other content, such as a caption wrapped in something else, goes below the body, because
        // the position field could not be read from it.
        const bool on_top =
            caption.caption->is(model::FigureCaptionElem::table) &&
            fnd::own_or_style_field(fnd::content_fields<model::FigureCaptionElem>(*caption.caption).position, styles, model::FigureCaptionElem::table, "position")
                    .value == VAlignment::Top;
        realized = on_top ? fnd::content_sequence({*caption.caption, std::move(spacing), std::move(realized)})
                          : fnd::content_sequence({std::move(realized), std::move(spacing), *caption.caption});
    }
    // The paragraph break is added with or without a caption and has to be in the sequence before
    // the block takes it over. It carries the figure's span, as do the block and the place
    // element.
    realized = fnd::content_sequence({std::move(realized), fnd::shared_parbreak().spanned(figure.span())});
    fnd::Content block = content_block(BlockBody{std::move(realized)}).spanned(figure.span());

    using Placement = std::optional<fnd::Smart<Alignment>>;
    const Placement placement = 
        fnd::own_or_style_field(fields.placement, styles, model::FigureElem::table, "placement");
    const PlacementScope scope = fnd::own_or_style_field(fields.scope, styles, model::FigureElem::table, "scope");
    if (placement) {
        // Left as constructed when the placement is auto. Otherwise only the vertical part of the
        // request is kept and the horizontal part becomes center: a placement of right and top
        // turns into center and top, and one with no vertical part into center alone.
        fnd::Smart<Alignment> alignment;
        if (!placement->is_auto()) {
            const std::optional<VAlignment> y = placement->custom().y();
            alignment = fnd::Smart<Alignment>(y ? Alignment::both(HAlignment::Center, *y) : Alignment::horizontal(HAlignment::Center));
        }
        fnd::Content place = fnd::content_new<PlaceElem>(
            {.alignment = alignment, .scope = scope, .float_ = true, .body = std::move(block)});
        place.set_span(figure.span());
        return place;
    }
    // Tested after the floating branch has returned, so a parent-scoped figure with any placement,
    // auto included, never gets here.
    if (scope == PlacementScope::Parent)
        return std::unexpected(diag::hinted_error_at(
            figure.span(), diag::HintedString("parent-scoped placement is only available for floating figures",
                                              {"you can enable floating placement with `figure(placement: auto, ..)`"})));
    return block;
}

diag::SourceResult<fnd::Content> paged_figure_caption_rule(const fnd::Content& caption, fnd::EngineContext& engine,
                                                           const fnd::StyleChain& styles)
{
    fnd::Content shown = TESSARY_TRY(model::show_figure_caption(caption, engine, styles));
    return content_block(BlockBody{std::move(shown)});
}

} // namespace tessary::layout::rules
