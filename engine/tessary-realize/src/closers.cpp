// closers.cpp - closing groups into paragraphs, lists and citation groups, and the space
// trimming that paragraphs, fragments and equations share.
#include "realize_state.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <utility>

namespace tessary::realize {

namespace fnd = tessary::foundations;
using introspection::TagElem;

namespace {

using Pairs = std::vector<std::pair<fnd::Content, fnd::StyleChain>>;

// The span of the first item that has one.
syntax::Span group_span(const RealizeState& state, std::size_t start)
{
    for (std::size_t i = start; i < state.sink.size(); ++i)
        if (!state.sink[i].content->span().is_detached())
            return state.sink[i].content->span();
    // With no span on any item, the group's element gets a detached one.
    return syntax::Span::detached();
}

// The longest outer part of the chains of the items that `keep` selects, tags ignored.
template <typename Keep>
fnd::StyleChain trunk_of(const RealizeState& state, std::size_t start, Keep&& keep)
{
    // The items that `keep` turns down have no say in the trunk: a parbreak between two list
    // items, under a shorter chain of its own, does not shorten what the items share.
    Pairs pairs;
    pairs.reserve(state.sink.size() - start);
    for (std::size_t i = start; i < state.sink.size(); ++i)
        if (keep(*state.sink[i].content))
            pairs.emplace_back(*state.sink[i].content, state.sink[i].styles);
    std::optional<fnd::StyleChain> trunk = fnd::style_stack_trunk(pairs, TagElem::table);
    // Nothing but tags, or nothing at all, was selected. A closer that comes here needs at least
    // one real item from `start` on, which finish_grouping gives by ending the group at an item
    // that starts its rule.
    if (!trunk)
        throw utils::InternalFault("a group closed without an item of its own");
    return *trunk;
}

// Cuts the sink back to the group's start and visits the group's element with `chain`.
diag::SourceResult<void> replace_group(RealizeState& state, std::size_t start, fnd::Content element,
                                       syntax::Span span, const fnd::StyleChain& chain)
{
    // The element must hold its own copies of the group's items by now, and the span must have
    // been read, because the cut below drops them from the sink. The cut comes before the visit so
    // that what the visit adds stands where the group stood.
    element.set_span(span);
    state.sink.resize(start);
    // Callers pass a chain that is a local variable of theirs. Links that the visit pushes over it
    // outlive that variable, so the visit gets the copy in the arenas.
    const fnd::StyleChain& kept = state.arenas->link(chain);
    return visit_content(state, state.arenas->store(std::move(element)), kept);
}

// The local styles of one item's chain above the trunk, applied to the item.
using StyleItem = fnd::Content (*)(fnd::Content item, fnd::Styles styles);

// The styles go on the body and not around the item: the child stays a bare ListItemElem, which
// tag_list_item has to recognize by its element, and not a styled wrapper.
fnd::Content style_list_item(fnd::Content item, fnd::Styles styles)
{
    fnd::content_styled_with_map_in_place(fnd::content_fields_mut<model::ListItemElem>(item).body, std::move(styles));
    return item;
}

// Locates an item that has no location yet and puts its start and end tags around what
// its list shows of it (the body; the term and the description of a term item), so that
// they lie inside the list. An item located before (shown again through a list's show
// rule) carries its tags already. The tags are marked for the tagged structure, and
// indexed when the item is labelled.
void tag_list_item(RealizeState& state, fnd::Content& item, const RealizedItem& loose)
{
    if (item.location())
        return;
    // The key is taken from the item as it stood in the sink, before its local styles were
    // applied, and the end tag carries the same key.
    const platform::memo::Hash128 key = content_key(*loose.content);
    const fnd::Location location = state.locator.next_location(introspection::introspector_of(state.engine), key);
    // The location is set before the start tag is made, so that the tag is made from an item that
    // already has it.
    fnd::content_set_location(item, location);
    const bool indexed = item.label().has_value();
    fnd::Content start = introspection::tag_content_new(introspection::Tag::start(item, indexed, true));
    fnd::Content end = introspection::tag_content_new(introspection::Tag::end(location, key, indexed, true));
    // The parts arrive by value, so the old part is already copied into them when it is
    // overwritten.
    const auto around = [](fnd::Content& part, std::vector<fnd::Content> parts) {
        part = fnd::content_sequence(std::move(parts));
    };
    if (item.is(model::TermItemElem::table)) {
        // A term item shows two fields, so the start tag leads the term and the end tag closes the
        // description; the pair then spans both.
        auto& fields = fnd::content_fields_mut<model::TermItemElem>(item);
        around(fields.term, {std::move(start), fields.term});
        around(fields.description, {fields.description, std::move(end)});
    } else if (item.is(model::EnumItemElem::table)) {
        auto& body = fnd::content_fields_mut<model::EnumItemElem>(item).body;
        around(body, {std::move(start), body, std::move(end)});
    } else {
        auto& body = fnd::content_fields_mut<model::ListItemElem>(item).body;
        around(body, {std::move(start), body, std::move(end)});
    }
}

// Shared by the three list kinds. It collects the items of `item_element`, gives each the styles
// it has beyond the common trunk, tags it, and visits the list that `make` builds under the trunk.
// Spaces and parbreaks between the items are not copied; a parbreak only decides the spacing.
diag::SourceResult<void> finish_list(RealizeState& state, std::size_t start, const fnd::ElementTable& item_element,
                                     StyleItem style_item,
                                     fnd::Content (*make)(std::vector<fnd::Content> items, bool tight))
{
    const syntax::Span span = group_span(state, start);
    // One parbreak between items makes the whole list loose: item, space, item is tight, item,
    // parbreak, item is not. A parbreak after the last item does not count, as finish_grouping has
    // already moved it to the tail.
    bool tight = true;
    for (std::size_t i = start; i < state.sink.size(); ++i)
        tight = tight && !state.sink[i].content->is(fnd::ParbreakElem::table);
    const fnd::StyleChain trunk = trunk_of(state, start, [&](const fnd::Content& c) { return c.is(item_element); });
    const std::size_t depth = trunk.depth();
    std::vector<fnd::Content> children;
    for (std::size_t i = start; i < state.sink.size(); ++i) {
        const RealizedItem& item = state.sink[i];
        if (!item.content->is(item_element))
            continue;
        // Styles first, tags second: for a bullet item the tags then stand outside the local
        // styles on its body.
        children.push_back(style_item(*item.content, fnd::style_stack_suffix(item.styles, depth)));
        tag_list_item(state, children.back(), item);
    }
    return replace_group(state, start, make(std::move(children), tight), span, trunk);
}

// Spacing that a neighbouring space must not stand beside: fractional, or weak by its own
// value or the chain's.
bool is_weak_or_fractional_h(const RealizedItem& item)
{
    const fnd::Content& c = *item.content;
    if (!c.is(layout::HElem::table))
        return false;
    const auto& fields = fnd::content_fields<layout::HElem>(c);
    if (fields.amount.is_fractional())
        return true;
    // A value set on the element wins over the chain even when it is false.
    if (fields.weak)
        return *fields.weak;
    return fnd::style_field<bool>(item.styles, layout::HElem::table, layout::HElem::weak_field);
}

} // namespace

// The paragraph is visited under the trunk, and its children carry only the styles they have
// beyond it, so no style is applied twice.
diag::SourceResult<void> finish_paragraph(RealizeState& state, std::size_t start)
{
    // Trimming comes first because every remaining item counts for the trunk; a leading space
    // under a shorter chain would otherwise push shared styles down into the children.
    trim_spaces(state.sink, start);
    const syntax::Span span = group_span(state, start);
    const fnd::StyleChain trunk = trunk_of(state, start, [](const fnd::Content&) { return true; });
    const std::size_t depth = trunk.depth();

    std::vector<fnd::Content> children;
    const std::vector<RealizedItem>& sink = state.sink;
    children.reserve(sink.size() - start);
    for (std::size_t i = start; i < sink.size();) {
        // A run of neighbours under the very same chain shares one wrapper.
        std::size_t run_end = i + 1;
        // For chains A, A, B, B, A with trunk A, the first two items go in bare, the two under B
        // become one sequence in one wrapper, and the last goes in bare again. Only neighbours are
        // joined, so the order is kept.
        while (run_end < sink.size() && sink[run_end].styles == sink[i].styles)
            ++run_end;
        fnd::Styles local = fnd::style_stack_suffix(sink[i].styles, depth);
        if (local.empty()) {
            for (std::size_t j = i; j < run_end; ++j)
                children.push_back(*sink[j].content);
        } else if (run_end == i + 1) {
            children.push_back(fnd::content_styled_with_map(*sink[i].content, std::move(local)));
        } else {
            std::vector<fnd::Content> run;
            for (std::size_t j = i; j < run_end; ++j)
                run.push_back(*sink[j].content);
            children.push_back(fnd::content_styled_with_map(fnd::content_sequence(std::move(run)), std::move(local)));
        }
        i = run_end;
    }
    return replace_group(state, start, model::content_par(fnd::content_sequence(std::move(children))), span, trunk);
}

diag::SourceResult<void> finish_bullet_list(RealizeState& state, std::size_t start)
{
    return finish_list(state, start, model::ListItemElem::table, &style_list_item, &model::content_list);
}

diag::SourceResult<void> finish_numbered_list(RealizeState& state, std::size_t start)
{
    return finish_list(state, start, model::EnumItemElem::table, &model::style_enum_item, &model::content_enum);
}

diag::SourceResult<void> finish_term_list(RealizeState& state, std::size_t start)
{
    return finish_list(state, start, model::TermItemElem::table, &model::style_term_item, &model::content_terms);
}

// The group takes the chain of its first item, and the citations go in without styles of their
// own, unlike the items of a list. `start` must therefore be a valid position. Spaces between
// citations are dropped.
diag::SourceResult<void> finish_citations(RealizeState& state, std::size_t start)
{
    const syntax::Span span = group_span(state, start);
    const fnd::StyleChain chain = state.sink[start].styles;
    std::vector<fnd::Content> children;
    for (std::size_t i = start; i < state.sink.size(); ++i)
        if (state.sink[i].content->is(model::CiteElem::table))
            children.push_back(*state.sink[i].content);
    return replace_group(state, start, model::content_cite_group(std::move(children)), span, chain);
}

// Element tables are compared by address: each element has one table object.
bool is_list_item(const fnd::ElementTable& element) noexcept
{
    return &element == &model::ListItemElem::table || &element == &model::EnumItemElem::table ||
           &element == &model::TermItemElem::table;
}

// Compacts the sink in place from `from` on. A space survives only between two items that support
// it: text, space, tag, space, linebreak, space, text becomes text, tag, linebreak, text. The
// second space falls because one is pending, the first when the linebreak arrives, the third
// because a linebreak stands before it.
void trim_spaces(std::vector<RealizedItem>& sink, std::size_t from)
{
    enum class Spaces : std::uint8_t { Destructive, Supportive, Pending };
    Spaces spaces = Spaces::Destructive;
    std::size_t pending = 0;  // the kept space's position while Pending
    std::size_t k = from;     // the write position
    const auto drop_pending = [&] {
        if (spaces != Spaces::Pending)
            return;
        // Closes the gap by moving what was written after the space, tags or strong spacing, one
        // place down. The state is left as it is, so a caller that goes on must set it.
        for (std::size_t j = pending; j + 1 < k; ++j)
            sink[j] = sink[j + 1];
        --k;
    };
    for (std::size_t i = from; i < sink.size(); ++i) {
        const RealizedItem item = sink[i];
        const fnd::Content& c = *item.content;
        // Tags are kept and leave the state alone, so spaces on both sides of a tag still count as
        // neighbours.
        if (c.is(TagElem::table)) {
            sink[k++] = item;
        } else if (c.is(fnd::SpaceElem::table)) {
            if (spaces != Spaces::Supportive)
                continue;
            pending = k;
            spaces = Spaces::Pending;
            sink[k++] = item;
        } else if (c.is(text::LinebreakElem::table) || is_weak_or_fractional_h(item)) {
            drop_pending();
            spaces = Spaces::Destructive;
            sink[k++] = item;
        } else if (c.is(layout::HElem::table)) {
            // Spacing that is neither weak nor fractional also leaves the state alone: it neither
            // drops a pending space nor confirms it.
            sink[k++] = item;
        } else {
            spaces = Spaces::Supportive;
            sink[k++] = item;
        }
    }
    // A space still pending at the end has nothing behind it to support it.
    drop_pending();
    sink.resize(k);
}

} // namespace tessary::realize
