// outline_elem.cpp - the tables of the outline, its entries and their prefix records;
// the outline's styles, title and entries.
#include "tessary/model/outline_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_function.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func_type.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/outline_entries.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/nesting_level.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/text/translations.hpp"

#include "outline_scope.hpp"

namespace tessary::foundations {

// The indent is either a relative length or a function, and each becomes the plain value of its
// kind. A third alternative would reach the std::get below and throw.
Value FieldTraits<model::OutlineIndent>::to_value(const model::OutlineIndent& i)
{
    if (const auto* rel = std::get_if<layout::Rel>(&i))
        return Value(*rel);
    return Value(std::get<Func>(i));
}

bool FieldTraits<model::OutlineIndent>::equal(const model::OutlineIndent& a, const model::OutlineIndent& b)
{
    // Values of different kinds are unequal. Checking this first also means that the std::get
    // calls on b below ask for the alternative that b holds.
    if (a.index() != b.index())
        return false;
    if (const auto* rel = std::get_if<layout::Rel>(&a))
        return *rel == std::get<layout::Rel>(b);
    return FieldTraits<Func>::equal(std::get<Func>(a), std::get<Func>(b));
}

void FieldTraits<model::OutlineIndent>::hash(platform::memo::SipHasher& h, const model::OutlineIndent& i)
{
    // The alternative's index goes in first, so a length and a function that would feed the same
    // bytes still hash differently. This matches equal, which compares the index before the value.
    h.write_u8(static_cast<std::uint8_t>(i.index()));
    if (const auto* rel = std::get_if<layout::Rel>(&i))
        FieldTraits<layout::Rel>::hash(h, *rel);
    else
        FieldTraits<Func>::hash(h, std::get<Func>(i));
}

void FieldTraits<model::OutlineIndent>::debug(std::string& out, const model::OutlineIndent& i)
{
    if (const auto* rel = std::get_if<layout::Rel>(&i)) {
        out += "Rel(";
        FieldTraits<layout::Rel>::debug(out, *rel);
    } else {
        out += "Func(";
        FieldTraits<Func>::debug(out, std::get<Func>(i));
    }
    // Closes the bracket opened in either branch.
    out += ')';
}

// The kinds listed here must match the alternatives that to_value can return, a relative length or
// a function.
CastSpec FieldTraits<model::OutlineIndent>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Relative), CastSpec::of_kind(ValueKind::Function));
}

Value FieldTraits<LocatableSelector>::to_value(const LocatableSelector& s) { return selector_value(s.selector); }

Value FieldTraits<Location>::to_value(const Location& l) { return location_value(l); }

void FieldTraits<Location>::debug(std::string& out, const Location& l) { out += location_debug(l); }

CastSpec FieldTraits<Location>::describe() { return CastSpec::of_kind(ValueKind::Dyn); }

} // namespace tessary::foundations

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

namespace {

// A dot repeated with a little room between the dots.

} // namespace

constexpr fnd::FieldTableOf<OutlineElem::Fields> OutlineElem::fields = fnd::field_table<OutlineElem>();

// The title has three states: auto, as here, gives the translated word; none gives no title;
// content is used as given. outline_title tells them apart.
fnd::Smart<fnd::ContentOrNone> OutlineElem::title_default() { return {}; }
fnd::LocatableSelector OutlineElem::target_default() { return {fnd::Selector::elem(HeadingElem::table)}; }
// No value means no limit on the level of the entries; see outline_entries.
std::optional<std::int64_t> OutlineElem::outline_depth_default() { return std::nullopt; }
fnd::Smart<OutlineIndent> OutlineElem::indent_default() { return {}; }


constexpr fnd::FieldTableOf<OutlineEntryElem::Fields> OutlineEntryElem::fields = fnd::field_table<OutlineEntryElem>();

// The gap is relative to the text size: 1.5pt between the dots in 10pt text.
fnd::ContentOrNone OutlineEntryElem::fill_default() {
    return fnd::ContentOrNone{fnd::content_new<layout::RepeatElem>(
        {.body = fnd::content_text(fnd::Str(".")), .gap = layout::Length{layout::AbsLength(), layout::Em(0.15)}})};
}


constexpr fnd::FieldTableOf<PrefixInfoElem::Fields> PrefixInfoElem::fields = fnd::field_table<PrefixInfoElem>();

// The nested optional keeps three cases apart. No argument leaves the outer one empty; `depth:
// none` fills the outer one with an empty inner one, which states that there is no limit; `depth:
// 2` gives 2. Flattening them would make an explicit none look like a missing argument.
diag::SourceResult<std::optional<std::optional<std::int64_t>>> OutlineElem::read_depth(fnd::Arguments& args)
{
    auto depth = TESSARY_TRY(args.named<std::optional<fnd::PositiveCount>>("depth"));
    if (!depth)
        return std::nullopt;
    return *depth ? std::optional<std::int64_t>(static_cast<std::int64_t>((*depth)->value)) : std::nullopt;
}

diag::SourceResult<std::int64_t> OutlineEntryElem::read_level(fnd::Arguments& args)
{
    // The level is required, so a missing argument is an error here, as is a value that the
    // NestingLevel cast refuses.
    const NestingLevel level = TESSARY_TRY(args.expect<NestingLevel>("level"));
    return level.value;
}

namespace {

// --- outline ---

// A property of an element whose fields are defined elsewhere, by field name.
template <typename T>
void set_named(fnd::Styles& styles, const fnd::ElementTable& element, std::string_view field, T value)
{
    // The lookup result is dereferenced without a test, so the name must be one of the element's
    // fields. The type of the value is not checked against the field here either, which is why
    // callers pass the field's exact type, such as a Smart spacing for "above".
    styles.push(fnd::StyleProperty::make(element, *element.element_field_id(field), std::move(value)));
}

// Headings inside the outline (its title) are neither listed nor numbered; the entries
// sit one leading apart and find their outline.
fnd::Styles outline_default_styles(const fnd::Content& outline, const fnd::StyleChain& styles)
{
    fnd::Styles out;
    set_named(out, HeadingElem::table, "outlined", false);
    set_named(out, HeadingElem::table, "numbering", NumberingSetting{});
    out.push(fnd::StyleProperty::make(ParElem::table, ParElem::justify_field, false));
    // The leading is read from the styles at the outline and stored as a fixed property, so a
    // leading set further in does not change the gap between entries.
    const layout::Spacing leading{layout::Rel{layout::Ratio{}, get_par_leading(styles)}};
    set_named(out, layout::BlockElem::table, "above", fnd::Smart<layout::Spacing>(leading));
    // The whole outline is stored as the property's value, so an entry can reach the outline's
    // fields, such as its indent, through the style chain.
    out.push(fnd::StyleProperty::make(OutlineEntryElem::table, OutlineEntryElem::enclosing_outline_field, outline));
    return out;
}

// The pointer returned has no type, so each id must be paired with the right object: the marker
// for the two plain capabilities, the style function for DefaultStyles. Both objects are static
// and outlive the call.
const void* outline_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::DefaultStylesOps styles{&outline_default_styles};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::DefaultStyles::id)
        return &styles;
    return nullptr;
}

fnd::Str outline_local_name(std::string_view lang, std::optional<std::string_view> region)
{
    // A language code that is not recognised falls back to English. A region that is missing or
    // not recognised is dropped, and the lookup goes by language alone.
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("outline", language, area));
}

fnd::Scope outline_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    // The entry element is bound only in this scope, so users write `outline.entry`.
    scope.define(fnd::Str("entry"), fnd::Value(fnd::Func(OutlineEntryElem::table)));
    return scope;
}

constexpr std::string_view outline_keywords[] = {"Table of Contents", "toc"};

constexpr fnd::ElementTable make_outline_table()
{
    fnd::ElementTable t = fnd::declared_element_table<OutlineElem>(
        "outline", "Outline", "A table of contents, figures, or other elements.");
    t.keywords = outline_keywords;
    t.element_local_name = &outline_local_name;
    t.element_scope = &outline_scope;
    t.element_capability = &outline_capabilities;
    return t;
}

// --- outline.entry ---

const void* entry_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    return nullptr;
}

constexpr fnd::ElementTable make_entry_table()
{
    fnd::ElementTable t = fnd::declared_element_table<OutlineEntryElem>(
        "entry", "Outline Entry", "One entry of an outline.");
    // Unlike the outline's scope, this one is built by a function from outline_scope.hpp.
    t.element_scope = &outline_entry_scope;
    t.element_capability = &entry_capabilities;
    return t;
}

// --- prefix-info ---

// Located, so that the next pass finds it, but never named by a user's selector.
const void* prefix_info_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    if (id == fnd::Locatable::id || id == fnd::QueryHidden::id)
        return &marker;
    return nullptr;
}

// The element takes a constructor of its own so that the one which would read its fields from
// arguments is replaced by a refusal. The records are made by the program and not by users.
constexpr fnd::ElementTable make_prefix_info_table()
{
    fnd::ElementTable t = fnd::declared_element_table<PrefixInfoElem, fnd::Constructor::Own>(
        "prefix-info", "Prefix Info", "The measured prefix of an outline entry.");
    t.element_construct = &fnd::construct_refused;
    t.element_capability = &prefix_info_capabilities;
    return t;
}

} // namespace

// The tables are built at compile time, and constinit makes the build fail if that is not
// possible. Their addresses can therefore be used during the start of other units, whatever the
// order.
constinit const fnd::ElementTable OutlineElem::table = make_outline_table();
constinit const fnd::ElementTable OutlineEntryElem::table = make_entry_table();
constinit const fnd::ElementTable PrefixInfoElem::table = make_prefix_info_table();

// --- the outline's title and entries ---

std::optional<fnd::Content> outline_title(const fnd::Content& outline, const fnd::StyleChain& styles)
{
    const fnd::Smart<fnd::ContentOrNone>& title = fnd::get_field_ref<OutlineElem, "title">(outline, styles);
    // custom is asked for only when the title is not auto. An empty content inside it means
    // `title: none`, and the outline then has no heading.
    if (!title.is_auto() && !title.custom().content)
        return std::nullopt;
    fnd::Content body = title.is_auto() ? fnd::content_text(fnd::Str(text::local_name_lookup(
                                              "outline", text::get_text_lang(styles), text::get_text_region(styles))))
                                        : *title.custom().content;
    // A translated title has no place in the source, so it takes the outline's. A title written by
    // the user keeps its own span, and messages about it point to where it was written.
    if (body.span().is_detached())
        body.set_span(outline.span());
    // The title is an ordinary heading of level 1. The outline's default styles are what keep it
    // out of the list and without a number.
    fnd::Content heading = content_heading(1, std::move(body));
    if (heading.span().is_detached())
        heading.set_span(outline.span());
    return heading;
}

// Finds the listed elements through the introspector and wraps each in an entry, in the order the
// query returns them. The result is empty when nothing matches.
diag::SourceResult<std::vector<fnd::Content>> outline_entries(const fnd::Content& outline, fnd::EngineContext& engine,
                                                              const fnd::StyleChain& styles)
{
    const fnd::LocatableSelector& target = fnd::get_field_ref<OutlineElem, "target">(outline, styles);
    const std::optional<std::int64_t>& depth = fnd::get_field_ref<OutlineElem, "depth">(outline, styles);
    // A depth of 2 becomes a limit of 2, and no depth passes no limit. The conversion to an
    // unsigned type relies on the depth being positive, which read_depth ensures through
    // PositiveCount.
    const std::optional<std::size_t> limit =
        depth ? std::optional<std::size_t>(static_cast<std::size_t>(*depth)) : std::nullopt;
    const intro::OutlineEntryQuery query =
        intro::outline_entries_query(target.selector, limit, outline.span(), intro::introspector_of(engine));
    const std::vector<intro::OutlineEntry> listed = TESSARY_TRY(intro::outline_entries_collect(query));
    std::vector<fnd::Content> entries;
    entries.reserve(listed.size());
    for (const intro::OutlineEntry& e : listed) {
        fnd::Content entry = outline_entry_new(static_cast<std::int64_t>(e.level), e.element);
        // The entries are not written in the source, so messages about them point to the outline.
        entry.set_span(outline.span());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The result is the title, if there is one, followed by the marked body. With no entries the
// marker is still there, round an empty sequence. If collecting the entries fails, the title is
// dropped along with the rest.
diag::SourceResult<fnd::Content> show_outline(const fnd::Content& outline, fnd::EngineContext& engine,
                                              const fnd::StyleChain& styles)
{
    std::vector<fnd::Content> items;
    if (auto title = outline_title(outline, styles))
        items.push_back(std::move(*title));
    // The entries under one marker, which tagged exports make the contents' structure of.
    std::vector<fnd::Content> entries = TESSARY_TRY(outline_entries(outline, engine, styles));
    items.push_back(fnd::mark_outline_body(fnd::content_sequence(std::move(entries))));
    return fnd::content_sequence(std::move(items));
}

// Returns a reference and makes no copy, so it should not be kept longer than the entry and the
// styles it was looked up in. get_outline_indent works the same way.
const fnd::ContentOrNone& get_outline_entry_fill(const fnd::Content& entry, const fnd::StyleChain& styles)
{
    return fnd::get_field_ref<OutlineEntryElem, "fill">(entry, styles);
}

const fnd::Smart<OutlineIndent>& get_outline_indent(const fnd::Content& outline, const fnd::StyleChain& styles)
{
    return fnd::get_field_ref<OutlineElem, "indent">(outline, styles);
}

// The fill is left unset, so a set rule on the entry or the default row of dots decides it when
// the entry is shown.
fnd::Content outline_entry_new(std::int64_t level, fnd::Content element)
{
    return fnd::content_new<OutlineEntryElem>({.level = level, .element = std::move(element)});
}

} // namespace tessary::model
