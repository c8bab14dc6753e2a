// element_symbol.cpp - the symbol element's table and entries.
#include "tessary/foundations/element_symbol.hpp"

#include "text_field_entries.hpp"

#include "tessary/foundations/args_access.hpp"

namespace tessary::foundations {

// Defines the symbol element, whose single field is its text. A constructor call reads `text`
// through Cast<SymbolText>, which reduces a string or a symbol to one string, and passes that on
// to content_symbol, the function that makes the element for C++ callers too.
constinit const FieldTableEntry SymbolElem::fields[] = {
    stored_field<SymbolElem, &SymbolElem::Fields::text>("text", "The symbol's value.",
                                                        FieldFlag::Positional | FieldFlag::Required),
};

namespace {

// The constructor's `text`: a string, or a symbol standing for its current text.
struct SymbolText {
    Str text;
};

} // namespace

// Has to stand before the first args.expect<SymbolText>, and outside the unnamed namespace,
// because a specialization belongs to the namespace of its primary template. That is why the
// unnamed namespace closes and opens again around it.
template <>
struct Cast<SymbolText> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Str) || v.is(ValueKind::Symbol); }
    [[nodiscard]] static diag::HintedResult<SymbolText> cast(Value v)
    {
        if (v.is(ValueKind::Symbol))
            return SymbolText{Str(v.as_symbol().get())};
        // Any value that is not a symbol is read as a string, which holds once `is` has returned
        // true.
        return SymbolText{v.as_str()};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

namespace {

diag::SourceResult<Content> element_symbol_construct(EngineContext&, Arguments& args)
{
    SymbolText text = TESSARY_TRY(args.expect<SymbolText>("text"));
    return content_symbol(std::move(text.text));
}

constexpr ElementTable element_symbol_make_table()
{
    ElementTable t = element_table<SymbolElem>("symbol", "Symbol", "A single character.", SymbolElem::fields);
    t.element_construct = &element_symbol_construct;
    t.element_capability = &detail::plain_text_source<SymbolElem>;
    t.element_repr = &detail::bracketed_text<SymbolElem>;
    return t;
}

} // namespace

constinit const ElementTable SymbolElem::table = element_symbol_make_table();

Content content_symbol(Str text) { return content_new<SymbolElem>({std::move(text)}); }

} // namespace tessary::foundations
