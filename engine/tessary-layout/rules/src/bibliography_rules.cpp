// bibliography_rules.cpp - the paged rules of citation groups, the bibliography and the
// two elements of formatted citations.
//
// The reference list lays out as one block per reference, with a hanging indent when
// the style asks for one, or, when references have a prefix (a number or a label), as a
// grid of two automatic columns: the prefixes, 0.65em apart from the references.
#include "tessary/layout/rules/paged_rules.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/grid/entries.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/layout/grid_resolve.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/bibliography_elem.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/cite_format.hpp"
#include "tessary/text/lang_dir.hpp"
#include "tessary/text_elements/text_internal_props.hpp"
#include "tessary/text_elements/text_props.hpp"

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

// Turns the elements of citations and bibliographies into content that can be laid out on pages,
// through rules that a table looks up by element. The bibliography rule does most of the work: it
// collects the optional title, generates the formatted references, and then picks one of two forms
// for the whole list depending on whether a prefix occurs. Both forms end in one sequence, the
// title first and then the marked list. In the grid form the cells are resolved inside the rule,
// while their layout waits until the block's callback runs with regions. Errors from generating,
// showing or resolving end the rule early and are passed on.
Length em(double amount) { return Length{AbsLength(), Em(amount)}; }
// The ratio stays zero, so the gap depends on the font size alone and not on the width of the
// region.
Spacing spacing(Length length) { return Spacing{Rel{Ratio{}, length}}; }

Direction text_dir(const fnd::StyleChain& styles)
{
    // A direction found in the style chain is used; without one the setting stays automatic and is
    // resolved from the styles.
    const auto* dir = fnd::style_chain_find<text::TextDir>(styles, fnd::TextElem::table, fnd::text_dir_field);
    return text::resolve_text_dir_setting(dir ? dir->dir : fnd::Smart<Direction>(), styles);
}

// A block around `body`, its other fields unset, with the bibliography's span.
fnd::Content reference_block(fnd::Content body, std::optional<RelSides> inset, syntax::Span span)
{
    fnd::Content block = content_block(BlockBody{std::move(body)});
    // Without an inset the field stays unset, which is not the same as setting it to zero.
    if (inset)
        fnd::content_fields_mut<BlockElem>(block).inset = std::move(*inset);
    block.set_span(span);
    return block;
}

// Takes the content by value and hands it back, so that a location can be attached in the middle
// of an expression.
fnd::Content located(fnd::Content content, fnd::Location location)
{
    fnd::content_set_location(content, location);
    return content;
}

// Runs when the block is laid out. The captured content is the grid element, which already carries
// its resolved cells by then.
diag::SourceResult<Fragment> reference_grid_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                                     introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                                     const LayoutRegions& regions)
{
    return grid::layout_grid(self.captured, engine, locator, styles, regions);
}

fnd::Content grid_cell(fnd::Content body, syntax::Span span)
{
    fnd::Content cell = fnd::content_new<GridCell>(GridCell::Fields{.body = std::move(body)});
    cell.set_span(span);
    return cell;
}

TrackSizings one_track(Sizing sizing)
{
    TrackSizings tracks;
    tracks.tracks.push_back(std::move(sizing));
    return tracks;
}

diag::SourceResult<fnd::Content> paged_cite_group_rule(const fnd::Content& group, fnd::EngineContext& engine,
                                                       const fnd::StyleChain& styles)
{
    return model::show_cite_group(group, engine, styles);
}

diag::SourceResult<fnd::Content> paged_csl_light_rule(const fnd::Content& light, fnd::EngineContext&,
                                                      const fnd::StyleChain&)
{
    fnd::Styles weight;
    // The property holds a difference of -100, not an absolute weight.
    fnd::set_field<fnd::TextElem, "#weight-delta", text::WeightDelta>(weight, text::WeightDelta{-100});
    return fnd::content_styled_with_map(fnd::content_fields<model::CslLightElem>(light).body, std::move(weight));
}

diag::SourceResult<fnd::Content> paged_csl_indent_rule(const fnd::Content& indent, fnd::EngineContext&,
                                                       const fnd::StyleChain&)
{
    fnd::Content pad = fnd::content_new<PadElem>(
        {.body = fnd::content_fields<model::CslIndentElem>(indent).body});
    // The body's origin is kept for diagnostics only through the span, so a pad without one takes
    // that of the indent element.
    if (pad.span().is_detached())
        pad.set_span(indent.span());
    return pad;
}

} // namespace

diag::SourceResult<fnd::Content> paged_bibliography_rule(const fnd::Content& bibliography, fnd::EngineContext& engine,
                                                         const fnd::StyleChain& styles)
{
    std::vector<fnd::Content> seq;
    if (auto title = model::bibliography_title(bibliography, styles))
        seq.push_back(std::move(*title));
    model::BibliographyOutputRef works = TESSARY_TRY(model::generate_bibliography_output(engine, bibliography.span()));
    std::vector<model::FormattedReference> references =
        TESSARY_TRY(model::show_bibliography(*works, bibliography, styles));
    const syntax::Span span = bibliography.span();
    // One prefixed reference is enough to put the whole list into the grid; an empty list has none
    // and takes the block form.
    bool prefixed = false;
    for (const model::FormattedReference& reference : references)
        prefixed = prefixed || reference.prefix.has_value();

    if (!prefixed) {
        std::vector<fnd::Content> blocks;
        blocks.reserve(references.size());
        std::optional<RelSides> inset;
        if (works->hanging_indent) {
            const Rel hang{Ratio{}, em(1.5)};
            RelSides sides;
            // The inset goes on the side where lines start, so that it and the negative spacing
            // below work along the same axis.
            switch (text_dir(styles)) {
            case Direction::Ltr: sides.left = hang; break;
            case Direction::Rtl: sides.right = hang; break;
            case Direction::Ttb: sides.top = hang; break;
            case Direction::Btt: sides.bottom = hang; break;
            }
            inset = sides;
        }
        for (const model::FormattedReference& reference : references) {
            // The location is set on the reference itself, before the entry marker is put around
            // it.
            fnd::Content entry = fnd::mark_bib_entry(located(reference.body, reference.backlink));
            // The negative spacing cancels the inset for the first line only: it starts at 1.5em -
            // 1.5em = 0, while wrapped lines start at 1.5em.
            fnd::Content body = works->hanging_indent
                                    ? fnd::content_sequence({content_h(spacing(-em(1.5)), false), std::move(entry)})
                                    : std::move(entry);
            blocks.push_back(reference_block(std::move(body), inset, span));
        }
        // The flag tells the two forms apart: false for the blocks here, true for the grid below.
        seq.push_back(fnd::mark_bibliography(fnd::content_sequence(std::move(blocks)), false));
        return fnd::content_sequence(std::move(seq));
    }

    // The prefixed form: a grid of prefix and reference cells, the prefix located.
    std::vector<GridChild> cells;
    // Each reference adds exactly two cells, so three references give six cells in three rows.
    cells.reserve(2 * references.size());
    for (const model::FormattedReference& reference : references) {
        // A reference without a prefix still gets an empty cell. Leaving it out would shift every
        // later cell by one column and put references among the prefixes. The backlink location
        // sits on this cell's content, not on the reference as in the block form.
        fnd::Content prefix = fnd::mark_list_item_label(
            located(reference.prefix.value_or(fnd::content_empty()), reference.backlink));
        cells.push_back({GridChildKind::Cell, grid_cell(std::move(prefix), span)});
        cells.push_back({GridChildKind::Cell, grid_cell(fnd::mark_bib_entry(reference.body), span)});
    }
    fnd::Content grid = fnd::content_new<GridElem>(GridElem::Fields{});
    grid.set_span(span);
    {
        auto& fields = fnd::content_fields_mut<GridElem>(grid);
        TrackSizings columns;
        columns.tracks.push_back(Sizing{SizingAuto{}});
        columns.tracks.push_back(Sizing{SizingAuto{}});
        fields.columns = std::move(columns);
        fields.column_gutter = one_track(Sizing{Rel{Ratio{}, em(0.65)}});
        // Rows are as far apart as paragraphs are under the current styles.
        fields.row_gutter = one_track(Sizing{Rel{Ratio{}, model::get_par_spacing(styles)}});
        fields.children = std::move(cells);
    }
    CellGrid resolved = TESSARY_TRY(grid_to_cellgrid(grid, engine, styles));
    // The resolved grid must be stored before the callback below captures the element, since the
    // layouter receives nothing but that element and the styles.
    fnd::content_fields_mut<GridElem>(grid).grid = std::make_shared<const CellGrid>(std::move(resolved));
    seq.push_back(fnd::mark_bibliography(content_block(BlockBody{BlockMultiCallback{grid, &reference_grid_layouter}}), true));
    return fnd::content_sequence(std::move(seq));
}

void register_bibliography_rules(fnd::NativeRuleTable& table)
{
    // Call this once per table, because a second registration for the same element and target is
    // an engine fault. Three of the four rules are local to this file and are reached only through
    // these entries.
    const fnd::Target paged = fnd::Target::Paged;
    fnd::native_rule_register(table, model::CiteGroup::table, paged, &paged_cite_group_rule);
    fnd::native_rule_register(table, model::BibliographyElem::table, paged, &paged_bibliography_rule);
    fnd::native_rule_register(table, model::CslLightElem::table, paged, &paged_csl_light_rule);
    fnd::native_rule_register(table, model::CslIndentElem::table, paged, &paged_csl_indent_rule);
}

} // namespace tessary::layout::rules
