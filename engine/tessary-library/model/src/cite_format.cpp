// cite_format.cpp - one run of the citation processor per layout pass, and its output as
// content.
#include "tessary/model/cite_format.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "platform/csl/builtin.hpp"
#include "platform/csl/processor.hpp"
#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/cite_callbacks.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/loading/data_source.hpp"
#include "tessary/model/bibliography_elem.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text/lang_locale.hpp"
#include "tessary/text_elements/script_elems.hpp"

#include <unordered_map>

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;
namespace csl = platform::csl;

// --- csl-indent and csl-light ---

constexpr fnd::FieldTableOf<CslIndentElem::Fields> CslIndentElem::fields = fnd::field_table<CslIndentElem>();

constexpr fnd::FieldTableOf<CslLightElem::Fields> CslLightElem::fields = fnd::field_table<CslLightElem>();

namespace {

constexpr fnd::ElementTable make_indent_table()
{
    fnd::ElementTable t = fnd::declared_element_table<CslIndentElem>(
        "csl-indent", "Csl Indent", "Content that a citation style displays as an indented block.");
    return t;
}

constexpr fnd::ElementTable make_light_table()
{
    fnd::ElementTable t = fnd::declared_element_table<CslLightElem>(
        "csl-light", "Csl Light", "Text that a citation style sets in a light weight.");
    return t;
}

// A wrapper with a detached span takes the span of what it wraps.
fnd::Content spanned_like(fnd::Content wrapper, const fnd::Content& inner)
{
    // A span that the wrapper already has is kept.
    if (wrapper.span().is_detached())
        wrapper.set_span(inner.span());
    return wrapper;
}

} // namespace

constinit const fnd::ElementTable CslIndentElem::table = make_indent_table();
constinit const fnd::ElementTable CslLightElem::table = make_light_table();

fnd::Content content_csl_indent(fnd::Content body) { return fnd::content_new<CslIndentElem>({.body = std::move(body)}); }
fnd::Content content_csl_light(fnd::Content body) { return fnd::content_new<CslLightElem>({.body = std::move(body)}); }

// Wraps from the inside out in a fixed order: emphasis, small caps, weight, underline, then script
// position. Italic and bold together give strong(emph(text)). With default formatting the content
// comes back unwrapped.
fnd::Content apply_csl_formatting(fnd::Content content, const csl::Formatting& f)
{
    if (f.font_style == csl::FontStyle::Italic || f.font_style == csl::FontStyle::Oblique) {
        // The copy is taken before the move, because spanned_like still needs the span of the
        // wrapped content. The steps below do the same.
        fnd::Content inner = content;
        content = spanned_like(content_emph(std::move(content)), inner);
    }
    if (f.font_variant == csl::FontVariant::SmallCaps) {
        fnd::Content inner = content;
        content = spanned_like(fnd::content_new<text::SmallcapsElem>({.body = std::move(content)}), inner);
    }
    if (f.font_weight == csl::FontWeight::Bold) {
        fnd::Content inner = content;
        content = spanned_like(content_strong(std::move(content)), inner);
    } else if (f.font_weight == csl::FontWeight::Light) {
        fnd::Content inner = content;
        content = spanned_like(content_csl_light(std::move(content)), inner);
    }
    if (f.underline) {
        fnd::Content inner = content;
        content = spanned_like(fnd::content_new<text::UnderlineElem>(
                                   {.body = std::move(content)}),
                               inner);
    }
    if (f.vertical_align == csl::VerticalAlign::Superscript || f.vertical_align == csl::VerticalAlign::Subscript) {
        fnd::Content inner = content;
        fnd::Content script =
            f.vertical_align == csl::VerticalAlign::Superscript
                ? fnd::content_new<text::SuperElem>({.body = std::move(content)})
                : fnd::content_new<text::SubElem>({.body = std::move(content)});
        // The span goes to the script element inside the sequence, not to the sequence around it.
        content = fnd::content_sequence({layout::shared_weak_zero_h(), spanned_like(std::move(script), inner)});
    }
    return content;
}

namespace {

// --- the processor's output as content ---

class Renderer {
public:
    // A citation: supplements by item of the request, and links to the entries.
    Renderer(const std::vector<std::optional<fnd::Content>>* supplements, const intro::CiteLinkMap* links,
             std::span<const csl::Item> items)
        : m_supplements(supplements), m_links(links), m_items(items)
    {
    }

    // A reference: left-margin parts go to `prefix`.
    void collect_prefix(std::optional<fnd::Content>* prefix) { m_prefix = prefix; }

    // Renders nodes in order and stops at the first error. Trimming applies to the first node
    // only. A single node is returned without a sequence around it, and an empty list gives an
    // empty sequence.
    diag::StrResult<fnd::Content> nodes(std::span<const csl::Node> nodes, bool trim_first)
    {
        std::vector<fnd::Content> out;
        out.reserve(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
            out.push_back(TESSARY_TRY(node(nodes[i], trim_first && i == 0)));
        if (out.size() == 1)
            return std::move(out[0]);
        return fnd::content_sequence(std::move(out));
    }

private:
    // Text, links and locators are finished inside the switch, with their own formatting. Only
    // elements go on to the code below it, which renders children and applies the display mode.
    // Errors are plain strings, as the processor's nodes carry no source position.
    diag::StrResult<fnd::Content> node(const csl::Node& n, bool trim)
    {
        switch (n.kind) {
        case csl::Node::Kind::Text: {
            std::string_view text = n.text;
            // Removes plain spaces, tabs and newlines only; a no-break space stays.
            if (trim)
                while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
                    text.remove_prefix(1);
            return apply_csl_formatting(fnd::content_text(fnd::Str(text)), n.formatting);
        }
        case csl::Node::Kind::Link: {
            if (n.url.empty())
                return std::unexpected(fnd::Str("URL must not be empty"));
            if (n.url.size() > max_url_bytes)
                return std::unexpected(fnd::Str("URL is too long"));
            fnd::Content body = apply_csl_formatting(fnd::content_text(fnd::Str(n.text)), n.formatting);
            return fnd::content_new<LinkElem>({.dest = LinkDest{fnd::Value(fnd::Str(n.url))}, .body = std::move(body)});
        }
        case csl::Node::Kind::Locator: {
            // locator_item is the position of the citation within its request, and the supplements
            // are stored in the same order. The result is empty if there is no supplement, or no
            // supplement list, as when a reference is rendered.
            fnd::Content supplement = fnd::content_empty();
            if (m_supplements && n.locator_item < m_supplements->size() && (*m_supplements)[n.locator_item])
                supplement = *(*m_supplements)[n.locator_item];
            return apply_csl_formatting(std::move(supplement), n.formatting);
        }
        case csl::Node::Kind::Element:
            break;
        }
        // Trimming is handed down, so the leading space is removed even when the first text lies
        // several elements deep.
        fnd::Content children = TESSARY_TRY(nodes(n.children, trim));
        switch (n.display) {
        case csl::Display::Block:
            children = layout::content_block(layout::BlockBody{children});
            break;
        case csl::Display::Indent:
            children = content_csl_indent(std::move(children));
            break;
        case csl::Display::LeftMargin:
            // Left-margin parts move into the prefix, several of them in order, and leave empty
            // content behind so that they are not shown twice. In a citation no prefix is
            // collected, and the part stays in the running text.
            if (m_prefix) {
                *m_prefix = *m_prefix ? fnd::content_sequence({**m_prefix, std::move(children)}) : std::move(children);
                return fnd::content_empty();
            }
            break;
        case csl::Display::RightInline:
        case csl::Display::Inline:
            break;
        }
        // Links the element to its entry in the bibliography. The item's id is the key of the link
        // map; an entry without a target is left as unlinked content.
        if (n.entry && m_links && *n.entry < m_items.size()) {
            auto link = m_links->find(m_items[*n.entry].id);
            if (link != m_links->end())
                children = content_direct_link(link->second, std::move(children), std::nullopt);
        }
        return children;
    }

    // Borrowed, like the links and items below: the caller's data must outlive the renderer. Null
    // when a reference is rendered.
    const std::vector<std::optional<fnd::Content>>* m_supplements;
    const intro::CiteLinkMap* m_links;
    std::span<const csl::Item> m_items;
    // Set through collect_prefix; null means that left-margin parts stay where they are.
    std::optional<fnd::Content>* m_prefix = nullptr;
};

// --- loading the styles in force ---

platform::memo::Hash128 source_hash(const CitationStyleSource& source)
{
    platform::memo::SipHasher h;
    fnd::FieldTraits<CitationStyleSource>::hash(h, source);
    return h.finish128();
}

// Does the loading of load_citation_style without its deprecation warning, which was already given
// at the call; here it would come up again with each layout pass.
diag::SourceResult<CslStyleRef> load_source(fnd::EngineContext& engine, const CitationStyleSource& source,
                                            syntax::Span span)
{
    if (source.is_builtin())
        return csl_style_from_archive(source.row());
    loading::LoadedData data = TESSARY_TRY(loading::data_source_load(engine, source.data_source(), span));
    auto parsed = csl_style_from_bytes(data.bytes);
    if (!parsed)
        return std::unexpected(loading::report_data_error(data, parsed.error()));
    return std::move(*parsed);
}

using StyleMap = std::unordered_map<platform::memo::Hash128, CslStyleRef, platform::memo::Hash128Hasher>;

// Null when the citation leaves the style unset or auto, so that the bibliography's style applies.
// The pointer leads into the citation's fields and is valid only while those live.
const CitationStyleSource* cite_own_style(const fnd::Content& cite)
{
    const auto& own = fnd::content_fields<CiteElem>(cite).style;
    return own && !own->is_auto() ? &own->source() : nullptr;
}

const std::vector<fnd::Content>& group_children(const fnd::Content& group)
{
    return fnd::content_fields<CiteGroup>(group).children;
}

// Falls back to English for an element whose locale was not filled in.
std::string locale_code(const std::optional<FigureLocale>& locale)
{
    if (!locale)
        return "en";
    return std::string(text::lang_to_eco_string(locale->lang, locale->region).view());
}

// The text of a supplement that holds text alone (with spaces and symbols such as "~");
// nothing for one with formatting or other elements, which a locator would lose.
std::optional<std::string> supplement_text(const fnd::Content& supplement)
{
    std::string text;
    // An explicit stack takes the place of recursion. Children are pushed in reverse so that they
    // are popped in reading order: the sequence of "p.", a space and "23" gives "p. 23".
    std::vector<const fnd::Content*> pending{&supplement};
    while (!pending.empty()) {
        const fnd::Content& c = *pending.back();
        pending.pop_back();
        if (c.is(fnd::SequenceElem::table)) {
            const auto& children = fnd::sequence_children(c);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(&*it);
        } else if (c.is(fnd::TextElem::table)) {
            text += std::string_view(fnd::content_fields<fnd::TextElem>(c).text);
        } else if (c.is(fnd::SymbolElem::table)) {
            text += std::string_view(fnd::content_fields<fnd::SymbolElem>(c).text);
        } else if (c.is(fnd::SpaceElem::table)) {
            text += ' ';
        } else {
            // One foreign element discards the text gathered so far. That differs from an empty
            // string, which means a supplement without any text.
            return std::nullopt;
        }
    }
    return text;
}

// What has to be remembered about a group between building its request and rendering the
// processor's answer.
struct GroupRecord {
    fnd::Location location;
    // One slot for each item of the request, in the same order, empty where the item has no
    // supplement to show as written.
    std::vector<std::optional<fnd::Content>> supplements;
    // Cleared by the first citation that has a form to show.
    bool all_hidden = true;
    bool footnote = false;
};

// --- the run ---

// One run for the whole document; a failure of the whole run is a message that each
// caller places at its own element.
std::expected<BibliographyOutputRef, utils::SharedText> generate(const intro::LayoutIndexHandle& index,
                                                                 const StyleMap& styles)
{
    auto found = find_bibliography(index);
    if (!found)
        return std::unexpected(utils::SharedText(found.error()));
    const fnd::Content& bibliography = *found;
    const LoadedBibliography& entries = bibliography_entries(bibliography);
    // The run is shared by the whole document, so it must not depend on the styles around any one
    // caller. With this empty chain, the bibliography's own fields decide.
    const fnd::StyleChain no_styles;
    // Returns a reference into the map or to the shared default. Requests keep pointers to these
    // styles, so the map must outlive the run.
    auto style_of = [&](const CitationStyleSource& source) -> const CslStyle& {
        auto it = styles.find(source_hash(source));
        return it != styles.end() ? *it->second : *default_bibliography_style().parsed();
    };
    const CslStyle& bibliography_style = style_of(get_bibliography_style(bibliography, no_styles));
    const std::string bibliography_locale =
        locale_code(fnd::content_fields<BibliographyElem>(bibliography).locale);

    auto output = std::make_shared<BibliographyOutput>();
    // Entry i of `records` belongs to entry i of `requests`: both get one element for each group
    // that is sent to the processor.
    std::vector<GroupRecord> records;
    std::vector<csl::CitationRequest> requests;
    intro::QueryResult groups = index.query(fnd::Selector::elem(CiteGroup::table));
    for (const fnd::Content& group : groups) {
        const std::vector<fnd::Content>& cites = group_children(group);
        // An empty group has no first citation to take a style from, and without a location its
        // output could not be found again.
        if (cites.empty() || !group.location())
            continue;
        GroupRecord record{*group.location(), {}, true, false};
        csl::CitationRequest request;
        // The first citation sets style and language for the whole group. An own style on a later
        // one has no effect here, and generate_bibliography_output does not load it on that
        // account either.
        const fnd::Content& first = cites.front();
        const CitationStyleSource* own = cite_own_style(first);
        const CslStyle& style = own ? style_of(*own) : bibliography_style;
        request.style = &style.style;
        request.locale = locale_code(fnd::content_fields<CiteElem>(first).locale);
        // Gathered over the whole group, so that all its unknown keys are reported together.
        diag::Diagnostics errors;
        bool all_plain = true;
        for (const fnd::Content& cite : cites) {
            const auto& fields = fnd::content_fields<CiteElem>(cite);
            const std::string key = fnd::label_name(fields.key);
            std::optional<std::size_t> item = entries.index_of(key);
            if (!item) {
                errors.push_back(diag::diagnostic_error(cite.span(),
                                                   "key `" + key + "` does not exist in the bibliography"));
                continue;
            }
            csl::CiteItem ci;
            ci.item = *item;
            std::optional<fnd::Content> supplement;
            if (fields.supplement && fields.supplement->content) {
                // A locator typed with or without its label ("p. 23", "chap. 3", "23") is
                // the style's to label and shorten; any other supplement is shown as written.
                std::optional<csl::TypedLocator> typed;
                std::optional<std::string> text = supplement_text(*fields.supplement->content);
                if (text)
                    typed = csl::read_locator(*text, style.style, request.locale, csl::builtin_locales());
                // Tested before `typed`, so that blank text counts as no supplement whatever
                // read_locator made of it.
                if (text && text->find_first_not_of(" \t\n") == std::string::npos) {
                    // An empty supplement is none: "@key[]" cites the work alone.
                } else if (typed) {
                    ci.locator = std::move(typed->locator);
                    ci.suffix = std::move(typed->rest);
                } else {
                    supplement = *fields.supplement->content;
                    // A locator without text, which makes the style leave a place for it; Renderer
                    // then fills that place with the supplement content.
                    ci.locator = csl::Locator{"", "", true};
                }
            }
            // There are two levels of absence. An unset field means the normal form, while a field
            // that is set but holds no choice hides the citation.
            const std::optional<CiteForm> form = fields.form ? fields.form->choice : std::optional(CiteForm::Normal);
            if (!form) {
                ci.hidden = true;
            } else {
                record.all_hidden = false;
                switch (*form) {
                case CiteForm::Normal: ci.purpose = csl::Purpose::Normal; break;
                case CiteForm::Prose: ci.purpose = csl::Purpose::Prose; break;
                case CiteForm::Full: ci.purpose = csl::Purpose::Full; break;
                case CiteForm::Author: ci.purpose = csl::Purpose::Author; break;
                case CiteForm::Year: ci.purpose = csl::Purpose::Year; break;
                }
                // Hidden citations do not get here, so they do not keep a group from becoming a
                // footnote.
                if (*form != CiteForm::Normal)
                    all_plain = false;
            }
            // Pushed even when empty, since the renderer finds supplements by item position.
            record.supplements.push_back(std::move(supplement));
            request.items.push_back(std::move(ci));
        }
        // A group with errors gets them as its stored result and is left out of the run; the other
        // groups are still formatted.
        if (!errors.empty()) {
            output->citations.emplace(record.location, std::unexpected(std::move(errors)));
            continue;
        }
        // With a note style, a group becomes a footnote only if its visible citations all have the
        // normal form. One prose citation keeps the whole group in the text.
        record.footnote = all_plain && style.style.is_note();
        records.push_back(std::move(record));
        requests.push_back(std::move(request));
    }
    // Lists uncited works too, by citing each entry once in hidden form. These requests have no
    // record and must come after the real ones, or `records` and the run's citations would no
    // longer match by index.
    if (get_bibliography_full(bibliography, no_styles))
        for (std::size_t i = 0; i < entries.size(); ++i) {
            csl::CiteItem hidden;
            hidden.item = i;
            hidden.hidden = true;
            requests.push_back(csl::CitationRequest{{hidden}, &bibliography_style.style, bibliography_locale});
        }

    csl::RunInput input{entries.items(), requests,
                        csl::BibliographyRequest{&bibliography_style.style, bibliography_locale},
                        csl::builtin_locales()};
    auto run = csl::run(input);
    if (!run)
        return std::unexpected(utils::SharedText(run.error().describe()));

    // The entry links: the k-th reference's key to the bibliography's location varied by k.
    const fnd::Location bibliography_location = bibliography.location().value_or(fnd::Location{});
    // The keys are views into the run's result, which therefore has to stay in place while they
    // are used.
    std::vector<std::string_view> keys;
    if (run->bibliography)
        for (const csl::BibliographyEntry& entry : run->bibliography->entries)
            keys.push_back(entry.key);
    // Without a bibliography no location is passed on, as there is nothing to link to.
    const intro::CiteLinkMap links =
        intro::cite_link_map_build(run->bibliography ? std::optional(bibliography_location) : std::nullopt, keys);

    std::unordered_map<std::string, fnd::Location> first_citation;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const GroupRecord& record = records[i];
        // emplace keeps the first location for an id and ignores later ones. It runs before the
        // test for hidden groups, so a hidden citation can be the place that an entry links back
        // to.
        for (const csl::CiteItem& item : requests[i].items)
            first_citation.emplace(entries.items()[item.item].id, record.location);
        // Stores empty content instead of skipping the group: without an entry, show_cite_group
        // would report an error for it.
        if (record.all_hidden) {
            output->citations.emplace(record.location, fnd::content_empty());
            continue;
        }
        Renderer renderer(&record.supplements, &links, entries.items());
        auto content = renderer.nodes(run->citations[i].content, true);
        // A bad node, such as an empty URL, fails the whole run and not just this group.
        if (!content)
            return std::unexpected(utils::SharedText(content.error().view()));
        fnd::Content shown = std::move(*content);
        if (record.footnote)
            shown = content_footnote(FootnoteSource{std::move(shown)});
        output->citations.emplace(record.location, std::move(shown));
    }

    if (run->bibliography) {
        // Without a bibliography from the processor, `references` stays unset, and
        // show_bibliography takes that as a style that cannot make one.
        output->hanging_indent = run->bibliography->hanging_indent;
        std::vector<FormattedReference> references;
        for (std::size_t k = 0; k < run->bibliography->entries.size(); ++k) {
            const csl::BibliographyEntry& entry = run->bibliography->entries[k];
            Renderer renderer(nullptr, nullptr, entries.items());
            std::optional<fnd::Content> prefix;
            // Rendered before collect_prefix is called, so the first field opens the prefix and
            // left-margin parts found in the body are added after it.
            if (entry.first_field) {
                auto rendered = renderer.nodes(*entry.first_field, false);
                if (!rendered)
                    return std::unexpected(utils::SharedText(rendered.error().view()));
                prefix = std::move(*rendered);
            }
            // The pointer leads to a local of this iteration, so the renderer must not be reused
            // for the next entry.
            renderer.collect_prefix(&prefix);
            auto body = renderer.nodes(entry.content, false);
            if (!body)
                return std::unexpected(utils::SharedText(body.error().view()));
            if (prefix) {
                // The prefix links back to the first citation of the work. An entry that was only
                // pulled in by the full listing has no such place and keeps an unlinked prefix.
                auto cited = first_citation.find(entry.key);
                if (cited != first_citation.end())
                    prefix = content_direct_link(cited->second, std::move(*prefix), std::nullopt);
            }
            references.push_back(
                FormattedReference{std::move(prefix), std::move(*body), intro::cite_entry_location(bibliography_location, k + 1)});
        }
        output->references = std::move(references);
    }
    return BibliographyOutputRef(std::move(output));
}

} // namespace

diag::SourceResult<BibliographyOutputRef> generate_bibliography_output(fnd::EngineContext& engine, syntax::Span span)
{
    const intro::LayoutIndexHandle index = intro::introspector_of(engine);
    // The styles in force, loaded here where files can be read; their hashes key the run.
    StyleMap styles;
    platform::memo::SipHasher key;
    // Loads a style once and adds it to the key. The order of the calls matters for the key: first
    // the bibliography's style, then those of the groups as the query returns them.
    auto add = [&](const CitationStyleSource& source, syntax::Span at) -> diag::SourceResult<void> {
        const platform::memo::Hash128 id = source_hash(source);
        if (styles.contains(id))
            return {};
        CslStyleRef style = TESSARY_TRY(load_source(engine, source, at));
        // Both hashes are needed. The id tells which source stands for the style, but for a path
        // it covers only the path's text; the style's own hash changes when the file's content
        // does.
        key.write_u64(id.low);
        key.write_u64(id.high);
        key.write_u64(style->hash.low);
        key.write_u64(style->hash.high);
        styles.emplace(id, std::move(style));
        return {};
    };
    const fnd::StyleChain no_styles;
    // A missing bibliography is passed over here, since generate() reports it.
    if (auto found = find_bibliography(index))
        TESSARY_TRY(add(get_bibliography_style(*found, no_styles), found->span()));
    // Only the first citation of a group is asked, because generate() takes the group's style from
    // that one.
    for (const fnd::Content& group : index.query(fnd::Selector::elem(CiteGroup::table)))
        if (!group_children(group).empty())
            if (const CitationStyleSource* own = cite_own_style(group_children(group).front()))
                TESSARY_TRY(add(*own, group_children(group).front().span()));

    // Keyed on the styles alone: every citation group and the bibliography share the run.
    using Result = std::expected<BibliographyOutputRef, utils::SharedText>;
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result, intro::LayoutIndexTracking>();
    // The run reads the layout index through `asked`, not through `index`, so that the cache can
    // see what the result depends on. The key covers the styles alone.
    Result output = cache.call(key.finish128(), index.tracked(), [&](platform::memo::Tracked<intro::LayoutIndexTracking> asked) {
        return generate(intro::LayoutIndexHandle(asked), styles);
    });
    // A cached failure carries no position; each caller puts it at its own span.
    if (!output)
        return std::unexpected(diag::error_at(span, output.error()));
    return *std::move(output);
}

// The group is not formatted by itself. Its result is picked out of the shared run by location.
diag::SourceResult<fnd::Content> show_cite_group(const fnd::Content& group, fnd::EngineContext& engine,
                                                 const fnd::StyleChain&)
{
    BibliographyOutputRef output = TESSARY_TRY(generate_bibliography_output(engine, group.span()));
    if (group.location()) {
        auto it = output->citations.find(*group.location());
        // Holds either the content or the errors gathered for this one group, and is passed on as
        // it is.
        if (it != output->citations.end())
            return it->second;
    }
    // Reached when the group has no location, or when the run stored nothing for it, as with an
    // empty group.
    diag::SourceDiagnostic error = diag::diagnostic_error(group.span(), "cannot format citation in isolation");
    diag::diagnostic_hint(error, "check whether this citation is measured without being inserted into the document");
    return std::unexpected(diag::diagnostics_of_one(std::move(error)));
}

// Returns a copy, because the output is shared by the citations and the bibliography. The styles
// are used only to name the style in the error.
diag::SourceResult<std::vector<FormattedReference>> show_bibliography(const BibliographyOutput& output,
                                                                      const fnd::Content& bibliography,
                                                                      const fnd::StyleChain& styles)
{
    if (output.references)
        return *output.references;
    const CitationStyleSource& source = get_bibliography_style(bibliography, styles);
    // A built-in style is named by its title; for one loaded from data the message stays general.
    std::string message = source.is_builtin()
                              ? "CSL style \"" + std::string(csl::builtin_style_info(source.row()).title) +
                                    "\" is not suitable for bibliographies"
                              : std::string("CSL style is not suitable for bibliographies");
    return std::unexpected(diag::error_at(bibliography.span(), utils::SharedText(message)));
}

} // namespace tessary::model
