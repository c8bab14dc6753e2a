// model_rules.cpp - the model's native show rules and its global bindings.
#include "tessary/model/model_rules.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/model/bibliography_elem.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/counter.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model_core/document_elem.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/model/link_rules.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/introspection/numbering_func.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/quote_elem.hpp"
#include "tessary/model/ref_elem.hpp"
#include "tessary/model/title_elem.hpp"
#include "tessary/text_elements/text_internal_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

// The element is const, so its body is copied into the styled result and the element stays as it
// was. Nothing here can fail.
diag::SourceResult<fnd::Content> show_strong(const fnd::Content& element, fnd::EngineContext&,
                                             const fnd::StyleChain& styles)
{
    const auto& own = fnd::content_fields<StrongElem>(element);
    // A delta on the element itself wins over the one from the styles: with 200 on the element and
    // 300 set by a rule, 200 is used. The test is for presence, so an explicit 0 also counts and
    // is not replaced.
    const std::int64_t delta = own.delta ? *own.delta : get_strong_delta(styles);
    fnd::Styles weight;
    fnd::set_field<fnd::TextElem, "#weight-delta", text::WeightDelta>(weight, text::WeightDelta{delta});
    return fnd::content_styled_with_map(own.body, std::move(weight));
}

// The effect is a text style round the body, like that of show_strong, so the text inside is not
// altered and the style reaches nested content.
diag::SourceResult<fnd::Content> show_emph(const fnd::Content& element, fnd::EngineContext&, const fnd::StyleChain&)
{
    fnd::Styles italic;
    fnd::set_field<fnd::TextElem, "#italic-toggle", text::ItalicToggle>(italic, text::ItalicToggle{true});
    return fnd::content_styled_with_map(fnd::content_fields<EmphElem>(element).body, std::move(italic));
}

// The title stands in a block of its own, which its default styles space and keep with
// what follows.
diag::SourceResult<fnd::Content> show_title_rule(const fnd::Content& element, fnd::EngineContext&,
                                                 const fnd::StyleChain& styles)
{
    // show_title is not given an engine and its error has no place in the source yet; result_at
    // adds the span of the title element.
    fnd::Content body = TESSARY_TRY(diag::result_at(show_title(element, styles), element.span()));
    return layout::content_block(layout::BlockBody{std::move(body)});
}

// A measured prefix is read back through the index; it shows nothing.
diag::SourceResult<fnd::Content> show_nothing(const fnd::Content&, fnd::EngineContext&, const fnd::StyleChain&)
{
    return fnd::content_empty();
}

} // namespace

// Binds each element to the function that shows it for a given target. The functions are stored as
// pointers and run later, so registering them shows nothing by itself.
void native_rules_register(fnd::NativeRuleTable& table)
{
    // The HTML target has rules of its own for these (the HTML library's).
    fnd::native_rule_register(table, StrongElem::table, fnd::Target::Paged, &show_strong);
    fnd::native_rule_register(table, EmphElem::table, fnd::Target::Paged, &show_emph);
    fnd::native_rule_register(table, TitleElem::table, fnd::Target::Paged, &show_title_rule);
    fnd::native_rule_register(table, OutlineElem::table, fnd::Target::Paged, &show_outline);
    fnd::native_rule_register(table, OutlineEntryElem::table, fnd::Target::Paged, &show_outline_entry);
    // The record draws nothing whatever the target, so one rule serves both. This is the only rule
    // registered here for Html.
    for (fnd::Target target : {fnd::Target::Paged, fnd::Target::Html})
        fnd::native_rule_register(table, PrefixInfoElem::table, target, &show_nothing);
    // The rules for links, link markers, footnotes and footnote entries are added to the same
    // table, so one call to this function covers them too.
    link_rules_register(table);
}

// Fills the scope with the model's element functions. The table element comes in as a parameter
// and is bound in the same loop as the others.
void define_model(fnd::Scope& scope, const fnd::ElementTable& table)
{
    // Headings, figures and outlines count pages through the page counter, whose key is
    // the page element; introspection sits below the layout library and learns it here.
    introspection::register_page_element(layout::PageElem::table);
    bibliography_register();
    // The category stays in force for the definitions that follow, so it has to be set before the
    // first one.
    scope.set_category(fnd::Category::Model);
    // Each binding takes its name from the element's own table, so the bullet list becomes `list`
    // and the numbered list `enum`. Their item elements are not bound here; they are reached
    // through the scope of their list.
    for (const fnd::ElementTable* element :
         {&DocumentElem::table, &ParElem::table, &fnd::ParbreakElem::table, &StrongElem::table, &EmphElem::table,
          &ListElem::table, &EnumElem::table, &TermsElem::table, &LinkElem::table, &TitleElem::table,
          &HeadingElem::table, &FigureElem::table, &QuoteElem::table, &FootnoteElem::table, &OutlineElem::table, &RefElem::table,
          &CiteElem::table, &BibliographyElem::table, &table})
        scope.define(fnd::Str(element->name), fnd::Value(fnd::Func(*element)));
    scope.define_func(numbering_func);
    // Resets the category once the last binding is made, so that whatever is defined in this scope
    // afterwards is not counted among the model's.
    scope.set_category(fnd::Category::None);
}

} // namespace tessary::model
