// raw_elem.cpp - the raw element's table and argument hooks, and the completion
// of its lines.
#include "tessary/text_elements/raw_elem.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/model_core/synthesized_field.hpp"
#include "tessary/text/letter_case.hpp"
#include "tessary/text_elements/raw_highlight.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/raw_split.hpp"
#include "tessary/text/region.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/text/translations.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

// Defines the raw text element: how its arguments are read, how its fields resolve against styles
// and how its text becomes finished lines. The text is either a list of lines or one whole string
// still to be split, and joining with line feeds brings both to the same form. The completion hook
// calls raw_lines_of, which splits the text, settles theme and language and passes the lines to
// one of the highlighting routes. The line elements that come back are stored in the element's
// lines field.
fnd::Str RawText::joined() const
{
    if (lines.size() == 1)
        return lines.front().text;
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += lines[i].text.view();
    }
    return fnd::Str(out);
}

namespace {

void store_theme(fnd::Content& raw, const fnd::StyleChain& styles);

} // namespace

// The entry is filled in by hand from the generic field helpers, except for field_store_resolved,
// which points at store_theme; that is why store_theme is declared ahead of this template.
template <typename E, auto Member, fnd::FieldName Name>
constexpr fnd::FieldTableEntry RawElem::ThemeEntry::entry(std::string_view docs, std::uint64_t flags)
{
    namespace fe = fnd::field_entries;
    constexpr auto theme_default = [] { return RawThemeSetting{}; };
    fnd::FieldTableEntry f;
    f.name = Name.view();
    f.docs = docs;
    f.flags = flags;
    f.field_type_info = &fnd::FieldTraits<RawThemeSetting>::describe;
    f.field_default = &fe::default_value<E, RawThemeSetting, Name, theme_default>;
    f.field_is_set = &fe::is_set<E, Member>;
    f.field_get = &fe::get_settable<E, Member>;
    f.field_get_or_style = &fe::get_or_style<E, Member, Name, theme_default>;
    f.field_style_value = &fe::style_value<E, Name>;
    f.field_store_resolved = &store_theme;
    f.field_equal = &fe::equal<E, Member>;
    f.value_type = fnd::style_type_id<RawThemeSetting>;
    f.field_default_ref = &fe::shared_default<E, RawThemeSetting, Name, theme_default>;
    return f;
}

// The lines are computed by complete, not given by the user, so they always compare equal: an
// element that has been completed still equals one with the same inputs that has not. The flags
// argument is ignored.
template <typename E, auto Member, fnd::FieldName Name>
constexpr fnd::FieldTableEntry RawElem::LinesEntry::entry(std::string_view docs, std::uint64_t)
{
    fnd::FieldTableEntry f = model::synthesized_field<E, Member>(Name.view(), docs);
    f.field_equal = &fnd::field_entries::always_equal;
    return f;
}

constexpr fnd::FieldTableOf<RawElem::Fields> RawElem::fields = fnd::field_table<RawElem>();

// Looks at the styles alone; raw_block_of is the variant that starts from an element.
bool get_raw_block(const fnd::StyleChain& styles) { return fnd::get_style<RawElem, "block", bool>(styles); }

RawSyntaxes get_raw_syntaxes(const fnd::StyleChain& styles)
{
    return fnd::get_style<RawElem, "syntaxes", RawSyntaxes>(styles);
}

namespace {

void store_theme(fnd::Content& raw, const fnd::StyleChain& styles)
{
    // A theme set on the element itself is kept. Only an unset one is filled from the styles, so a
    // second call changes nothing.
    auto& own = fnd::content_fields_mut<RawElem>(raw).theme;
    if (!own)
        own = fnd::get_style_ref<RawElem, "theme", RawThemeSetting>(styles);
}

} // namespace

// The argument becomes a single line with `whole` set, its breaks and tabs still inside. Splitting
// waits for raw_split_lines, because the tab size is known only once the styles are.
diag::SourceResult<RawText> RawElem::read_text(fnd::Arguments& args)
{
    auto [text, span] = TESSARY_TRY(args.expect_spanned<fnd::Str>("text"));
    return RawText{{RawLine{std::move(text), span}}, true};
}

diag::SourceResult<std::optional<RawThemeSetting>> RawElem::read_theme(fnd::EngineContext& engine, fnd::Arguments& args)
{
    auto given = TESSARY_TRY(args.named<fnd::Spanned<RawThemeArg>>("theme"));
    // No argument is a success with an empty optional, which leaves the field unset, as opposed to
    // a setting that turns the theme off. A given value that fails to resolve ends the read with
    // its error.
    if (!given)
        return std::optional<RawThemeSetting>();
    return std::optional<RawThemeSetting>(TESSARY_TRY(resolve_raw_theme(engine, given->value, given->span)));
}

diag::SourceResult<std::optional<RawSyntaxes>> RawElem::read_syntaxes(fnd::EngineContext& engine, fnd::Arguments& args)
{
    auto given = TESSARY_TRY(args.named<fnd::Spanned<RawSyntaxesArg>>("syntaxes"));
    // As with the theme, an absent argument gives an unset field and not an empty list of
    // syntaxes.
    if (!given)
        return std::optional<RawSyntaxes>();
    return std::optional<RawSyntaxes>(TESSARY_TRY(resolve_raw_syntaxes(engine, given->value, given->span)));
}

namespace {

// Before it is shown the element learns its lines; an earlier list is replaced.
diag::SourceResult<void> complete(fnd::Content& raw, fnd::EngineContext& engine, const fnd::StyleChain& styles)
{
    // For HTML, coloured pieces go into coloured spans.
    const RawColourSpan colour_span =
        fnd::target_from_styles(styles) == fnd::Target::Html && engine.routines != nullptr
            ? engine.routines->html_styled_span
            : nullptr;
    // The lines are built in full before the field is touched. They come from the element's text,
    // never from an earlier list, so completing twice does not expand tabs or highlight on top of
    // a former result.
    std::vector<fnd::Content> lines = raw_lines_of(raw, styles, colour_span);
    fnd::content_fields_mut<RawElem>(raw).lines = std::move(lines);
    return {};
}

// The defaults hang on the resolved block flag, so a block set through styles counts as much as
// one set on the element.
fnd::Styles default_styles(const fnd::Content& raw, const fnd::StyleChain& styles)
{
    return raw_text_styles(raw_block_of(raw, styles));
}

// Uses the source text and not the completed lines, so it works before completion and leaves tabs
// unexpanded.
void plain_text(const fnd::Content& content, std::string& out)
{
    out += fnd::content_fields<RawElem>(content).text.joined().view();
}

// The caller gets an untyped pointer and has to read it as the operations type that belongs to the
// id, so each id must be paired with its own struct here. The structs are static because the
// pointer outlives the call. Unsupported ids give null.
const void* raw_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::PlainTextOps plain{&plain_text};
    static constexpr fnd::FieldCompletionOps completion{&complete};
    static constexpr fnd::DefaultStylesOps defaults{&default_styles};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id || id == fnd::FigureContent::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    if (id == fnd::DefaultStyles::id)
        return &defaults;
    return id == fnd::PlainTextSource::id ? &plain : nullptr;
}

// The local word for a listing of raw text, which figures of raw text take as their supplement.
fnd::Str local_name(std::string_view lang, std::optional<std::string_view> region)
{
    // An unknown language code falls back to English, so the lookup has a language to work with in
    // every case.
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("raw", language, area));
}

// The scope of `raw` holds its line element as `line`.
fnd::Scope raw_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    scope.define(fnd::Str("line"), fnd::Value(fnd::Func(RawLineElem::table)));
    return scope;
}

constexpr fnd::ElementTable raw_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<RawElem>(
        "raw", "Raw Text / Code", "Raw text with optional syntax highlighting.");
    t.element_capability = &raw_capabilities;
    t.element_scope = &raw_scope;
    t.element_local_name = &local_name;
    return t;
}

} // namespace

constinit const fnd::ElementTable RawElem::table = raw_make_table();

fnd::Content content_raw(RawText text, bool block, std::optional<fnd::Str> lang)
{
    return fnd::content_new<RawElem>({.text = std::move(text), .block = block, .lang = std::move(lang)});
}

bool raw_block_of(const fnd::Content& raw, const fnd::StyleChain& styles)
{
    return fnd::get_field<RawElem, "block">(raw, styles);
}

layout::HAlignment raw_align_of(const fnd::Content& raw, const fnd::StyleChain& styles)
{
    return fnd::get_field<RawElem, "align">(raw, styles);
}

// The element's own language wins, then the nearest the style chain finds, then none. The result
// is still in the user's spelling; raw_lines_of lowers its case.
std::optional<fnd::Str> raw_lang_of(const fnd::Content& raw, const fnd::StyleChain& styles)
{
    if (const auto& own = fnd::content_fields<RawElem>(raw).lang)
        return *own;
    const auto id = fnd::field_id<RawElem, "lang">;
    if (const fnd::Str* styled = fnd::style_chain_find<fnd::Str>(styles, RawElem::table, id))
        return *styled;
    return std::nullopt;
}

// The engine's own languages are coloured by their syntax tree; any other language by
// the first syntax set that knows it, the element's own before the built-in one.
std::vector<fnd::Content> raw_lines_of(const fnd::Content& raw, const fnd::StyleChain& styles, RawColourSpan colour_span)
{
    const std::uint64_t tab_size = fnd::get_field<RawElem, "tab-size">(raw, styles).columns;
    const RawText& text = fnd::content_fields<RawElem>(raw).text;
    // Splitting comes first, so that every route below, plain or highlighted, sees the same lines
    // with tabs already expanded.
    std::vector<RawLine> lines = raw_split_lines(text, tab_size, raw.span());
    const RawThemeSetting& setting = fnd::get_field_ref<RawElem, "theme">(raw, styles);
    // With the theme turned off, the language and the syntaxes are not even looked up.
    if (setting.kind == RawThemeSetting::Kind::None)
        return raw_plain_lines(lines);
    // Theme and key are chosen by the same test and must stay a pair: the highlighting caches look
    // only at the key, so a mismatched key would return lines coloured by another theme.
    const RawTheme& theme = setting.source ? *setting.source->theme : builtin_raw_theme();
    const platform::memo::Hash128 theme_key = setting.source ? setting.source->hash : builtin_raw_theme_key();
    const std::optional<fnd::Str> given = raw_lang_of(raw, styles);
    // Names match without regard to case, so "TSRC" is looked up as "tsrc". Without a language the
    // lookup goes on with "txt".
    const std::string lang = given ? std::string(apply_case(Case::Lower, given->view()).view()) : std::string("txt");
    // Checked before any syntax set, so a loaded definition cannot take over one of the engine's
    // own language names.
    if (const auto language = raw_engine_language(lang))
        return raw_engine_lines(lines, *language, theme, theme_key, colour_span);
    const RawSyntaxes syntaxes = fnd::get_field<RawElem, "syntaxes">(raw, styles);
    // The sets are tried in list order and the first match returns, so on a shared token the
    // earlier set wins.
    for (const utils::Rc<RawSyntaxSet>& raw_set : syntaxes.sets)
        if (const auto syntax = raw_set->set.find_by_token(lang))
            return raw_syntax_lines(lines, raw_set->set, raw_set->hash, *syntax, theme, theme_key, colour_span);
    const platform::syntax::SyntaxSet& builtin = platform::syntax::builtin_syntax_set();
    if (const auto syntax = builtin.find_by_token(lang))
        return raw_syntax_lines(lines, builtin, builtin_raw_syntaxes_key(), *syntax, theme, theme_key, colour_span);
    // An unknown language is not an error; its lines are shown uncoloured.
    return raw_plain_lines(lines);
}

// Inline, with no place in a source file, and tagged "tsrc" so that raw_engine_language sends it
// down the code route.
fnd::Content content_raw_code(fnd::Str representation)
{
    return content_raw(RawText{{RawLine{std::move(representation), syntax::Span::detached()}}, true}, false,
                       fnd::Str("tsrc"));
}

} // namespace tessary::text

namespace tessary::foundations {

bool FieldTraits<text::RawText>::equal(const text::RawText& a, const text::RawText& b)
{
    // A whole text keeps its breaks inside one line, so the line lists cannot be compared
    // directly: whole "a\nb" must equal the two lines "a" and "b". Spans play no part in either
    // comparison.
    if (a.whole || b.whole)
        return a.joined() == b.joined();
    if (a.lines.size() != b.lines.size())
        return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i)
        if (a.lines[i].text != b.lines[i].text)
            return false;
    return true;
}

// The joined text, streamed: a whole text and the lines that join to it hash alike.
void FieldTraits<text::RawText>::hash(platform::memo::SipHasher& h, const text::RawText& t)
{
    // The length of the joined text, worked out without building it: one byte for each break
    // between lines plus the lines themselves. Lines "ab" and "c" give 1 + 3 = 4, the size of
    // "ab\nc". An empty list must not subtract, as the unsigned count would wrap.
    std::size_t size = t.lines.empty() ? 0 : t.lines.size() - 1;
    for (const text::RawLine& line : t.lines)
        size += line.text.view().size();
    h.write_u64(size);
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        if (i > 0)
            h.write_u8('\n');
        h.write(t.lines[i].text.view());
    }
}

void FieldTraits<text::RawText>::debug(std::string& out, const text::RawText& t)
{
    out += "Lines(" + repr_str(t.joined().view()) + ")";
}

} // namespace tessary::foundations
