// link_rules.cpp - how links, direct links, link markers, footnotes and footnote
// entries are shown on pages: each link becomes a link marker with its alternative text,
// under the styles that tell the layout where it leads.
#include "tessary/model/link_rules.hpp"

#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/text_elements/script_elems.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

// An Em length scales with the text size, so the 0.05 used before a footnote entry's body comes to
// 0.5pt in 10pt text.
layout::Spacing em_spacing(double amount)
{
    return layout::Spacing{layout::Rel{layout::Ratio{}, layout::Length{layout::AbsLength(), layout::Em(amount)}}};
}

// The destination is resolved first because the alternative text is worked out from it. A failure
// in either step ends the rule with that error and no content.
diag::SourceResult<fnd::Content> show_link_rule(const fnd::Content& link, fnd::EngineContext& engine,
                                                const fnd::StyleChain& styles)
{
    LinkDestination dest = TESSARY_TRY(resolve_link_dest(link, engine));
    fnd::Str alt = TESSARY_TRY(link_alt_text(dest, engine, styles));
    fnd::Content marker = content_link_marker(fnd::content_fields<LinkElem>(link).body, std::move(alt));
    // content_link_marker gave the marker the span of the body; this replaces it with the span of
    // the whole link.
    marker.set_span(link.span());
    return fnd::content_styled_with_map(std::move(marker), link_body_styles(std::move(dest)));
}

// A direct link already holds its location and text, so nothing is resolved here and no error is
// returned. An unset alt is passed on as unset.
diag::SourceResult<fnd::Content> show_direct_link_rule(const fnd::Content& link, fnd::EngineContext&,
                                                       const fnd::StyleChain&)
{
    const auto& own = fnd::content_fields<DirectLinkElem>(link);
    return link_marker_with_alt(own.body, LinkDestination{own.loc}, own.alt);
}

// Only the body is drawn. The alternative text stays behind in the marker's own field and adds
// nothing to the page.
diag::SourceResult<fnd::Content> show_link_marker_rule(const fnd::Content& marker, fnd::EngineContext&,
                                                       const fnd::StyleChain&)
{
    return fnd::content_fields<LinkMarkerElem>(marker).body;
}

diag::SourceResult<fnd::Content> show_footnote_rule(const fnd::Content& footnote, fnd::EngineContext& engine,
                                                    const fnd::StyleChain& styles)
{
    FootnoteMark mark = TESSARY_TRY(show_footnote(footnote, engine, styles));
    std::string alt(footnote_local_name(styles));
    alt += ' ';
    // The number must be read as text before it is moved into the superscript below. With a local
    // name of "Footnote" and the number 3, alt becomes "Footnote 3".
    alt += content_plain_text(mark.number);
    fnd::Content super =
        fnd::content_new<text::SuperElem>({.body = std::move(mark.number)});
    // The span has to be set before wrapping, because content_link_marker copies the span of its
    // body onto the marker.
    super.set_span(footnote.span());
    fnd::Content marker =
        fnd::mark_label(link_marker_with_alt(std::move(super), LinkDestination{mark.dest}, fnd::Str(alt)));
    return fnd::content_sequence({layout::shared_weak_zero_h(), std::move(marker)});
}

diag::SourceResult<fnd::Content> show_footnote_entry_rule(const fnd::Content& entry, fnd::EngineContext& engine,
                                                          const fnd::StyleChain& styles)
{
    FootnoteEntryParts parts = TESSARY_TRY(show_footnote_entry(entry, engine, styles));
    const layout::Length indent = get_footnote_entry_indent(entry, styles);
    // The indent is a fixed space and the gap after the prefix a weak one, as the last argument of
    // content_h tells.
    return fnd::content_sequence({layout::content_h(layout::Spacing{layout::Rel{layout::Ratio{}, indent}}, false),
                                  fnd::mark_label(std::move(parts.prefix)),
                                  layout::content_h(em_spacing(0.05), true), std::move(parts.body)});
}

} // namespace

// The marker itself does not record where it leads; only the styles wrapped round it do, so the
// two must stay together.
fnd::Content link_marker_with_alt(fnd::Content body, LinkDestination dest, std::optional<fnd::Str> alt)
{
    fnd::Content marker = content_link_marker(std::move(body), std::move(alt));
    return fnd::content_styled_with_map(std::move(marker), link_body_styles(std::move(dest)));
}

// The link, direct link and footnote rules return content that holds a link marker, so the
// marker's own rule has to be registered along with them.
void link_rules_register(fnd::NativeRuleTable& table)
{
    fnd::native_rule_register(table, LinkElem::table, fnd::Target::Paged, &show_link_rule);
    fnd::native_rule_register(table, DirectLinkElem::table, fnd::Target::Paged, &show_direct_link_rule);
    fnd::native_rule_register(table, LinkMarkerElem::table, fnd::Target::Paged, &show_link_marker_rule);
    fnd::native_rule_register(table, FootnoteElem::table, fnd::Target::Paged, &show_footnote_rule);
    fnd::native_rule_register(table, FootnoteEntryElem::table, fnd::Target::Paged, &show_footnote_entry_rule);
}

} // namespace tessary::model
