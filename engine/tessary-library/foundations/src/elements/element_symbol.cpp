// element_symbol.cpp - the symbol element's table and entries.
#include "tessary/foundations/elements/element_symbol.hpp"

#include "elements/text_field_entries.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::foundations {

namespace {

// The constructor's `text`: a string, or a symbol standing for its current text.
struct SymbolText {
    Str text;
};

} // namespace

// Declared ahead of read_text, which is the first to use it: specializing a template after it was
// instantiated implicitly is an error. It lets the constructor take two kinds of value while the
// element stores one.
template <>
struct Cast<SymbolText> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Str) || v.is(ValueKind::Symbol); }
    [[nodiscard]] static diag::HintedResult<SymbolText> cast(Value v)
    {
        // A symbol contributes the text it has at this moment; the element keeps that string and
        // no link to the symbol.
        if (v.is(ValueKind::Symbol))
            return SymbolText{Str(v.as_symbol().get())};
        return SymbolText{v.as_str()};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

namespace {

} // namespace

// Reads the `text` argument through the cast above, so a symbol is already turned into a string
// before it reaches the field. A missing or unsuitable argument returns its error from here.
diag::SourceResult<Str> SymbolElem::read_text(Arguments& args)
{
    SymbolText text = TESSARY_TRY(args.expect<SymbolText>("text"));
    return std::move(text.text);
}

constexpr FieldTableOf<SymbolElem::Fields> SymbolElem::fields = field_table<SymbolElem>();

namespace {

// Sets no construct entry, unlike tables that bring their own constructor function.
constexpr ElementTable element_symbol_make_table()
{
    ElementTable t = declared_element_table<SymbolElem>("symbol", "Symbol", "A single character.");
    t.element_capability = &detail::plain_text_source<SymbolElem>;
    t.element_repr = &detail::bracketed_text<SymbolElem>;
    return t;
}

} // namespace

constinit const ElementTable SymbolElem::table = element_symbol_make_table();

Content content_symbol(Str text) { return content_new<SymbolElem>({.text = std::move(text)}); }

} // namespace tessary::foundations
