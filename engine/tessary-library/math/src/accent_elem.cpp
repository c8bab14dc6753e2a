// accent_elem.cpp - the accent's table, the accent functions, and the functions symbol
// calls reach.
#include "tessary/math/accent_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_math_call.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/math/delimited.hpp"

#include <array>

namespace tessary::math {

namespace fnd = tessary::foundations;

// Defines the accent element's tables and a callable function for each named accent. The rows of
// accent_rows drive the functions: each row's index becomes a template argument, so the matching
// accent_call instance knows its character at compile time. math_symbol_function finds a function
// by name, and install_math_symbol_functions hands that lookup to the foundations library. The
// rest reads accent settings through the style chain and converts accents to and from values.
constexpr fnd::FieldTableOf<AccentElem::Fields> AccentElem::fields = fnd::field_table<AccentElem>();

namespace {

constexpr fnd::ElementTable accent_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<AccentElem>("accent", "Accent", "Attaches an accent to a base.");
    // Set on the local copy while the table is still being built, since the finished table is
    // const.
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

constinit const fnd::ElementTable AccentElem::table = accent_make_table();

layout::Rel get_accent_size(const fnd::Content& accent, const fnd::StyleChain& styles)
{
    return fnd::get_field<AccentElem, "size">(accent, styles);
}

bool get_accent_dotless(const fnd::Content& accent, const fnd::StyleChain& styles)
{
    return fnd::get_field<AccentElem, "dotless">(accent, styles);
}

namespace {

// --- the accent functions ---

struct AccentRow {
    std::string_view name;
    std::string_view title;
    char32_t accent;
};

// A row's position ties its name to its character, and lookup by name stops at the first match, so
// names must stay unique. The array size is written out: a new row needs a larger count, while a
// count that is too large would leave rows with empty names.
constexpr std::array<AccentRow, 19> accent_rows{{
    {"grave", "Grave", U'\u0300'},
    {"acute", "Acute", U'\u0301'},
    {"hat", "Hat", U'\u0302'},
    {"tilde", "Tilde", U'\u0303'},
    {"macron", "Macron", U'\u0304'},
    {"dash", "Dash", U'\u0305'},
    {"breve", "Breve", U'\u0306'},
    {"dot", "Dot", U'\u0307'},
    {"dot-double", "Dot Double", U'\u0308'},
    {"dot-triple", "Dot Triple", U'\u20db'},
    {"dot-quad", "Dot Quad", U'\u20dc'},
    {"circle", "Circle", U'\u030a'},
    {"acute-double", "Acute Double", U'\u030b'},
    {"caron", "Caron", U'\u030c'},
    {"arrow", "Arrow", U'\u20d7'},
    {"arrow-l", "Arrow L", U'\u20d6'},
    {"arrow-l-r", "Arrow L R", U'\u20e1'},
    {"harpoon", "Harpoon", U'\u20d1'},
    {"harpoon-lt", "Harpoon Lt", U'\u20d0'},
}};

// These names have to match the strings accent_call asks its arguments for.
const fnd::ParamSpec accent_params[] = {
    {"base", "The base to which the accent is applied.", &fnd::describe_of<fnd::Content>, nullptr, true, false, false,
     true},
    {"size", "The size of the accent, relative to the width of the base.", &fnd::describe_of<layout::Rel>, nullptr,
     false, true},
    {"dotless", "Whether to remove the dot on top of lowercase i and j when\nadding a top accent.",
     &fnd::describe_of<bool>, nullptr, false, true},
};

fnd::CastSpec accent_content_result() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }

template <std::size_t I>
diag::SourceResult<fnd::Value> accent_call(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Content base = TESSARY_TRY(args.expect<fnd::Content>("base"));
    std::optional<layout::Rel> size = TESSARY_TRY(args.named<layout::Rel>("size"));
    std::optional<bool> dotless = TESSARY_TRY(args.named<bool>("dotless"));
    // Comes after the three reads, so that only arguments none of them took are left to be judged.
    TESSARY_TRY(args.finish());
    // An omitted size or dotless is passed on as an empty optional rather than a default, which
    // leaves the choice to the lookup in get_accent_size and get_accent_dotless.
    return fnd::Value(fnd::content_new<AccentElem>({.base = std::move(base),
                                                    .accent = Accent{accent_rows[I].accent},
                                                    .size = size,
                                                    .dotless = dotless}));
}

constexpr std::string_view accent_fn_docs = "The accent function for callable symbol definitions.";

// Expands to one table per row, pairing the row's name and title with the accent_call of the same
// index. For index 2 that is "hat" with accent_call<2>, which builds an accent with U+0302.
template <std::size_t... I>
constexpr std::array<fnd::FuncTable, sizeof...(I)> make_accent_functions(std::index_sequence<I...>)
{
    return {fnd::FuncTable{accent_rows[I].name, accent_rows[I].title, accent_fn_docs, {}, accent_params,
                           &accent_content_result, &accent_call<I>}...};
}

const std::array<fnd::FuncTable, accent_rows.size()> accent_functions =
    make_accent_functions(std::make_index_sequence<accent_rows.size()>());

} // namespace

// Compares whole names, so "dot" doesn't match "dot-double". The result points into static storage
// and needs no release; an unknown name gives null, which callers must check for.
const fnd::FuncTable* math_symbol_function(std::string_view name) noexcept
{
    if (name == "floor")
        return &floor_function;
    if (name == "ceil")
        return &ceil_function;
    for (const fnd::FuncTable& f : accent_functions)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Until this has run, the lookup above isn't registered with the foundations library.
void install_math_symbol_functions() noexcept { fnd::provide_symbol_functions(&math_symbol_function); }

} // namespace tessary::math

namespace tessary::foundations {

bool Cast<math::Accent>::is(const Value& v) noexcept
{
    // Tests the kind alone. Whether the text comes down to one character is settled only by the
    // cast, so a value accepted here can still fail there.
    return v.is(ValueKind::Str) || v.is(ValueKind::Symbol) || v.is(ValueKind::None) || v.is(ValueKind::Content);
}

CastSpec Cast<math::Accent>::describe()
{
    // Lists the same two kinds as the error in cast_accent; keep them in step, so that
    // documentation and message agree.
    return cast_info_union({CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Content)});
}

// Gives the character back as text, a form the cast takes again.
Value FieldTraits<math::Accent>::to_value(math::Accent a) { return Value(Str(Symbol::from_char(a.character).get())); }

} // namespace tessary::foundations
