// bibliography_elem.cpp - the bibliography element: loading, its title, finding it.
#include "tessary/model/bibliography_elem.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/introspection/numbering_setting.hpp"
#include "tessary/model/reference.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/text/translations.hpp"
#include "tessary/utils/timing_scopes.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

namespace {





} // namespace

// Defines the bibliography element, from its arguments to the lookups other code makes on it.
// Construction loads the sources and parses them into one shared bibliography, which the element
// keeps beside the value the user gave. The constructor and the set rule read the optional
// arguments through the same helper, and arguments left out stay unset so that styles can supply
// them. Later steps fill in the locale, build the title heading, and find entries by querying the
// layout index for bibliography elements.
constexpr fnd::FieldTableOf<BibliographyElem::Fields> BibliographyElem::fields = fnd::field_table<BibliographyElem>();

// Ties the style_field constant to the position of "style" in the field table, so reordering the
// fields without updating it stops the build.
static_assert(fnd::field_id<BibliographyElem, "style"> == BibliographyElem::style_field);

namespace {

// One source or an array of them, each loaded at the argument's span.
diag::SourceResult<std::vector<loading::LoadedData>> load_sources(fnd::EngineContext& engine, const fnd::Value& given,
                                                                  syntax::Span span)
{
    std::vector<fnd::Value> items;
    // A single source and an array take the same path from here on. Only one level is unpacked: an
    // array inside the array is checked as a source itself. An empty array gives an empty list
    // without an error.
    if (given.is(fnd::ValueKind::Array)) {
        for (const fnd::Value& item : given.as_array().items())
            items.push_back(item);
    } else {
        items.push_back(given);
    }
    std::vector<loading::LoadedData> loaded;
    loaded.reserve(items.size());
    for (fnd::Value& item : items) {
        // The kind is checked before casting, so that a wrong item gets a message listing the
        // kinds the whole argument accepts. All items share the argument's span, so the error
        // points at the argument and not at the item.
        if (!fnd::Cast<loading::DataSource>::is(item))
            return std::unexpected(diag::hinted_error_at(
                span, fnd::cast_info_error(fnd::FieldTraits<BibliographySources>::describe(), item)));
        loading::DataSource source = TESSARY_TRY(diag::result_at(fnd::Cast<loading::DataSource>::cast(item), span));
        loaded.push_back(TESSARY_TRY(loading::data_source_load(engine, source, span)));
    }
    return loaded;
}

// The optional arguments as given. Settable keeps "not given" apart from a given value, which
// matters most for the title: it can be unset, auto, none or content, and each leads somewhere
// different.
struct BibliographyArgs {
    fnd::Settable<fnd::Smart<fnd::ContentOrNone>> title;
    fnd::Settable<bool> full;
    fnd::Settable<CitationStyleSource> style;
};

diag::SourceResult<BibliographyArgs> read_named(fnd::EngineContext& engine, fnd::Arguments& args)
{
    BibliographyArgs a;
    a.title = TESSARY_TRY(args.named<fnd::Smart<fnd::ContentOrNone>>("title"));
    a.full = TESSARY_TRY(args.named<bool>("full"));
    if (auto style = TESSARY_TRY(args.named<fnd::Spanned<CitationStyleSource>>("style"))) {
        // The loaded style is dropped here; the call is made for its error, which is then reported
        // at the style argument instead of wherever the style is first used. The element stores
        // only the source of the style.
        TESSARY_TRY(load_citation_style(engine, style->value, style->span));
        a.style = std::move(style->value);
    }
    return a;
}

diag::SourceResult<fnd::Content> bibliography_construct(fnd::EngineContext& engine, fnd::Arguments& args)
{
    auto [given, span] = TESSARY_TRY(args.expect_spanned<fnd::Value>("sources"));
    // Sources are read and parsed before the named arguments, so a broken file is reported ahead
    // of a bad title or style.
    std::vector<loading::LoadedData> data = TESSARY_TRY(load_sources(engine, given, span));
    // The lambda bounds the timing scope: it ends when bibliography_load returns, and the argument
    // reading below is not measured.
    LoadedBibliographyRef loaded = TESSARY_TRY([&] {
        auto scope = utils::timing_scope_if_enabled("load bibliography", span.raw());
        return bibliography_load(data);
    }());
    BibliographyArgs a = TESSARY_TRY(read_named(engine, args));
    // `given` can be moved only now, since load_sources read it by reference. It is kept next to
    // the parsed result, so the element still holds what the user wrote.
    return fnd::content_new<BibliographyElem>({.sources = BibliographySources{std::move(given), std::move(loaded)},
                                               .title = std::move(a.title),
                                               .full = a.full,
                                               .style = std::move(a.style)});
}

// Handles the set rule. Only arguments that were given become styles; writing the unset ones too
// would override values from outer set rules. Sources are not read here, so they cannot be set
// this way.
diag::SourceResult<fnd::Styles> set_rule(fnd::EngineContext& engine, fnd::Arguments& args)
{
    BibliographyArgs a = TESSARY_TRY(read_named(engine, args));
    fnd::Styles styles;
    if (a.title)
        fnd::set_field<BibliographyElem, "title">(styles, std::move(*a.title));
    if (a.full)
        fnd::set_field<BibliographyElem, "full">(styles, *a.full);
    if (a.style)
        fnd::set_field<BibliographyElem, "style">(styles, std::move(*a.style));
    return styles;
}

diag::SourceResult<void> bibliography_complete(fnd::Content& bibliography, fnd::EngineContext&, const fnd::StyleChain& styles)
{
    // Copies the language and region in force where the element stands into the element, from the
    // styles passed to this step.
    fnd::content_fields_mut<BibliographyElem>(bibliography).locale =
        FigureLocale{text::get_text_lang(styles), text::get_text_region(styles)};
    return {};
}

// While the list is shown, its headings are unnumbered and pads indent by 1em.
fnd::Styles bibliography_default_styles(const fnd::Content&, const fnd::StyleChain&)
{
    fnd::Styles out;
    // The lookup by name yields an optional that is dereferenced unchecked, so "numbering" here
    // and "left" below must stay names of fields in those tables.
    out.push(fnd::StyleProperty::make(HeadingElem::table, *HeadingElem::table.element_field_id("numbering"),
                                      NumberingSetting{}));
    // The indent is in em, so it follows the text size: 10pt text gives 10pt, 12pt text gives
    // 12pt.
    out.push(fnd::StyleProperty::make(layout::PadElem::table, *layout::PadElem::table.element_field_id("left"),
                                      layout::Rel{layout::Ratio{}, layout::Length{layout::AbsLength(), layout::Em(1.0)}}));
    return out;
}

// Answers which optional behaviours the element has. The pointer is untyped, so each id must be
// paired with its own Ops type; a mismatch would compile and fail at run time. The objects are
// static because callers receive their address. Null means the element lacks the capability.
const void* bibliography_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::FieldCompletionOps completion{&bibliography_complete};
    static constexpr fnd::DefaultStylesOps styles{&bibliography_default_styles};
    if (id == fnd::Locatable::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    if (id == fnd::DefaultStyles::id)
        return &styles;
    return nullptr;
}

fnd::Str local_name(std::string_view lang, std::optional<std::string_view> region)
{
    // An unrecognised language code falls back to English, while an unrecognised region is treated
    // like a missing one, so the lookup goes by language alone.
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("bibliography", language, area));
}

bool bibliography_key_check(const intro::LayoutIndexHandle& index, fnd::Label key) { return bibliography_index_has_key(index, key); }

// Builds the table in a constant expression, starting from the one derived from the declared
// fields and then hooking in this file's functions. Everything called here must stay constexpr for
// the definition below to compile.
constexpr fnd::ElementTable bibliography_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<BibliographyElem, fnd::Constructor::Own>(
        "bibliography", "Bibliography",
        "A list of the works cited, from BibLaTeX (.bib) or YAML (.yml, .yaml) bibliography files: each entry "
        "is a key with a type and fields such as author, title and date. Choose a style that fits the "
        "discipline: \"ieee\" or \"vancouver\" for engineering and medicine, \"apa\" or \"chicago-author-date\" "
        "for the social sciences, \"mla\" or \"chicago-notes\" for the humanities.");
    t.element_construct = &bibliography_construct;
    t.element_set = &set_rule;
    t.element_local_name = &local_name;
    t.element_capability = &bibliography_capabilities;
    return t;
}

} // namespace

// constinit guarantees that the table is ready before any dynamic initialisation runs, so static
// objects in other files may refer to it.
constinit const fnd::ElementTable BibliographyElem::table = bibliography_make_table();

// Hands over the key check as a function pointer, so the code that calls it needs no direct
// dependency on this element.
void bibliography_register() noexcept { register_bibliography_key_check(&bibliography_key_check); }

// Makes an element from a bibliography that is already loaded, skipping argument parsing. Title,
// full and style stay unset, and no span is attached here.
fnd::Content content_bibliography(LoadedBibliographyRef loaded, fnd::Value given)
{
    return fnd::content_new<BibliographyElem>(
        {.sources = BibliographySources{std::move(given), std::move(loaded)}});
}

std::optional<fnd::Content> bibliography_title(const fnd::Content& bibliography, const fnd::StyleChain& styles)
{
    const fnd::Smart<fnd::ContentOrNone>& title = fnd::get_field_ref<BibliographyElem, "title">(bibliography, styles);
    // custom() is read only once auto is ruled out. A title of none yields no heading at all,
    // whereas auto goes on to the translated name.
    if (!title.is_auto() && !title.custom().content)
        return std::nullopt;
    fnd::Content body = title.is_auto() ? fnd::content_text(fnd::Str(text::local_name_lookup(
                                              "bibliography", text::get_text_lang(styles), text::get_text_region(styles))))
                                        : *title.custom().content;
    // A body without a position, such as the translated name, takes the bibliography's span so
    // that errors about it have somewhere to point. A title the user wrote keeps its own.
    if (body.span().is_detached())
        body.set_span(bibliography.span());
    fnd::Content heading = content_heading(1, std::move(body));
    heading.set_span(bibliography.span());
    return heading;
}

// Succeeds only when the index holds exactly one bibliography. The errors are plain strings
// without a position, so the caller has to attach one.
std::expected<fnd::Content, std::string> find_bibliography(const intro::LayoutIndexHandle& index)
{
    intro::QueryResult all = index.query(fnd::Selector::elem(BibliographyElem::table));
    if (all.empty())
        return std::unexpected(std::string("the document does not contain a bibliography"));
    if (all.size() > 1)
        return std::unexpected(std::string("multiple bibliographies are not yet supported"));
    return all[0];
}

// Looks through every bibliography in the index, so unlike find_bibliography it gives an answer
// when there are several. With none it returns false.
bool bibliography_index_has_key(const intro::LayoutIndexHandle& index, fnd::Label key)
{
    const std::string name = fnd::label_name(key);
    for (const fnd::Content& bibliography : index.query(fnd::Selector::elem(BibliographyElem::table)))
        if (bibliography_entries(bibliography).index_of(name))
            return true;
    return false;
}

// The element must hold loaded sources, as both ways of making one here pass them on. The result
// is a reference into shared data, valid only while something keeps that bibliography alive.
const LoadedBibliography& bibliography_entries(const fnd::Content& bibliography)
{
    return *fnd::content_fields<BibliographyElem>(bibliography).sources.loaded;
}

// Takes the element as well as the styles, so it sees a style given to this very bibliography. The
// overloads that take only a style chain cannot.
const CitationStyleSource& get_bibliography_style(const fnd::Content& bibliography, const fnd::StyleChain& styles)
{
    return fnd::get_field_ref<BibliographyElem, "style">(bibliography, styles);
}

bool get_bibliography_full(const fnd::Content& bibliography, const fnd::StyleChain& styles)
{
    return fnd::get_field_ref<BibliographyElem, "full">(bibliography, styles);
}

// Reads the title from the styles alone, for use where no bibliography element is at hand.
fnd::Smart<fnd::ContentOrNone> get_bibliography_title(const fnd::StyleChain& styles)
{
    return fnd::get_style<BibliographyElem, "title", fnd::Smart<fnd::ContentOrNone>>(styles);
}

CitationStyleSource get_bibliography_style(const fnd::StyleChain& styles) { return get_bibliography_style_2(styles); }

// Returns a reference to the stored style where the overload above returns a copy, so the result
// must not outlive what the style chain refers to.
const CitationStyleSource& get_bibliography_style_2(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<BibliographyElem, "style", CitationStyleSource>(styles);
}

} // namespace tessary::model

namespace tessary::foundations {

void FieldTraits<model::BibliographySources>::hash(platform::memo::SipHasher& h, const model::BibliographySources& s)
{
    // Only the loaded bibliography's hash counts, not the given value. That hash already covers
    // the bytes, path and span of each source, so changed file contents change the element's hash
    // even when the argument reads the same.
    const platform::memo::Hash128 loaded = s.loaded ? s.loaded->hash() : platform::memo::Hash128{};
    h.write_u64(loaded.low);
    h.write_u64(loaded.high);
}

void FieldTraits<model::BibliographySources>::debug(std::string& out, const model::BibliographySources& s)
{
    // Prints a count in place of the contents, for example "Sources(12 entries)".
    out += "Sources(" + std::to_string(s.loaded ? s.loaded->size() : 0) + " entries)";
}

// The accepted kinds for the whole argument; load_sources builds its error message from this.
CastSpec FieldTraits<model::BibliographySources>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Bytes),
                            CastSpec::of_kind(ValueKind::Array)});
}

} // namespace tessary::foundations
