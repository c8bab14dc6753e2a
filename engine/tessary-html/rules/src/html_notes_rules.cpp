// html_notes_rules.cpp - footnotes as end notes, outlines as navigation lists, citation
// groups and bibliographies, and the footnote container.
#include "html_rules_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/html/css.hpp"
#include "tessary/html/elem.hpp"
#include "tessary/html/html_rules.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/model/bibliography_elem.hpp"
#include "tessary/model/cite_format.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/text_elements/script_elems.hpp"

namespace tessary::html {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::StyleChain;

// Builds the HTML of notes, outlines, citations and bibliographies from the parts that the model
// functions compute, and defines the element that marks where the end notes go. A footnote leaves
// a linked mark in the text, while the container's rule later queries the introspector for the
// notes and makes one list item for each that has its own body and a location. Links are made as
// link elements through rule_link_to and become anchors in their own rule. Roles go on as
// attributes where a node is built here, and as styles where the content is not a node yet.
constexpr fnd::FieldTableOf<FootnoteContainerElem::Fields> FootnoteContainerElem::fields =
    fnd::field_table<FootnoteContainerElem>();

namespace {

std::string notes_list_css()
{
    CssProperties css;
    // Turns off the browser's own markers, because the entries bring their own numbers or prefixes
    // as content.
    css.push("list-style-type", "none");
    return css.text();
}

diag::SourceResult<Content> footnote_container_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    // The arguments are taken out and dropped: the element has no fields they could fill.
    [[maybe_unused]] fnd::Arguments ignored = args.take();
    return content_footnote_container();
}

diag::SourceResult<fnd::Styles> footnote_container_set(fnd::EngineContext&, fnd::Arguments&) { return fnd::Styles{}; }

constexpr std::string_view footnote_container_docs =
    "This is inserted at the end of the body to display footnotes. In the future,\n"
    "we can expose this to allow customizing where the footnotes appear. It could\n"
    "also be exposed for paged export.";

constexpr fnd::ElementTable footnote_container_make_table()
{
    // Constructor::Own goes with the element_construct hook assigned just below.
    fnd::ElementTable t = fnd::declared_element_table<FootnoteContainerElem, fnd::Constructor::Own>(
        "footnote-container", "Footnote Container", footnote_container_docs);
    t.element_construct = &footnote_container_construct;
    t.element_set = &footnote_container_set;
    return t;
}

// One node of the outline tree: an entry and the entries of deeper levels after it.
struct OutlineNode {
    Content entry;
    // A vector of the type being defined is allowed here because std::vector accepts an incomplete
    // element type until its members are used.
    std::vector<OutlineNode> children;
};

// Nests a flat list by level with a stack of lists that can still grow. Levels 1, 3, 2, 1 give two
// roots: the first holds the entries of level 3 and level 2 side by side, since 2 closes 3 but not
// 1. A skipped level adds no empty node.
std::vector<OutlineNode> outline_tree(const std::vector<Content>& entries)
{
    std::vector<OutlineNode> roots;
    // These pointers lead into vectors that grow. They stay valid because a list is appended to
    // only after the entries opened inside it have been popped, so a reallocation moves no node
    // whose children are still pointed to.
    std::vector<std::pair<std::int64_t, std::vector<OutlineNode>*>> open;  // level, list to append into
    for (const Content& entry : entries) {
        const std::int64_t level = fnd::content_fields<model::OutlineEntryElem>(entry).level;
        // An equal level is closed too, which makes the new entry a sibling. Levels on the stack
        // thus rise strictly from bottom to top.
        while (!open.empty() && open.back().first >= level)
            open.pop_back();
        // With nothing open the entry becomes a root whatever its level, so an outline may start
        // at level 3.
        std::vector<OutlineNode>& into = open.empty() ? roots : *open.back().second;
        into.push_back(OutlineNode{entry, {}});
        open.emplace_back(level, &into.back().children);
    }
    return roots;
}

Content outline_list(const std::vector<OutlineNode>& nodes)
{
    std::vector<Content> items;
    for (const OutlineNode& node : nodes) {
        // A leaf needs no wrapper; this test also ends the recursion, since outline_list calls
        // itself only for nodes with children.
        if (node.children.empty()) {
            items.push_back(HtmlNode::of("li", node.entry).build());
            continue;
        }
        // The entry gets a div of its own so that it stands as a block before the nested list.
        items.push_back(HtmlNode::of("li", fnd::content_sequence({HtmlNode::of("div", node.entry).build(),
                                                                  outline_list(node.children)}))
                            .build());
    }
    HtmlNode ol = HtmlNode::of("ol", rule_collect(std::move(items)));
    ol.with_css(notes_list_css());
    return ol.build();
}

} // namespace

constinit const fnd::ElementTable FootnoteContainerElem::table = footnote_container_make_table();

Content content_footnote_container() { return fnd::content_new<FootnoteContainerElem>({}); }

HtmlRuleResult rule_footnote(const Content& footnote, fnd::EngineContext& engine, const StyleChain& styles)
{
    model::FootnoteMark mark = TESSARY_TRY(model::show_footnote(footnote, engine, styles));
    // The superscript is the link's body, so the whole raised number can be clicked.
    Content super =
        fnd::content_new<text::SuperElem>({.body = std::move(mark.number)});
    // The link is still a library element here and has no attribute list, so the role is given as
    // a style.
    Content link = html_role_styled(rule_link_to(mark.dest, std::move(super)), "doc-noteref");
    // The marker gives no output in HTML, where its rule is rule_nothing.
    return fnd::content_sequence(
        {layout::shared_weak_zero_h(), std::move(link), fnd::content_new<model::FootnoteMarkerElem>({})});
}

HtmlRuleResult rule_footnote_entry(const Content& entry, fnd::EngineContext& engine, const StyleChain& styles)
{
    model::FootnoteEntryParts parts = TESSARY_TRY(model::show_footnote_entry(entry, engine, styles));
    // Only the prefix carries the back link role, not the text of the note.
    return fnd::content_sequence({html_role_styled(std::move(parts.prefix), "doc-backlink"), std::move(parts.body)});
}

HtmlRuleResult rule_footnote_container(const Content&, fnd::EngineContext& engine, const StyleChain&)
{
    const auto notes = introspection::introspector_of(engine).query(fnd::Selector::elem(model::FootnoteElem::table));
    // A document without footnotes gets no section at all.
    if (notes.empty())
        return fnd::content_empty();
    std::vector<Content> items;
    for (const Content& note : notes) {
        // Skips a note whose body is something other than content, as it has no text of its own to
        // list.
        if (!std::holds_alternative<Content>(fnd::content_fields<model::FootnoteElem>(note).body.value))
            continue;
        // The location is dereferenced below, so a note without one has to be left out first.
        if (!note.location())
            continue;
        Content li = HtmlNode::of("li", fnd::content_new<model::FootnoteEntryElem>(
                                            {.note = note}))
                         .build();
        // The item gets a location derived from the note's, which makes it something a link can
        // point to.
        fnd::content_set_location(li, model::footnote_entry_location(*note.location()));
        items.push_back(rule_spanned(std::move(li), note));
    }
    HtmlNode ol = HtmlNode::of("ol", rule_collect(std::move(items)));
    ol.with_css(notes_list_css());
    return HtmlNode::of("section", ol.build()).with_attr("role", fnd::Str("doc-endnotes")).build();
}

HtmlRuleResult rule_outline(const Content& outline, fnd::EngineContext& engine, const StyleChain& styles)
{
    std::optional<Content> title = model::outline_title(outline, styles);
    const std::vector<Content> entries = TESSARY_TRY(model::outline_entries(outline, engine, styles));
    Content list = outline_list(outline_tree(entries));
    // A missing title becomes empty content, so the nav holds the list alone.
    return HtmlNode::of("nav", fnd::content_sequence({title ? *title : fnd::content_empty(), std::move(list)}))
        .with_attr("role", fnd::Str("doc-toc"))
        .build();
}

HtmlRuleResult rule_outline_entry(const Content& entry, fnd::EngineContext& engine, const StyleChain& styles)
{
    Content body = TESSARY_TRY(model::outline_entry_body(entry, entry.span()));
    std::optional<Content> prefix = TESSARY_TRY(model::outline_entry_prefix(entry, engine, styles, entry.span()));
    const Content& element = fnd::content_fields<model::OutlineEntryElem>(entry).element;
    // A copy, so that the body can still be moved into the sequence below; without a prefix this
    // copy is the whole link text.
    Content inner = body;
    if (prefix) {
        // Figures use the separator of their caption, so the entry reads like the caption; other
        // elements get a plain space.
        Content separator = element.is(model::FigureElem::table) ? model::figure_caption_separator(element, styles)
                                                                  : fnd::shared_space();
        inner = fnd::content_sequence({HtmlNode::of("span", std::move(*prefix))
                                           .with_attr("class", fnd::Str("prefix"))
                                           .build(),
                                       std::move(separator), std::move(body)});
    }
    // The link needs a target, so an element without a location ends in an error at the entry,
    // with a hint, instead of a dead link. Errors from the body or the prefix are reported before
    // this one.
    if (!element.location()) {
        diag::SourceDiagnostic error = diag::diagnostic_error(
            entry.span(), fnd::Str(std::string(element.element().name) + " must have a location"));
        diag::diagnostic_hint(error, fnd::Str("try using a show rule to customize the outline.entry instead"));
        return std::unexpected(diag::diagnostics_of_one(std::move(error)));
    }
    return rule_link_to(*element.location(), std::move(inner));
}

HtmlRuleResult rule_cite_group(const Content& group, fnd::EngineContext& engine, const StyleChain& styles)
{
    Content shown = TESSARY_TRY(model::show_cite_group(group, engine, styles));
    // The role covers the shown group as a whole, not its single citations.
    return html_role_styled(std::move(shown), "doc-biblioref");
}

HtmlRuleResult rule_bibliography(const Content& bibliography, fnd::EngineContext& engine, const StyleChain& styles)
{
    model::BibliographyOutputRef works =
        TESSARY_TRY(model::generate_bibliography_output(engine, bibliography.span()));
    std::vector<model::FormattedReference> references =
        TESSARY_TRY(model::show_bibliography(*works, bibliography, styles));
    std::optional<Content> title = model::bibliography_title(bibliography, styles);
    std::vector<Content> items;
    for (model::FormattedReference& reference : references) {
        Content body = reference.body;
        if (reference.prefix) {
            Content prefix = *reference.prefix;
            // Only a prefix that is itself a link back into the text gets the role; a plain label
            // such as a number stays without one.
            if (prefix.is(model::DirectLinkElem::table))
                prefix = html_role_styled(std::move(prefix), "doc-backlink");
            body = fnd::content_sequence(
                {HtmlNode::of("span", std::move(prefix)).with_attr("class", fnd::Str("prefix")).build(),
                 fnd::shared_space(), std::move(body)});
        }
        Content li = HtmlNode::of("li", std::move(body)).build();
        // Gives the item the reference's location, so that a link to that location finds this
        // entry.
        fnd::content_set_location(li, reference.backlink);
        // An item without a span takes that of the bibliography, so messages about it point there.
        items.push_back(rule_spanned(std::move(li), bibliography));
    }
    HtmlNode ul = HtmlNode::of("ul", rule_collect(std::move(items)));
    ul.with_css(notes_list_css());
    HtmlNode section =
        HtmlNode::of("section", fnd::content_sequence({title ? *title : fnd::content_empty(), ul.build()}));
    section.with_attr("role", fnd::Str("doc-bibliography"));
    // Passes the style's wish on as a class alone; no CSS for the indent is written here.
    if (works->hanging_indent)
        section.with_attr("class", fnd::Str("hanging-indent"));
    return section.build();
}

} // namespace tessary::html
