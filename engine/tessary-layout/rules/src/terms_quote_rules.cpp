// terms_quote_rules.cpp - term lists as a stack of hanging items, and quotes with their
// marks, block form and attribution.
#include "tessary/layout/rules/terms_quote_rules.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/stack_elem.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/quote_elem.hpp"
#include "tessary/pdf/artifact_element.hpp"

#include <cmath>
#include <variant>
#include <vector>

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

// The gap before a block quote's attribution.
constexpr double attribution_gap_em = 0.9;

// Weak vertical spacing glued to what follows: what a tight list stands behind.
fnd::Content glued_weak_v(Length amount)
{
    // The second argument makes the spacing weak, and the attach flag is set afterwards on the
    // finished element. The amount is absolute or em-based, with a zero ratio, so it doesn't
    // depend on the size of the region.
    fnd::Content v = content_v(Spacing{Rel{Ratio{}, amount}}, true);
    fnd::content_fields_mut<VElem>(v).attach = true;
    return v;
}

// Adding infinite lengths of opposite sign gives NaN; zero is used in its place so that the
// padding stays a usable number.
double terms_quote_rules_zero_if_nan(double v) noexcept { return std::isnan(v) ? 0.0 : v; }

} // namespace

// Builds an em dash, a space and the source. Given content is used as it is; a label becomes a
// citation, which gets the quote's span because the label itself brings none. The dash is added
// here, so the inline form of a quote, which doesn't call this function, has none.
fnd::Content quote_attribution_content(const model::QuoteAttribution& attribution, syntax::Span span)
{
    std::vector<fnd::Content> parts{fnd::content_text(fnd::Str("\u2014")), fnd::shared_space()};
    if (const auto* content = std::get_if<fnd::Content>(&attribution.value))
        parts.push_back(*content);
    else
        parts.push_back(model::content_cite(std::get<fnd::Label>(attribution.value)).spanned(span));
    return fnd::content_sequence(std::move(parts));
}

// Builds a stack with one child per item, pads it on the start side by indent plus hanging indent,
// and pulls each first line back by the hanging indent. With indent 1em and hanging indent 2em the
// padding is 3em and the pull -2em, so terms start at 1em and wrapped lines at 3em.
diag::SourceResult<fnd::Content> paged_terms_rule(const fnd::Content& element, fnd::EngineContext&,
                                                  const fnd::StyleChain& styles)
{
    const auto& fields = fnd::content_fields<model::TermsElem>(element);
    const bool tight = fnd::own_or_style_field(fields.tight, styles, model::TermsElem::table, "tight");
    const fnd::Content separator = fnd::own_or_style_field(fields.separator, styles, model::TermsElem::table, "separator");
    const Length indent = fnd::own_or_style_field(fields.indent, styles, model::TermsElem::table, "indent");
    const Length hanging = fnd::own_or_style_field(fields.hanging_indent, styles, model::TermsElem::table, "hanging-indent");
    const fnd::Smart<Length> spacing = fnd::own_or_style_field(fields.spacing, styles, model::TermsElem::table, "spacing");
    const Length gutter = model::list_spacing(spacing, tight, styles);

    std::optional<fnd::Content> unpad;
    // Left empty for a zero hanging indent, so that no needless spacing is put in front of the
    // items. Both parts are tested, as a length may have an absolute part, an em part or both.
    if (!(hanging.abs == AbsLength() && hanging.em == Em()))
        unpad = content_h(Spacing{Rel{Ratio{}, -hanging}}).spanned(element.span());

    std::vector<StackChild> children;
    children.reserve(fields.children.size());
    for (const fnd::Content& item : fields.children) {
        const auto& term_item = fnd::content_fields<model::TermItemElem>(item);
        std::vector<fnd::Content> seq;
        if (unpad)
            seq.push_back(*unpad);
        seq.push_back(fnd::mark_terms_item_label(model::content_strong(term_item.term)));
        // The separator is visible but carries no meaning of its own; as a PDF artifact it stays
        // out of the document's logical structure, while term and description remain in it.
        seq.push_back(fnd::content_new<pdf::ArtifactElem>({.kind = pdf::ArtifactCategory::Other, .body = separator}));
        seq.push_back(term_item.description);
        // Items of a wide list end with a paragraph break. The tight setting is used again at the
        // end, to decide on the spacing before the list.
        if (!tight)
            seq.push_back(fnd::shared_parbreak());
        children.push_back(StackChild{fnd::mark_terms_item_body(fnd::content_sequence(std::move(seq)).spanned(item.span()))});
    }
    fnd::Content stack =
        fnd::content_new<StackElem>({.spacing = Spacing{Rel{Ratio{}, gutter}},
                                     .children = std::move(children)}).spanned(element.span());

    // Absolute and em parts are added separately, since an em can't be turned into an absolute
    // length without a font size. Each sum is guarded on its own.
    const Length pad{AbsLength::raw(terms_quote_rules_zero_if_nan(indent.abs.to_raw() + hanging.abs.to_raw())),
                     Em(terms_quote_rules_zero_if_nan(indent.em.get() + hanging.em.get()))};
    const Rel start{Ratio{}, pad};
    // The side follows the text direction: left for left-to-right text, right for right-to-left.
    // The other three sides get zero explicitly.
    const Side side = direction_start_side(resolve_text_dir(styles));
    fnd::Content padded = fnd::content_new<PadElem>({.left = side == Side::Left ? start : Rel{},
                                                     .top = side == Side::Top ? start : Rel{},
                                                     .right = side == Side::Right ? start : Rel{},
                                                     .bottom = side == Side::Bottom ? start : Rel{},
                                                     .body = std::move(stack)})
                              .spanned(element.span());
    // Set around the whole list, so that everything inside it can tell that it stands in a term
    // list.
    fnd::Content styled = fnd::content_styled(
        std::move(padded), fnd::StyleProperty::make(model::TermsElem::table, model::TermsElem::in_term_list_field, true));
    if (!tight)
        return styled;
    // Only a tight list gets spacing in front: the paragraph leading if the spacing is automatic,
    // otherwise the given value.
    const Length amount = spacing.is_auto() ? model::get_par_leading(styles) : spacing.custom();
    return fnd::content_sequence({glued_weak_v(amount), std::move(styled)});
}

// Adds the marks first and chooses the form afterwards, so that they enclose the body alone and
// never the attribution. A block quote shows either kind of attribution; an inline quote shows
// only a label, as a citation after the text, and leaves out attribution given as content.
diag::SourceResult<fnd::Content> paged_quote_rule(const fnd::Content& element, fnd::EngineContext&,
                                                  const fnd::StyleChain& styles)
{
    const auto& fields = fnd::content_fields<model::QuoteElem>(element);
    fnd::Content body = fields.body;
    const bool block = model::quote_is_block(element, styles);
    // The weak zero spacing on both sides absorbs spaces at the edges of the body, which would
    // otherwise stand between the text and its marks.
    if (model::quote_has_marks(element, styles))
        body = model::show_quote(fnd::content_sequence({shared_weak_zero_h(), std::move(body), shared_weak_zero_h()}),
                                 styles);
    const std::optional<model::QuoteAttribution> attribution = model::get_quote_attribution(element, styles);

    if (block) {
        fnd::Content realized = content_block(BlockBody{std::move(body)}).spanned(element.span());
        if (attribution) {
            // The attribution is a block of its own, aligned to the end, so the alignment doesn't
            // reach the quoted text. The spacing between the two is weak and scales with the font
            // size.
            fnd::Content by = content_block(BlockBody{quote_attribution_content(*attribution, element.span())});
            by = fnd::content_styled(std::move(by), fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field,
                                                                             Alignment::horizontal(HAlignment::End)));
            realized = fnd::content_sequence(
                {std::move(realized), content_v(Spacing{Rel{Ratio{}, Length{AbsLength(), Em(attribution_gap_em)}}}, true),
                 std::move(by)});
        }
        // No side is given here, unlike in the term list, so the amount of padding is left to the
        // pad element's styles and defaults.
        return fnd::content_new<PadElem>({.body = std::move(realized)});
    }
    if (attribution && std::holds_alternative<fnd::Label>(attribution->value))
        return fnd::content_sequence(
            {std::move(body), fnd::shared_space(),
             model::content_cite(std::get<fnd::Label>(attribution->value)).spanned(element.span())});
    return body;
}

} // namespace tessary::layout::rules
