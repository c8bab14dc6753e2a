// cite_elems.cpp - the tables, constructors and set entry of citations and their groups.
#include "tessary/model/cite_elems.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

// One child of a citation group: a citation.
struct CitationArg {
    // Having a type of its own lets args.all<CitationArg>() use the cast below, which turns away
    // content that is not a citation.
    fnd::Content cite;
};

} // namespace tessary::model

namespace tessary::foundations {

// This specialization must precede the first use of Cast<CitationArg>, or the program is
// ill-formed. That is why the namespace is closed and opened again around it.
template <>
struct Cast<model::CitationArg> {
    // Tests for content in general. The check for a citation is in cast(), so a true answer here
    // does not mean that the cast succeeds.
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<model::CitationArg> cast(Value v)
    {
        Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
        if (!content.is(model::CiteElem::table))
            return std::unexpected(diag::HintedString(Str("expected citation")));
        return model::CitationArg{std::move(content)};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

} // namespace tessary::foundations

namespace tessary::model {

namespace {





} // namespace

constexpr fnd::FieldTableOf<CiteElem::Fields> CiteElem::fields = fnd::field_table<CiteElem>();

constexpr fnd::FieldTableOf<CiteGroup::Fields> CiteGroup::fields = fnd::field_table<CiteGroup>();

// These tie the declared field constants to the ids derived from the table. If the fields are
// reordered, the build stops here; otherwise set_cite could store a style under another field's
// id.
static_assert(fnd::field_id<CiteElem, "supplement"> == CiteElem::supplement_field);
static_assert(fnd::field_id<CiteElem, "form"> == CiteElem::form_field);
static_assert(fnd::field_id<CiteElem, "style"> == CiteElem::style_field);

namespace {

// The named `style`, loaded at once so that a bad file fails at the call and a
// deprecated name warns there.
diag::SourceResult<std::optional<introspection::CiteStyleSetting>> style_argument(fnd::EngineContext& engine,
                                                                                   fnd::Arguments& args)
{
    // An absent argument gives nullopt, which differs from an explicit auto: auto is passed on as
    // a setting. The span is kept so that load errors and warnings point at the argument.
    auto style = TESSARY_TRY(args.named<fnd::Spanned<introspection::CiteStyleSetting>>("style"));
    if (!style)
        return std::nullopt;
    // The loaded style is dropped, since the element stores only the setting. The work is not
    // lost: the parsed style stays in the cache that later layout passes read.
    if (!style->value.is_auto())
        TESSARY_TRY(load_citation_style(engine, style->value.source(), style->span));
    return std::move(style->value);
}

// Only the key is required. Named arguments that were not given stay unset in the element, so that
// they can be told from explicit values.
diag::SourceResult<fnd::Content> construct_cite(fnd::EngineContext& engine, fnd::Arguments& args)
{
    auto key = TESSARY_TRY(args.expect<fnd::Label>("key"));
    auto supplement = TESSARY_TRY(args.named<fnd::ContentOrNone>("supplement"));
    auto form = TESSARY_TRY(args.named<CiteFormSetting>("form"));
    auto style = TESSARY_TRY(style_argument(engine, args));
    return fnd::content_new<CiteElem>({.key = key,
                                       .supplement = std::move(supplement),
                                       .form = form,
                                       .style = std::move(style)});
}

// Style does not go through set_named_field like the other two, because it has to be loaded and
// checked first.
diag::SourceResult<fnd::Styles> set_cite(fnd::EngineContext& engine, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<CiteElem, fnd::ContentOrNone, "supplement">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<CiteElem, CiteFormSetting, "form">(args, styles)));
    auto style = TESSARY_TRY(style_argument(engine, args));
    // An explicit auto is pushed as well, so an inner set rule can return to auto after an outer
    // one chose a style.
    if (style)
        styles.push(fnd::StyleProperty::make(CiteElem::table, CiteElem::style_field, std::move(*style)));
    return styles;
}

// Adapts complete_cite to the completion signature; the engine is not used.
diag::SourceResult<void> cite_elems_complete(fnd::Content& cite, fnd::EngineContext&, const fnd::StyleChain& styles)
{
    complete_cite(cite, styles);
    return {};
}

// The id decides the type behind the untyped result: MarkerOps for Locatable, FieldCompletionOps
// for FieldCompletion, null for other ids.
const void* cite_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::FieldCompletionOps completion{&cite_elems_complete};
    if (id == fnd::Locatable::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    return nullptr;
}

// One argument that is not a citation fails the whole call. No arguments at all give an empty
// group, which the bibliography run skips.
diag::SourceResult<fnd::Content> construct_group(fnd::EngineContext&, fnd::Arguments& args)
{
    auto children = TESSARY_TRY(args.all<CitationArg>());
    std::vector<fnd::Content> citations;
    citations.reserve(children.size());
    for (auto& child : children)
        citations.push_back(std::move(child.cite));
    return content_cite_group(std::move(citations));
}

// Constructor::Own goes with the entries filled in here. Both construction and set rules need
// functions of their own because a style is loaded in them.
constexpr fnd::ElementTable make_cite_table()
{
    fnd::ElementTable t = fnd::declared_element_table<CiteElem, fnd::Constructor::Own>(
        "cite", "Cite", "Cite a work from the bibliography.");
    t.element_construct = &construct_cite;
    t.element_set = &set_cite;
    t.element_capability = &cite_capabilities;
    return t;
}

// A group needs a location because its formatted output is stored and looked up by it. It has no
// fields to complete.
constexpr fnd::ElementTable make_group_table()
{
    fnd::ElementTable t = fnd::declared_element_table<CiteGroup, fnd::Constructor::Own>(
        "cite-group", "Cite Group", "Citations that are formatted together.");
    t.element_construct = &construct_group;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

// Built at compile time, so the tables are ready before any dynamic initializer runs. Their
// identity is what the is(...) tests compare with.
constinit const fnd::ElementTable CiteElem::table = make_cite_table();
constinit const fnd::ElementTable CiteGroup::table = make_group_table();

// Leaves supplement, form and style unset; a missing form is later read as the normal one.
fnd::Content content_cite(fnd::Label key)
{
    return fnd::content_new<CiteElem>({.key = key});
}

// Records language and region where the citation stands. The bibliography run works without the
// citation's style chain, so it could not find them out later.
void complete_cite(fnd::Content& cite, const fnd::StyleChain& styles)
{
    fnd::content_fields_mut<CiteElem>(cite).locale = FigureLocale{text::get_text_lang(styles), text::get_text_region(styles)};
}

// A citation is returned directly. Other values go through the cast, which supplies the error
// message.
diag::HintedResult<fnd::Content> cast_cite_content(fnd::Value value)
{
    if (value.is(fnd::ValueKind::Content) && value.as_content().is(CiteElem::table))
        return value.as_content();
    return TESSARY_TRY(fnd::Cast<CitationArg>::cast(std::move(value))).cite;
}

// Does not check its input: the caller must pass citations only, since the run reads each child's
// fields as those of a CiteElem.
fnd::Content content_cite_group(std::vector<fnd::Content> citations)
{
    return fnd::content_new<CiteGroup>({.children = std::move(citations)});
}

// Returns a copy, for callers that keep the setting longer than the style chain.
introspection::CiteStyleSetting get_cite_style(const fnd::StyleChain& styles) { return get_cite_style_2(styles); }

// Returns a reference to the setting in force, without copying it.
const introspection::CiteStyleSetting& get_cite_style_2(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<CiteElem, "style", introspection::CiteStyleSetting>(styles);
}

} // namespace tessary::model

namespace tessary::foundations {

// The first byte separates the three kinds: 0 for built-in, 1 for a path, 2 for bytes. Without it,
// different kinds could feed the same bytes to the hasher. The deprecation text counts too, so an
// old and a current name for one row hash differently.
void FieldTraits<introspection::CitationStyleSource>::hash(platform::memo::SipHasher& h,
                                                          const introspection::CitationStyleSource& s)
{
    if (s.is_builtin()) {
        h.write_u8(0);
        h.write_u8(s.row());
        h.write_str(s.deprecation());
        return;
    }
    const loading::DataSource& source = s.data_source();
    h.write_u8(source.is_path() ? 1 : 2);
    // Only the path's text is hashed, not what the file holds. Whoever needs to notice a changed
    // file must add the hash of the loaded style, as generate_bibliography_output does.
    if (source.is_path()) {
        h.write_str(std::get<Str>(source.input).view());
    } else {
        const platform::memo::Hash128 bytes = std::get<Bytes>(source.input).hash128();
        h.write_u64(bytes.low);
        h.write_u64(bytes.high);
    }
}

// Names and paths are printed in quotes; raw data appears just as the word "bytes".
void FieldTraits<introspection::CitationStyleSource>::debug(std::string& out, const introspection::CitationStyleSource& s)
{
    Value v = s.to_value();
    out += v.is(ValueKind::Str) ? "\"" + std::string(v.as_str().view()) + "\"" : std::string("bytes");
}

// The state byte comes first, so auto and an explicit source stay apart, and source() is read only
// when there is one.
void FieldTraits<introspection::CiteStyleSetting>::hash(platform::memo::SipHasher& h,
                                                       const introspection::CiteStyleSetting& s)
{
    h.write_u8(s.state_byte());
    if (!s.is_auto())
        FieldTraits<introspection::CitationStyleSource>::hash(h, s.source());
}

void FieldTraits<introspection::CiteStyleSetting>::debug(std::string& out, const introspection::CiteStyleSetting& s)
{
    if (s.is_auto())
        out += "auto";
    else
        FieldTraits<introspection::CitationStyleSource>::debug(out, s.source());
}

} // namespace tessary::foundations
