// element_math_call.cpp - math.accent, math.lr, the accent functions, floor and ceil.
#include "tessary/foundations/element_math_call.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_sequence.hpp"
#include "tessary/foundations/element_symbol.hpp"

#include <array>

namespace tessary::foundations {

namespace {

// Maps a callable symbol to the function it runs. symbol_to_func gets a callee name from
// symbol_callee and looks it up, first against floor and ceil, then among the accent functions. An
// accent function builds an AccentElem from its base and the accent of its row, while floor and
// ceil enclose their body in two delimiter symbols and wrap the result in an LrElem. These
// functions take their arguments first and call finish before they build any content. Sizes left
// unset fall back to the full ratio of 1.0 given here.
layout::Rel full_size() { return layout::Rel{layout::Ratio{1.0}, {}}; }
bool dotless_by_default() { return true; }

} // namespace

// accent_call fills Fields by position, so the order base, accent, size, dotless has to stay in
// step with it. The two settable fields name a function for their default, which applies when the
// field holds no value.
constexpr FieldTableEntry AccentElem::fields[] = {
    stored_field<AccentElem, &AccentElem::Fields::base>("base", "The base to which the accent is applied.",
                                                        FieldFlag::Positional | FieldFlag::Required),
    stored_field<AccentElem, &AccentElem::Fields::accent>("accent", "The accent to apply to the base.",
                                                          FieldFlag::Positional | FieldFlag::Required),
    settable_field<AccentElem, &AccentElem::Fields::size, "size", &full_size>(
        "The size of the accent, relative to the width of the base."),
    settable_field<AccentElem, &AccentElem::Fields::dotless, "dotless", &dotless_by_default>(
        "Whether to remove the dot on top of lowercase i and j when adding a top accent."),
};

constexpr FieldTableEntry LrElem::fields[] = {
    stored_field<LrElem, &LrElem::Fields::body>("body", "The delimited content, including the delimiters.",
                                                FieldFlag::Positional | FieldFlag::Required),
    settable_field<LrElem, &LrElem::Fields::size, "size", &full_size>(
        "The size of the brackets, relative to the height of the wrapped content."),
};

namespace {

// Math elements are made by the math functions and by symbol calls, not constructed
// from these tables by name yet: the math module binds their functions.
constexpr ElementTable make_accent_table()
{
    ElementTable t = element_table<AccentElem>("accent", "Accent", "Attaches an accent to a base.", AccentElem::fields);
    // Accents answer the MathOnly marker; the lr table below sets no capability entry of its own.
    t.element_capability = &element_entries::only_marker<MathOnly>;
    return t;
}
constexpr ElementTable make_lr_table()
{
    return element_table<LrElem>("lr", "Left/Right", "Scales delimiters.", LrElem::fields);
}

} // namespace

// constinit makes the compiler reject a table that would need code at startup, so other static
// objects can use it whatever the initialization order.
constinit const ElementTable AccentElem::table = make_accent_table();
constinit const ElementTable LrElem::table = make_lr_table();

namespace {

// --- the accent functions ---

struct AccentRow {
    std::string_view name;
    std::string_view title;
    std::string_view accent;
};

// A row's index is the template argument of accent_call, which ties a name to its accent: index 2
// is "hat", so accent_call<2> applies U+0302. The count has to match the rows. Too small fails to
// compile, but too large would leave trailing rows with empty names that still become functions.
constexpr std::array<AccentRow, 19> accent_rows{{
    {"grave", "Grave", "\u0300"},
    {"acute", "Acute", "\u0301"},
    {"hat", "Hat", "\u0302"},
    {"tilde", "Tilde", "\u0303"},
    {"macron", "Macron", "\u0304"},
    {"dash", "Dash", "\u0305"},
    {"breve", "Breve", "\u0306"},
    {"dot", "Dot", "\u0307"},
    {"dot-double", "Dot Double", "\u0308"},
    {"dot-triple", "Dot Triple", "\u20db"},
    {"dot-quad", "Dot Quad", "\u20dc"},
    {"circle", "Circle", "\u030a"},
    {"acute-double", "Acute Double", "\u030b"},
    {"caron", "Caron", "\u030c"},
    {"arrow", "Arrow", "\u20d7"},
    {"arrow-l", "Arrow L", "\u20d6"},
    {"arrow-l-r", "Arrow L R", "\u20e1"},
    {"harpoon", "Harpoon", "\u20d1"},
    {"harpoon-lt", "Harpoon Lt", "\u20d0"},
}};

// The names have to match those accent_call asks for. The accent itself is no parameter, since the
// row supplies it.
const ParamSpec accent_params[] = {
    {"base", "The base to which the accent is applied.", &describe_of<Content>, nullptr, true, false, false, true},
    {"size", "The size of the accent, relative to the width of the base.", &describe_of<layout::Rel>, nullptr,
     false, true},
    {"dotless", "Whether to remove the dot on top of lowercase i and j when\nadding a top accent.",
     &describe_of<bool>, nullptr, false, true},
};

CastSpec content_result() { return CastSpec::of_kind(ValueKind::Content); }

// The function table holds a plain function address, which has no room for a row, so each row gets
// its own instantiation.
template <std::size_t I>
diag::SourceResult<Value> accent_call(EngineContext&, Arguments& args)
{
    Content base = TESSARY_TRY(args.expect<Content>("base"));
    // An omitted size or dotless travels on as an empty optional; the default is not filled in
    // here, so the element can still tell unset from set.
    std::optional<layout::Rel> size = TESSARY_TRY(args.named<layout::Rel>("size"));
    std::optional<bool> dotless = TESSARY_TRY(args.named<bool>("dotless"));
    // Comes after the last parameter is taken, so what remains in args at this point is what the
    // function does not know.
    TESSARY_TRY(args.finish());
    return Value(content_new<AccentElem>({std::move(base), Str(accent_rows[I].accent), size, dotless}));
}

constexpr std::string_view accent_docs = "The accent function for callable symbol definitions.";

template <std::size_t... I>
constexpr std::array<FuncTable, sizeof...(I)> make_accent_functions(std::index_sequence<I...>)
{
    return {FuncTable{accent_rows[I].name, accent_rows[I].title, accent_docs, {}, accent_params, &content_result,
                      &accent_call<I>}...};
}

// Sized from accent_rows, so a new row there becomes a function without a change here.
const std::array<FuncTable, accent_rows.size()> accent_functions =
    make_accent_functions(std::make_index_sequence<accent_rows.size()>());

// --- floor and ceil ---

struct Delimiters {
    std::string_view open;
    std::string_view close;
};

// Both pairs serve as reference template arguments of delimited_call, which requires objects with
// static storage; a local variable would not compile.
constexpr Delimiters floor_delimiters{"\u230a", "\u230b"};
constexpr Delimiters ceil_delimiters{"\u2308", "\u2309"};

template <const Delimiters& D>
diag::SourceResult<Value> delimited_call(EngineContext&, Arguments& args)
{
    std::optional<layout::Rel> size = TESSARY_TRY(args.named<layout::Rel>("size"));
    Content body = TESSARY_TRY(args.expect<Content>("body"));
    TESSARY_TRY(args.finish());
    // Read before the body is moved into the sequence, then put on the finished element, so the
    // result points at the source of the body.
    syntax::Span span = body.span();
    // The delimiters become part of the body: the ceil of x holds U+2308, x, U+2309 as one
    // sequence, because LrElem has no separate field for them.
    Content joined = content_sequence({content_symbol(Str(D.open)), std::move(body), content_symbol(Str(D.close))});
    return Value(content_new<LrElem>({std::move(joined), size}).spanned(span));
}


const ParamSpec floor_params[] = {
    {"size", "The size of the brackets, relative to the height of the wrapped content.", &describe_of<layout::Rel>,
     nullptr, false, true},
    {"body", "The expression to floor.", &describe_of<Content>, nullptr, true, false, false, true},
};
const ParamSpec ceil_params[] = {
    {"size", "The size of the brackets, relative to the height of the wrapped content.", &describe_of<layout::Rel>,
     nullptr, false, true},
    {"body", "The expression to ceil.", &describe_of<Content>, nullptr, true, false, false, true},
};

const FuncTable floor_function{"floor", "Floor", "Floors an expression.", {}, floor_params, &content_result,
                               &delimited_call<floor_delimiters>};
const FuncTable ceil_function{"ceil", "Ceil", "Ceils an expression.", {}, ceil_params, &content_result,
                              &delimited_call<ceil_delimiters>};

} // namespace

// An error from symbol_callee is returned to the caller unchanged.
diag::StrResult<Func> symbol_to_func(const Symbol& symbol)
{
    SymbolCallee callee = TESSARY_TRY(symbol_callee(symbol));
    if (callee.function == "floor")
        return Func(floor_function);
    if (callee.function == "ceil")
        return Func(ceil_function);
    // The names in the rows are distinct, so at most one entry matches and the order of the search
    // does not matter.
    for (const FuncTable& f : accent_functions)
        if (f.name == callee.function)
            return Func(f);
    // Reached when symbol_callee yields a name that has no entry above. That is a mismatch between
    // two internal tables and no mistake in a document, hence a throw and not an error result.
    throw utils::InternalFault("a callable symbol names no function");
}

} // namespace tessary::foundations
