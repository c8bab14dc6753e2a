// attach_elem.cpp - the tables, constructors and set entries of attach and primes.
#include "tessary/math/attach_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"
#include "tessary/diag/diagnostic.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

// Describes the attach, primes, scripts and limits elements to the element system, and builds
// attach and primes content for other code. The attach element has a field table written out by
// hand plus its own constructor and set entry, while the other three derive their tables from
// their declared fields. The element tables near the end tie these parts together, and
// get_attachments reads the six places back through the same table, by name and with the style
// chain. A place name such as "tl" must therefore be spelled alike in the field table, the
// constructor, the set entry and the getter.
template <auto Member, fnd::FieldName Name>
constexpr fnd::FieldTableEntry place(std::string_view docs)
{
    return fnd::fallback_field<AttachElem, Member, Name, &fnd::fallback_none>(docs);
}

// The position of an entry is its field id: attach_place indexes this array with the id that
// AttachElem::table returns for a name. The six places end in fallback_none, so a place set
// neither on the element nor in the styles reads as a none value and not as an error.
constexpr fnd::FieldTableEntry AttachElem::fields[] = {
    fnd::stored_field<AttachElem, &Fields::base>("base", "The base to which things are attached.",
                                                 fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    place<&Fields::t, "t">("The top attachment, smartly positioned at top-right or above the base."),
    place<&Fields::b, "b">("The bottom attachment, smartly positioned at the bottom-right or below the base."),
    place<&Fields::tl, "tl">("The top-left attachment (before the base)."),
    place<&Fields::bl, "bl">("The bottom-left attachment (before base)."),
    place<&Fields::tr, "tr">("The top-right attachment (after the base)."),
    place<&Fields::br, "br">("The bottom-right attachment (after the base)."),
};

constexpr fnd::FieldTableOf<PrimesElem::Fields> PrimesElem::fields = fnd::field_table<PrimesElem>();
constexpr fnd::FieldTableOf<ScriptsElem::Fields> ScriptsElem::fields = fnd::field_table<ScriptsElem>();
constexpr fnd::FieldTableOf<LimitsElem::Fields> LimitsElem::fields = fnd::field_table<LimitsElem>();

// Accepts counts from 0 to max_prime_count, both ends included. The count is read together with
// its span so that a refused value, such as -1, is reported at the argument itself.
diag::SourceResult<std::int64_t> PrimesElem::read_count(fnd::Arguments& args)
{
    auto count = TESSARY_TRY(args.expect<fnd::Spanned<std::int64_t>>("count"));
    if (count.value < 0)
        return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(count.span, "number must be at least zero")));
    if (count.value > max_prime_count)
        return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(count.span, "number too large")));
    return count.value;
}

namespace {

// The six places, read by name in field order.
template <fnd::FieldName... Names>
diag::SourceResult<std::array<fnd::Settable<fnd::Content>, sizeof...(Names)>> read_places(fnd::Arguments& args)
{
    // Slot k holds the place named by the k-th template argument, so for construct_attach "tl",
    // the third name, lands in out[2]. An error in one place returns at once and drops those
    // already read.
    std::array<fnd::Settable<fnd::Content>, sizeof...(Names)> out;
    std::size_t i = 0;
    for (std::string_view name : {Names.view()...})
        out[i++] = TESSARY_TRY(args.named<fnd::Content>(name));
    return out;
}

// Each place is handed on in its Settable form and not as plain content, so one that was left out
// stays unset and can still get its value from the styles in attach_place.
diag::SourceResult<fnd::Content> construct_attach(fnd::EngineContext&, fnd::Arguments& args)
{
    auto base = TESSARY_TRY(args.expect<fnd::Content>("base"));
    // The bindings must repeat the order of the names. All six have the same type, so a swapped
    // pair would compile and put content in the wrong place.
    auto [t, b, tl, bl, tr, br] = TESSARY_TRY((read_places<"t", "b", "tl", "bl", "tr", "br">(args)));
    return fnd::content_new<AttachElem>({.base = std::move(base),
                                         .t = std::move(t),
                                         .b = std::move(b),
                                         .tl = std::move(tl),
                                         .bl = std::move(bl),
                                         .tr = std::move(tr),
                                         .br = std::move(br)});
}

// A set rule can give defaults for the six places only; base is not read here and has to come from
// each call.
diag::SourceResult<fnd::Styles> set_attach(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    // The extra parentheses keep the commas of the template argument list from splitting the
    // macro's argument.
    TESSARY_TRY((fnd::set_named_field<AttachElem, fnd::Content, "t">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<AttachElem, fnd::Content, "b">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<AttachElem, fnd::Content, "tl">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<AttachElem, fnd::Content, "bl">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<AttachElem, fnd::Content, "tr">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<AttachElem, fnd::Content, "br">(args, styles)));
    return styles;
}

// Unlike the three tables below, this one names its construct and set entries itself, because
// AttachElem's fields are not described by declared_element_table.
constexpr fnd::ElementTable make_attach_table()
{
    fnd::ElementTable t = fnd::element_table<AttachElem>("attach", "Attach",
                                                         "A base with optional attachments.", AttachElem::fields);
    t.element_construct = &construct_attach;
    t.element_set = &set_attach;
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

constexpr fnd::ElementTable make_primes_table()
{
    fnd::ElementTable t = fnd::declared_element_table<PrimesElem>(
        "primes", "Primes", "Grouped primes.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

constexpr fnd::ElementTable make_scripts_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ScriptsElem>("scripts", "Scripts", "Forces script attachments.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

constexpr fnd::ElementTable make_limits_table()
{
    fnd::ElementTable t = fnd::declared_element_table<LimitsElem>("limits", "Limits", "Forces limit attachments.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

// Resolves one place in three steps: name to field id, id to table entry, entry to the value from
// the element or the styles. Both lookups are dereferenced without a test, so name has to be a
// field of attach; the none fallback of the places supplies a value when nothing is set.
std::optional<fnd::Content> attach_place(const fnd::Content& attach, const fnd::StyleChain& styles, std::string_view name)
{
    const fnd::Value value = *AttachElem::fields[*AttachElem::table.element_field_id(name)].field_get_or_style(attach, styles);
    if (value.is(fnd::ValueKind::None))
        return std::nullopt;
    return value.as_content();
}

} // namespace

// With constinit the tables are filled at compile time, so code that runs during static
// initialisation elsewhere already sees them complete.
constinit const fnd::ElementTable AttachElem::table = make_attach_table();
constinit const fnd::ElementTable PrimesElem::table = make_primes_table();
constinit const fnd::ElementTable ScriptsElem::table = make_scripts_table();
constinit const fnd::ElementTable LimitsElem::table = make_limits_table();

// Takes over t, b and tr only; tl, bl and br are left out of the initialiser and keep their
// default state.
fnd::Content content_attach(fnd::Content base, MarkupAttachments attachments)
{
    return fnd::content_new<AttachElem>({.base = std::move(base),
                                         .t = std::move(attachments.t),
                                         .b = std::move(attachments.b),
                                         .tr = std::move(attachments.tr)});
}

// The range check of read_count is not applied on this path, so the caller answers for the count.
fnd::Content content_primes(std::int64_t count) { return fnd::content_new<PrimesElem>({.count = count}); }

// The initialiser is positional, so the calls must follow the member order of Attachments.
Attachments get_attachments(const fnd::Content& attach, const fnd::StyleChain& styles)
{
    return Attachments{attach_place(attach, styles, "t"),  attach_place(attach, styles, "b"),
                       attach_place(attach, styles, "tl"), attach_place(attach, styles, "bl"),
                       attach_place(attach, styles, "tr"), attach_place(attach, styles, "br")};
}

bool get_limits_inline(const fnd::Content& limits, const fnd::StyleChain& styles)
{
    return fnd::get_field<LimitsElem, "inline">(limits, styles);
}

} // namespace tessary::math
