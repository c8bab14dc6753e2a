// page_document_rules.cpp - visiting styled content: page runs, document properties,
// the document's locale, and the groups a style list interrupts.
#include "realize_state.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/eval/show_recipe.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/model_core/document_elem.hpp"
#include "tessary/text/lang_text_fields.hpp"
#include "tessary/text/region.hpp"

namespace tessary::realize {

namespace fnd = tessary::foundations;

namespace {

// The element an entry concerns: a property's element, an element selector's element.
const fnd::ElementTable* entry_element(const fnd::StyleEntry& entry)
{
    if (const fnd::StyleProperty* property = entry.property())
        return property->element;
    if (const fnd::ShowRule* rule = entry.show_rule()) {
        const eval::ShowRecipe* recipe = eval::show_recipe_of(*rule);
        if (recipe && recipe->selector && recipe->selector->kind() == fnd::Selector::Kind::Elem)
            return &recipe->selector->element();
    }
    return nullptr;
}

syntax::Span entry_span(const fnd::StyleEntry& entry)
{
    if (const fnd::StyleProperty* property = entry.property())
        return property->span;
    if (const fnd::ShowRule* rule = entry.show_rule())
        if (const eval::ShowRecipe* recipe = eval::show_recipe_of(*rule))
            return recipe->span;
    return syntax::Span::detached();
}

// Fills the document's properties from a top-level document set rule: the metadata,
// and the title as content (none clears it).
void fill_document(DocumentProperties& document, const fnd::Styles& local)
{
    model::populate_document_metadata(document.metadata, local);
    if (const auto* title = fnd::style_chain_find<fnd::ContentOrNone>(fnd::StyleChain(local), model::DocumentElem::table,
                                                                      model::DocumentElem::title_field))
        document.title = title->content;
}

// The first top-level list that sets the language or the region decides the locale;
// true when this one did.
bool fill_locale(DocumentProperties& document, const fnd::Styles& local)
{
    if (document.locale)
        return false;
    const fnd::StyleChain chain(local);
    const text::Lang* lang = fnd::style_chain_find<text::Lang>(chain, fnd::TextElem::table, text::text_lang_field);
    // A region alone decides the locale too, with the language English.
    const auto* region = fnd::style_chain_find<std::optional<text::Region>>(
        chain, fnd::TextElem::table, fnd::field_id<fnd::TextElem, "region">);
    if (lang == nullptr && region == nullptr)
        return false;
    document.locale = DocumentLocale{lang != nullptr ? *lang : text::Lang::english,
                                     region != nullptr ? *region : std::nullopt};
    return true;
}

// Closes the groups each element of the list interrupts, each element once in a row.
diag::SourceResult<void> interrupt_groups(RealizeState& state, const fnd::Styles& local)
{
    if (state.open_groups == 0)  // nothing to interrupt
        return {};
    const fnd::ElementTable* last = nullptr;
    for (const fnd::StyleSlot& slot : local.slots()) {
        const fnd::ElementTable* element = entry_element(slot.entry);
        if (element == nullptr || element == last)
            continue;
        last = element;
        TESSARY_TRY(close_interrupted_groups(state, *element));
    }
    return {};
}

} // namespace

diag::SourceResult<StyledVisit> styled_enter(RealizeState& state, const fnd::Styles& local,
                                             const fnd::StyleChain& outer)
{
    if (local.empty())
        return StyledVisit{&outer, nullptr, &outer, false};

    bool pagebreak = false;
    bool document_filled = false;  // once per list, however many of its entries are the document's
    std::size_t last_page_entry = 0;
    for (std::size_t i = 0; i < local.size(); ++i) {
        const fnd::StyleEntry& entry = local.entry(i);
        const fnd::ElementTable* element = entry_element(entry);
        if (element == &model::DocumentElem::table) {
            if (!state.is_document())
                return std::unexpected(
                    diag::error_at(entry_span(entry), "document set rules are not allowed inside of containers"));
            if (!document_filled) {
                fill_document(*state.mode.document, local);
                ++state.document_fills;
            }
            document_filled = true;
        } else if (element == &fnd::TextElem::table) {
            if (state.is_document() && fill_locale(*state.mode.document, local))
                ++state.document_fills;
        } else if (element == &layout::PageElem::table) {
            if (state.is(RealizeModeKind::HtmlDocumentBody)) {
                state.engine.sink.warn(
                    diag::diagnostic_warning(entry_span(entry), "page set rule was ignored during HTML export"));
            } else if (state.is(RealizeModeKind::PagedDocument)) {
                state.at_top_level = true;
                pagebreak = true;
                last_page_entry = i;
            } else {
                return std::unexpected(
                    diag::error_at(entry_span(entry), "page configuration is not allowed inside of containers"));
            }
        }
    }

    const fnd::Styles* kept = &local;
    if (state.at_top_level) {
        fnd::Styles marked = local;
        marked.mark_from_outside();
        kept = &state.arenas->store(std::move(marked));
    }
    const fnd::StyleChain& stored_outer = state.arenas->link(outer);
    const fnd::StyleChain& chain = state.arenas->link(stored_outer.chain(*kept));

    if (pagebreak) {
        // The weak break sees the list up to its last page entry, not what follows it.
        fnd::Styles page_part;
        for (std::size_t i = 0; i <= last_page_entry; ++i)
            page_part.push(kept->entry(i));
        const fnd::Styles& stored = state.arenas->store(std::move(page_part));
        TESSARY_TRY(visit_content(state, state.arenas->store(layout::shared_weak_pagebreak()), state.arenas->link(stored_outer.chain(stored))));
    }
    TESSARY_TRY(interrupt_groups(state, *kept));
    return StyledVisit{&chain, kept, &stored_outer, pagebreak};
}

diag::SourceResult<void> styled_leave(RealizeState& state, const StyledVisit& visit)
{
    if (visit.local == nullptr)
        return {};
    TESSARY_TRY(interrupt_groups(state, *visit.local));
    if (visit.pagebreak)
        TESSARY_TRY(visit_content(state, state.arenas->store(layout::shared_boundary_pagebreak()), *visit.outer));
    return {};
}

diag::SourceResult<void> check_page_document_rules(RealizeState& state, const fnd::Content& child,
                                                   const fnd::Styles& local, const fnd::StyleChain& outer)
{
    StyledVisit visit = TESSARY_TRY(styled_enter(state, local, outer));
    TESSARY_TRY(visit_content(state, child, *visit.chain));
    return styled_leave(state, visit);
}

} // namespace tessary::realize
