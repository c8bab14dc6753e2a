// resolve.cpp - the logical tree becomes the writer's structure tree after the last page:
// which groups make elements and of which type, the runs of styled text, alternative
// texts, boxes and languages, content in grouping elements, and the checks of PDF/UA-1.
//
// Design notes:
//  1. Every group is resolved at most once: a group reached a second time (which only a
//     broken tree can do) is an internal fault, so no tree can make the resolution loop;
//     the recursion follows the nesting of the document's elements, which layout bounds,
//     and is cut off past the number of groups.
//  2. Content drawn for a logical parent (a footnote's entry, a float) is resolved under
//     that parent when the document has it; else where it was drawn.
//  3. Under PDF/UA-1 headings may not skip levels and tables, lists and outlines may hold
//     only the types they allow; every violation is reported, the tree is not changed.
#include "resolve.hpp"

#include "tessary/pdf_export/tags/events.hpp"
#include "tessary/pdf_export/validation.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/model/outline_elem.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace tessary::pdf_export::tags {

namespace fnd = foundations;
namespace pdf = platform::pdf;

// Groups of these kinds make no structure element; their children land in the builder of the group
// around them. The search for a figure's single child looks through them as well.
bool resolve_transparent(GroupKind kind) noexcept
{
    switch (kind) {
    case GroupKind::RelocationOwner:
    case GroupKind::RelocatedFrame:
    case GroupKind::InlineStyle:
    case GroupKind::PassThrough:
        return true;
    default:
        return false;
    }
}

namespace {

// Types that hold other elements and not bare content. A builder made for one of them has grouping
// set, so push_child() collects loose content and flush() wraps it.
bool resolve_grouping(pdf::StructType type) noexcept
{
    using T = pdf::StructType;
    switch (type) {
    case T::Part: case T::Art: case T::Sect: case T::Div: case T::BlockQuote: case T::Caption:
    case T::Toc: case T::Toci: case T::Index: case T::NonStruct:
        return true;
    default:
        return false;
    }
}

// Types that normally stand within a line of text. push_child() gives them block placement when
// they land directly in a grouping element.
bool resolve_inline(pdf::StructType type) noexcept
{
    using T = pdf::StructType;
    switch (type) {
    case T::Span: case T::Quote: case T::Note: case T::Reference: case T::BibEntry: case T::Code:
    case T::Link: case T::Annot: case T::Figure: case T::Formula: case T::Strong: case T::Em:
        return true;
    default:
        return false;
    }
}

// The names shown in the PDF/UA-1 messages. All heading levels share one name, so the level does
// not appear in it.
std::string resolve_display_name(const pdf::StructElement& e)
{
    using T = pdf::StructType;
    switch (e.type) {
    case T::Part: return "part (Part)";
    case T::Art: return "article (Art)";
    case T::Sect: return "section (Section)";
    case T::Div: return "division (Div)";
    case T::BlockQuote: return "block quote (BlockQuote)";
    case T::Caption: return "caption (Caption)";
    case T::Toc: return "outline (TOC)";
    case T::Toci: return "outline entry (TOCI)";
    case T::Index: return "index (Index)";
    case T::P: return "paragraph (P)";
    case T::H: return "heading (Hn)";
    case T::L: return "list (L)";
    case T::LI: return "list item (LI)";
    case T::Lbl: return "label (Lbl)";
    case T::LBody: return "list body (LBody)";
    case T::Table: return "table (Table)";
    case T::TR: return "table row (TR)";
    case T::TH: return "table header cell (TH)";
    case T::TD: return "table data cell (TD)";
    case T::THead: return "table header (THead)";
    case T::TBody: return "table body (TBody)";
    case T::TFoot: return "table footer (TFoot)";
    case T::Span: return "span (Span)";
    case T::Quote: return "inline quote (Quote)";
    case T::Note: return "note (Note)";
    case T::Reference: return "reference (Reference)";
    case T::BibEntry: return "bibliography entry (BibEntry)";
    case T::Code: return "raw text (Code)";
    case T::Link: return "link (Link)";
    case T::Annot: return "annotation (Annot)";
    case T::Figure: return "figure (Figure)";
    case T::Formula: return "equation (Formula)";
    case T::NonStruct: return "non structural element (NonStruct)";
    case T::Title: return "title (Title)";
    case T::Strong: return "strong (Strong/Span)";
    case T::Em: return "emph (Em/Span)";
    }
    // Reached only by a value outside the enumerators listed above.
    return "span (Span)";
}

// Elements store their source position as a raw number in which 0 means none; group() writes that
// 0 for a detached span and this turns it back.
syntax::Span resolve_span(std::uint64_t location)
{
    return location != 0 ? syntax::Span::from_raw(location) : syntax::Span::detached();
}

} // namespace

// Only the first fault is kept, as later ones may merely follow from it. Nothing is thrown:
// group() returns at once when a fault is set, and resolve_tag_tree() reports it at the end.
void Resolver::fail(std::string_view what)
{
    if (!fault)
        fault = tagging_internal_error(what, "tag tree resolution");
}

// Wraps the loose content gathered so far in one element of the builder's wrap type and adds it to
// the children. It must run before an element is added after that content, and once more when the
// builder is finished, or the content would be out of order or lost.
void Resolver::flush(ChildrenBuilder& builder)
{
    if (builder.pending.empty())
        return;
    pdf::StructElement span{.type = builder.wrap};
    if (builder.wrap == pdf::StructType::Span)
        span.attributes.placement = pdf::Placement::Block;
    span.children = std::move(builder.pending);
    // A moved-from vector has no promised content, so it is emptied before the builder gathers the
    // next run.
    builder.pending.clear();
    result.elements.push_back(std::move(span));
    // Children refer to elements by index and not by pointer, because the element list may move in
    // memory as it grows. Elements are only appended, so an index stays valid.
    builder.out.emplace_back(static_cast<std::uint32_t>(result.elements.size() - 1));
}

// Adds one child in reading order. Without grouping it goes straight in. With grouping, content
// waits in pending, so neighbouring pieces share one wrapper: content, content, table becomes a
// wrapper with two pieces, then the table.
void Resolver::push_child(ChildrenBuilder& builder, pdf::StructChild child)
{
    if (!builder.grouping) {
        builder.out.push_back(std::move(child));
        return;
    }
    if (!std::holds_alternative<std::uint32_t>(child)) {
        builder.pending.push_back(std::move(child));
        return;
    }
    flush(builder);
    // The reference is taken after flush(), which may append an element and so move the whole
    // list.
    auto& element = result.elements[std::get<std::uint32_t>(child)];
    if (resolve_inline(element.type) && !element.attributes.placement)
        element.attributes.placement = pdf::Placement::Block;
    builder.out.push_back(std::move(child));
}

// Finishes an element: the last loose content is wrapped, the children move in, and the element's
// index comes back. Children are therefore made before their parent, which lets the check below
// look up their types.
std::uint32_t Resolver::push_element(pdf::StructElement element, ChildrenBuilder&& builder)
{
    flush(builder);
    element.children = std::move(builder.out);
    if (ua1) {
        // The types tables, lists and outlines allow inside them.
        using T = pdf::StructType;
        std::vector<T> allowed;
        // Types without a case are not restricted here. For them checked turns false and the
        // children are not looked at.
        bool checked = true;
        switch (element.type) {
        case T::Toc: allowed = {T::Toc, T::Toci}; break;
        case T::Toci: allowed = {T::Toc, T::P, T::Lbl, T::Reference, T::NonStruct}; break;
        case T::L: allowed = {T::L, T::LI, T::Caption}; break;
        case T::LI: allowed = {T::Lbl, T::LBody}; break;
        case T::Table: allowed = {T::TR, T::THead, T::TBody, T::TFoot, T::Caption}; break;
        case T::TR: allowed = {T::TH, T::TD}; break;
        case T::THead: case T::TBody: case T::TFoot: allowed = {T::TR}; break;
        default: checked = false;
        }
        if (checked) {
            const std::string validator(pdf_validator_name(PdfValidator::PdfUa1));
            const std::string parent = resolve_display_name(element);
            const std::string message = fmt::format("{} error: invalid {} structure", validator, parent);
            bool content = false;
            std::vector<std::uint64_t> captions;
            for (const auto& c : element.children) {
                const auto* index = std::get_if<std::uint32_t>(&c);
                // Only elements are held by index, so any other child is content or an annotation
                // placed directly in the parent. It is noted here and reported once after the
                // loop, however many there are.
                if (index == nullptr) {
                    content = true;
                    continue;
                }
                const auto& e = result.elements[*index];
                if (e.type == T::Caption)
                    captions.push_back(e.location);
                if (std::ranges::find(allowed, e.type) != allowed.end())
                    continue;
                // A child without a position, such as a wrapper made by flush(), is reported at
                // its parent's.
                diag::SourceDiagnostic d =
                    diag::diagnostic_error(resolve_span(e.location != 0 ? e.location : element.location), message);
                diag::diagnostic_hint(d, fmt::format("{} may not contain {}", parent, resolve_display_name(e)));
                diag::diagnostic_hint(d, "this is probably caused by a show rule");
                tree.structure_errors.push_back(std::move(d));
            }
            if (captions.size() > 1) {
                // With a position for every caption each gets its own error. If one has none, a
                // single error at the parent replaces them all: positions 5, 0 and 9 give one
                // error, 5 and 9 give two.
                const bool detached = std::ranges::find(captions, 0U) != captions.end();
                if (detached)
                    captions = {element.location};
                for (const std::uint64_t at : captions) {
                    diag::SourceDiagnostic d = diag::diagnostic_error(resolve_span(at), message);
                    diag::diagnostic_hint(d, fmt::format("{} may not contain multiple caption (Caption) tags", parent));
                    diag::diagnostic_hint(d, "avoid manually calling `figure.caption`");
                    tree.structure_errors.push_back(std::move(d));
                }
            }
            if (content) {
                diag::SourceDiagnostic d = diag::diagnostic_error(resolve_span(element.location), message);
                diag::diagnostic_hint(d, fmt::format("{} may not contain marked content directly", parent));
                diag::diagnostic_hint(d, "this is probably caused by a show rule");
                tree.structure_errors.push_back(std::move(d));
            }
        }
    }
    result.elements.push_back(std::move(element));
    return static_cast<std::uint32_t>(result.elements.size() - 1);
}

// Sends one item of a group to its place: a nested group is resolved one level deeper, an
// annotation or content is added to the builder directly.
void Resolver::child(const GroupChild& item, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth)
{
    if (const auto* id = std::get_if<GroupId>(&item)) {
        group(*id, builder, bbox, depth + 1);
        return;
    }
    if (const auto* slot = std::get_if<AnnotationSlot>(&item)) {
        // A slot must have been filled with its page and index before the tree is resolved; an
        // empty or unknown one is a fault.
        if (slot->slot >= context.annotation_slots.size() || !context.annotation_slots[slot->slot]) {
            fail("annotation to be initialized");
            return;
        }
        const auto [page, index] = *context.annotation_slots[slot->slot];
        // Emptying the slot makes a second use of the same annotation end in the fault above, so
        // it cannot get two parents.
        context.annotation_slots[slot->slot].reset();  // taken once
        push_child(builder, pdf::AnnotationRef{static_cast<std::uint32_t>(page), static_cast<std::uint32_t>(index)});
        return;
    }
    // Content met one piece at a time (beside the cells of a table, in a figure) keeps no
    // text attributes.
    for (const pdf::ContentRef& content : std::get<StyledContent>(item).contents)
        push_child(builder, content);
}

// Opens a language level. lang_slot then points into the caller's LangSlot, so leave_lang() must
// run on the same slot before it goes out of scope. A group kind without a language leaves the
// current level as it is.
void Resolver::enter_lang(LangSlot& slot, const TagGroup& group)
{
    slot.parent = lang_slot;
    if (!group_has_lang(group.kind))
        return;
    slot.own = true;
    slot.value = group.lang;
    lang_slot = &slot.value;
}

// Closes the level and moves a language up as far as it can go, so that it is written once on an
// outer element. With none set on the document, a first paragraph in "en" makes the document "en"
// and gets no entry of its own; a later one in "de" differs and keeps "de" on its element.
void Resolver::leave_lang(LangSlot& slot, pdf::StructElement& element)
{
    if (!slot.own)
        return;
    lang_slot = slot.parent;
    if (!slot.value)
        return;
    if (lang_slot == nullptr)
        return;
    if (!*lang_slot || **lang_slot == *slot.value) {
        *lang_slot = slot.value;
        return;
    }
    element.lang = slot.value->code();
}

// Turns the flat list of entries into nested outlines by their levels. Levels 1, 3, 2 put the
// first entry in the outline itself, open two nested ones for the second, and close one of them
// before the third.
void Resolver::outline(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth)
{
    // The nested outlines open now, outermost first: an entry of level n goes into the
    // (n - 1)th, which is made (empty ones too) when it is not open.
    std::vector<ChildrenBuilder> nested;
    auto close_nested = [&] {
        // The builder is taken off the stack first, so that nested.back() below is the outline
        // around it, or the outer builder when none is left.
        ChildrenBuilder inner = std::move(nested.back());
        nested.pop_back();
        const std::uint32_t toc = push_element({.type = pdf::StructType::Toc}, std::move(inner));
        push_child(nested.empty() ? builder : nested.back(), toc);
    };
    const std::vector<GroupChild> items = tree.at(id).children;
    for (const GroupChild& c : items) {
        const auto* cid = std::get_if<GroupId>(&c);
        if (cid != nullptr && *cid < tree.groups.size() && tree.at(*cid).kind == GroupKind::OutlineEntry &&
            tree.at(*cid).element && tree.at(*cid).element->is(model::OutlineEntryElem::table)) {
            const std::int64_t level = fnd::content_fields<model::OutlineEntryElem>(*tree.at(*cid).element).level;
            // Levels are bounded by the nesting layout allows; the cap only keeps a broken
            // value from making a runaway number of outlines.
            const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(level - 1, 0, 1 << 16));
            while (nested.size() > wanted)
                close_nested();
            while (nested.size() < wanted)
                nested.push_back(ChildrenBuilder{.grouping = true});
        }
        // A child that is not an entry with a level changes nothing in the stack and goes into the
        // outline open at that point.
        child(c, nested.empty() ? builder : nested.back(), bbox, depth);
    }
    // Closed from the innermost out, since each outline must be complete before it can be a child
    // of the next.
    while (!nested.empty())
        close_nested();
}

// Resolves a group's items in order into the given builder, making no element for the group
// itself. The group named by skip, if any, is left out.
void Resolver::children(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth,
                        std::optional<GroupId> skip)
{
    const auto& items = tree.at(id).children;
    // A piece of content is a child at most: the list a paragraph's pieces go to grows once.
    if (!builder.grouping) {
        std::size_t pieces = 0;
        for (const GroupChild& item : items) {
            const auto* styled = std::get_if<StyledContent>(&item);
            pieces += styled != nullptr ? styled->contents.size() : 1;
        }
        // Groups without an element call this again on the same builder. Growing at least twofold
        // keeps many small additions from copying the list each time, which reserving the exact
        // size would do.
        if (const std::size_t wanted = builder.out.size() + pieces; wanted > builder.out.capacity())
            builder.out.reserve(std::max(wanted, 2 * builder.out.capacity()));
    }
    for (std::size_t i = 0; i < items.size();) {
        const auto* styled = std::get_if<StyledContent>(&items[i]);
        if (styled == nullptr) {
            const auto* cid = std::get_if<GroupId>(&items[i]);
            if (!skip || cid == nullptr || *cid != *skip)
                child(items[i], builder, bbox, depth);
            ++i;
            continue;
        }
        // A run: the next pieces with the same attributes. Plain text, most of a book's,
        // goes straight to the builder; a run with attributes is gathered to be wrapped.
        const InlineStyleAttrs attrs = styled->attrs;
        // Below an alternative text the styling is dropped and the content kept, so no span,
        // strong or emphasis element is made there.
        const bool plain = attrs.plain() || inside_alt;
        std::vector<pdf::StructChild> run;
        // Starts again at the current item, which matches its own attributes, so the outer loop
        // always moves on. Equal neighbours join: two bold pieces in a row give one strong
        // element.
        for (; i < items.size(); ++i) {
            const auto* next = std::get_if<StyledContent>(&items[i]);
            if (next == nullptr || !(next->attrs == attrs))
                break;
            for (const pdf::ContentRef& content : next->contents) {
                if (plain)
                    push_child(builder, content);
                else
                    run.emplace_back(content);
            }
        }
        if (plain)
            continue;
        std::optional<std::uint32_t> node;
        // The first call takes the content, each later one takes the element made before it.
        // Underlined bold emphasis thus becomes Em around Strong around Span around the content.
        auto wrap = [&](pdf::StructElement e) {
            if (node)
                e.children = {*node};
            else
                e.children = std::move(run);
            result.elements.push_back(std::move(e));
            node = static_cast<std::uint32_t>(result.elements.size() - 1);
        };
        // The attributes sit on a span; strong and emphasis wrap it, emphasis outermost.
        if (attrs.script || attrs.background || attrs.decoration) {
            pdf::StructElement span{.type = pdf::StructType::Span};
            if (attrs.script) {
                span.attributes.line_height = attrs.script->font_size;
                span.attributes.baseline_shift = attrs.script->baseline_shift;
            }
            span.attributes.background_color = attrs.background_color;
            if (attrs.decoration) {
                span.attributes.text_decoration = attrs.decoration->kind;
                span.attributes.text_decoration_color = attrs.decoration->color;
                span.attributes.text_decoration_thickness = attrs.decoration->thickness;
            }
            wrap(std::move(span));
        }
        if (attrs.strong)
            wrap({.type = pdf::StructType::Strong});
        if (attrs.emph)
            wrap({.type = pdf::StructType::Em});
        // Needs at least one of the wrappers above to have been made; node is empty otherwise.
        push_child(builder, *node);
    }
}

// Resolves one group and adds what it makes to the builder. Kinds without an element and those
// with a method of their own return early; the rest take their tag, get the type their kind calls
// for, and are finished after their children.
void Resolver::group(GroupId id, ChildrenBuilder& builder, BBoxSlot* bbox, std::size_t depth)
{
    if (fault)
        return;
    if (id >= tree.groups.size() || depth > tree.groups.size()) {
        fail("tag group out of range");
        return;
    }
    // This test has to come before the one for visited groups: the logical parent may already have
    // marked the frame, and meeting it where it was drawn is then no fault.
    if (const TagGroup& frame = tree.at(id); frame.kind == GroupKind::RelocatedFrame && frame.logical_parent &&
                                             tree.logical_parents.contains(*frame.logical_parent))
        return;  // adopted by its logical parent, which resolves it there
    if (visited[id]) {
        fail("a tag group reached twice");
        return;
    }
    visited[id] = true;
    TagGroup& g = tree.at(id);
    // Own box, merged into the enclosing one when done.
    std::optional<BBoxSlot> own = g.bbox;
    // Children report to the group's own box when it has one, else to the enclosing one.
    // merge_box() then passes the result outward, so it must run after the children.
    BBoxSlot* box = own ? &*own : bbox;
    auto merge_box = [&] {
        if (own && bbox)
            bbox->merge(*own);
    };

    switch (g.kind) {
    // The root is resolved directly by resolve_tag_tree(), so it is never a child here.
    case GroupKind::Root:
        fail("entered unreachable code");
        return;
    case GroupKind::Artifact:
    // Neither the group nor its children enter the structure, but its box still counts towards the
    // enclosing one.
    case GroupKind::CellPlaceholder:
        merge_box();
        return;
    case GroupKind::RelocatedFrame:
        children(id, builder, box, depth);
        return;
    case GroupKind::RelocationOwner: {
        children(id, builder, box, depth);
        const auto owner = g.location ? tree.logical_parents.find(*g.location) : tree.logical_parents.end();
        // Several groups may share a location. Only the one on record adopts the frames, so they
        // are placed once.
        if (owner != tree.logical_parents.end() && owner->second.first == id) {
            if (owner->second.second && ua1) {
                diag::SourceDiagnostic d = diag::diagnostic_error(
                    g.span, fmt::format("{} error: ambiguous logical parent", pdf_validator_name(PdfValidator::PdfUa1)));
                diag::diagnostic_hint(d, "please report this as a bug");
                tree.structure_errors.push_back(std::move(d));
            }
            // Frames come after the owner's own children, in the order of the relocated list. Each
            // is marked and its children resolved directly, because group() would turn it away as
            // adopted.
            for (const GroupId frame : tree.relocated)
                if (tree.at(frame).logical_parent == g.location && !visited[frame]) {
                    visited[frame] = true;
                    children(frame, builder, box, depth + 1);
                }
        }
        return;
    }
    case GroupKind::InlineStyle:
    case GroupKind::PassThrough:
        children(id, builder, box, depth);
        return;
    case GroupKind::Table:
        table(id, builder, bbox, depth);
        return;
    case GroupKind::Grid:
        grid(id, builder, bbox, depth);
        return;
    case GroupKind::List:
        list(id, builder, bbox, depth);
        return;
    default:
        break;
    }

    // Every kind that gets this far must have a tag. The element is a copy of it whose children
    // are built anew from the group's.
    pdf::StructElement element = *g.tag;
    element.children.clear();
    element.location = g.span.is_detached() ? 0 : g.span.raw();
    bool figure_like_box = false;
    switch (g.kind) {
    case GroupKind::Outline: element.type = pdf::StructType::Toc; break;
    case GroupKind::OutlineEntry: element.type = pdf::StructType::Toci; break;
    case GroupKind::TableCell: element.type = pdf::StructType::TD; break;
    case GroupKind::GridCell: element.type = pdf::StructType::Div; break;
    case GroupKind::ListItemLabel:
    case GroupKind::TermsItemLabel:
        element.type = pdf::StructType::Lbl;
        break;
    case GroupKind::ListItemBody:
    case GroupKind::TermsItemBody:
        element.type = pdf::StructType::LBody;
        break;
    case GroupKind::BibEntry: element.type = pdf::StructType::BibEntry; break;
    case GroupKind::Caption: element.type = pdf::StructType::Caption; break;
    case GroupKind::Image:
        element.type = pdf::StructType::Figure;
        element.attributes.placement = pdf::Placement::Block;
        figure_like_box = true;
        break;
    case GroupKind::Equation:
        element.type = pdf::StructType::Formula;
        figure_like_box = true;
        break;
    case GroupKind::Link:
        element.type = pdf::StructType::Link;
        element.alt.reset();
        break;
    case GroupKind::RawBlock:
        element.type = pdf::StructType::Code;
        element.attributes.placement = pdf::Placement::Block;
        break;
    case GroupKind::RawLine:
    case GroupKind::Paragraph:
        element.type = pdf::StructType::P;
        break;
    case GroupKind::Figure: {
        // Figure with its alternative text; without one, nothing of its own when a single
        // structured child (an image, a table) stands for it, a Figure when it holds only
        // drawn content, else a division. Captions come first.
        std::vector<GroupId> captions;
        std::vector<GroupChild> rest;
        for (const GroupChild& c : g.children) {
            const auto* cid = std::get_if<GroupId>(&c);
            if (cid != nullptr && tree.at(*cid).kind == GroupKind::Caption)
                captions.push_back(*cid);
            else
                rest.push_back(c);
        }
        std::optional<GroupId> single;
        if (rest.size() == 1 && std::holds_alternative<GroupId>(rest[0])) {
            GroupId at = std::get<GroupId>(rest[0]);
            // Walks down while a group is transparent or a paragraph and holds just one group. A
            // figure around a paragraph around an image finds the image; a paragraph with text in
            // it ends the walk without a single child. The step limit ends it even in a cyclic
            // tree.
            for (std::size_t steps = 0; steps <= tree.groups.size(); ++steps) {
                const TagGroup& s = tree.at(at);
                if (!(resolve_transparent(s.kind) || s.kind == GroupKind::Paragraph) || s.children.size() != 1 ||
                    !std::holds_alternative<GroupId>(s.children[0]))
                    break;
                at = std::get<GroupId>(s.children[0]);
            }
            const GroupKind k = tree.at(at).kind;
            if (!resolve_transparent(k) && k != GroupKind::Paragraph)
                single = at;
        }
        const bool any_group =
            std::ranges::any_of(rest, [](const GroupChild& c) { return std::holds_alternative<GroupId>(c); });
        if (!element.alt && single) {
            // The child stands for the figure; the captions go in front of it (into a
            // table when it is one).
            ChildrenBuilder inner{.grouping = builder.grouping};
            if (tree.at(*single).kind == GroupKind::Table) {
                for (const GroupId caption : captions)
                    tree.at(*single).children.insert(tree.at(*single).children.begin(), GroupChild{caption});
                std::ranges::reverse(captions);
                // The table now holds the captions among its own children. Emptying the list keeps
                // them from being resolved here as well, which would reach the same groups twice.
                captions.clear();
            }
            if (!captions.empty()) {
                // A caption and the child that stands for the figure need a common parent, so a
                // division holds them, captions first.
                ChildrenBuilder envelope{.grouping = true};
                for (const GroupId caption : captions)
                    group(caption, envelope, box, depth + 1);
                for (const GroupChild& c : rest)
                    child(c, envelope, box, depth);
                const std::uint32_t div = push_element({.type = pdf::StructType::Div, .location = element.location},
                                                       std::move(envelope));
                push_child(builder, div);
            } else {
                for (const GroupChild& c : rest)
                    child(c, builder, box, depth);
            }
            merge_box();
            return;
        }
        // An alternative text always makes a Figure, as does a body without groups. A Figure takes
        // drawn content directly, while a division has it wrapped.
        element.type = element.alt || !any_group ? pdf::StructType::Figure : pdf::StructType::Div;
        element.attributes.placement = pdf::Placement::Block;
        figure_like_box = element.type == pdf::StructType::Figure;
        ChildrenBuilder own_builder{.grouping = resolve_grouping(element.type)};
        const bool was_inside = inside_alt;
        inside_alt = inside_alt || element.alt.has_value();
        LangSlot slot;
        enter_lang(slot, g);
        std::optional<ChildrenBuilder> envelope;
        if (!captions.empty()) {
            envelope = ChildrenBuilder{.grouping = true};
            for (const GroupId caption : captions)
                group(caption, *envelope, box, depth + 1);
        }
        for (const GroupChild& c : rest)
            child(c, own_builder, box, depth);
        leave_lang(slot, element);
        inside_alt = was_inside;
        // Read only now because the children have been widening the box. One that spans pages has
        // no single rectangle and is left off.
        if (own && figure_like_box && own->page && !own->spans_pages)
            element.attributes.bbox = pdf::StructBBox{*own->page, own->rect};
        const std::uint32_t index = push_element(std::move(element), std::move(own_builder));
        if (envelope) {
            push_child(*envelope, index);
            const std::uint32_t div =
                push_element({.type = pdf::StructType::Div, .location = result.elements[index].location},
                             std::move(*envelope));
            push_child(builder, div);
        } else {
            push_child(builder, index);
        }
        merge_box();
        return;
    }
    default:
        break;
    }

    // Below an element with an alternative text only links keep elements of their own.
    if (inside_alt && g.kind != GroupKind::Link) {
        children(id, builder, box, depth);
        merge_box();
        return;
    }
    if (element.type == pdf::StructType::H) {
        const std::uint16_t level = element.heading_level;
        // Going deeper is allowed one level at a time, going back by any number: 2 to 4 is
        // reported, 4 to 2 is not.
        if (ua1 && level > last_heading + 1) {
            const std::string validator(pdf_validator_name(PdfValidator::PdfUa1));
            if (last_heading == 0) {
                tree.structure_errors.push_back(diag::diagnostic_error(
                    g.span, fmt::format("{} error: the first heading must be of level 1", validator)));
            } else {
                diag::SourceDiagnostic d = diag::diagnostic_error(
                    g.span,
                    fmt::format("{} error: skipped from heading level {} to {}", validator, last_heading, level));
                diag::diagnostic_hint(d, "heading levels must be consecutive");
                tree.structure_errors.push_back(std::move(d));
            }
        }
        // Set even after an error, so one gap is reported once: levels 1, 3, 4 give an error for
        // the 3 only.
        last_heading = level;
    }
    // An equation's number is its label, beside the formula rather than in its text.
    std::vector<GroupChild> labels;
    if (g.kind == GroupKind::Equation)
        std::erase_if(g.children, [&](const GroupChild& c) {
            const auto* cid = std::get_if<GroupId>(&c);
            if (cid == nullptr || *cid >= tree.groups.size() || tree.at(*cid).kind != GroupKind::Tagged ||
                tree.at(*cid).tag->type != pdf::StructType::Lbl)
                return false;
            labels.push_back(c);
            return true;
        });
    ChildrenBuilder own_builder{.grouping = resolve_grouping(element.type)};
    // Loose content in an outline entry is wrapped in a paragraph, since P is among the types an
    // entry may hold and Span is not.
    if (element.type == pdf::StructType::Toci)
        own_builder.wrap = pdf::StructType::P;
    const bool was_inside = inside_alt;
    // Set for the children only and put back afterwards, so that following siblings keep their own
    // elements.
    inside_alt = inside_alt || (element.alt.has_value() && g.kind != GroupKind::Link);
    LangSlot slot;
    enter_lang(slot, g);
    if (g.kind == GroupKind::Outline)
        outline(id, own_builder, box, depth);
    else
        children(id, own_builder, box, depth);
    // Must come before the element is moved into the list, as it may still write the language to
    // it.
    leave_lang(slot, element);
    inside_alt = was_inside;
    merge_box();
    // Both lists are looked at, because loose content in a grouping element waits in pending until
    // push_element() flushes it.
    if (g.omit_when_empty && own_builder.out.empty() && own_builder.pending.empty())
        return;
    if (own && figure_like_box && own->page && !own->spans_pages)
        element.attributes.bbox = pdf::StructBBox{*own->page, own->rect};
    std::uint32_t made = push_element(std::move(element), std::move(own_builder));
    if (!labels.empty()) {
        push_child(builder, made);
        // Labels follow the formula and report to the enclosing box, so the number does not widen
        // the formula's own.
        for (const GroupChild& label : labels)
            child(label, builder, bbox, depth);
        return;
    }
    // A link in an outline entry is the entry's reference to its target.
    if (g.kind == GroupKind::Link && g.parent != no_group && g.parent < tree.groups.size() &&
        tree.at(g.parent).kind == GroupKind::OutlineEntry) {
        // An outline entry may hold a Reference but not a Link under the PDF/UA-1 check, so the
        // link goes inside one.
        ChildrenBuilder reference{.grouping = false};
        reference.out.emplace_back(made);
        made = push_element({.type = pdf::StructType::Reference, .location = result.elements[made].location},
                            std::move(reference));
    }
    push_child(builder, made);
}

// Runs the whole resolution and returns either the structure tree or the errors. It uses up its
// input: annotation slots are emptied, some child lists are changed and the collected errors are
// moved out, so it is meant to run once per document.
diag::SourceResult<pdf::StructTree> resolve_tag_tree(ConversionContext& context)
{
    // Without tags the result is an empty tree and not an error.
    if (!context.tags)
        return pdf::StructTree{};
    LogicalTree& tree = *context.tags;
    // A group still open has not received all its children, so the tree cannot be resolved yet.
    if (!tree.open.empty())
        return std::unexpected(diag::diagnostics_of_one(
            tagging_internal_error("tree traversal didn't complete properly", "resolve_tag_tree")));
    Resolver resolver{tree, context};
    resolver.visited.assign(tree.groups.size(), false);
    // About one element a group: made room for once, a list of some thousand elements of
    // a few hundred bytes is not moved to a larger place again and again as it grows.
    resolver.result.elements.reserve(tree.groups.size() + 1);
    resolver.ua1 = tree.ua1;
    std::optional<TagLang> document_lang = tree.at(0).lang;
    // The outermost language level. It is a local that the resolver points to, so it has to live
    // until all children are done.
    resolver.lang_slot = &document_lang;
    ChildrenBuilder root{.grouping = true};
    // group() treats the root as a fault, so its children are resolved directly and it is marked
    // by hand.
    resolver.visited[0] = true;
    resolver.children(0, root, nullptr, 0);
    // A fault is reported alone and before the structure errors, since the resolution stopped
    // early and those would be incomplete.
    if (resolver.fault)
        return std::unexpected(diag::diagnostics_of_one(std::move(*resolver.fault)));
    // A document without a language of its own takes its first text's.
    tree.at(0).lang = document_lang;
    if (!tree.structure_errors.empty()) {
        diag::Diagnostics out;
        for (auto& d : tree.structure_errors)
            out.push_back(std::move(d));
        tree.structure_errors.clear();
        return std::unexpected(std::move(out));
    }
    // The root's children do not pass through push_element(), so content left at the end of the
    // document has to be wrapped here.
    resolver.flush(root);
    // Everything under one document element, as assistive technology expects one root.
    pdf::StructElement document{.type = pdf::StructType::Part};
    document.children = std::move(root.out);
    // A document that made no elements gets an empty tree rather than a lone empty root.
    if (document.children.empty())
        return pdf::StructTree{};
    resolver.result.elements.push_back(std::move(document));
    // The document element is appended last, after everything it holds, and its index is the only
    // root.
    resolver.result.roots.push_back(static_cast<std::uint32_t>(resolver.result.elements.size() - 1));
    return std::move(resolver.result);
}

} // namespace tessary::pdf_export::tags
