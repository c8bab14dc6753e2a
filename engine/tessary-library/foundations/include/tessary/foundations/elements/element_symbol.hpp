// element_symbol.hpp - the symbol element: one character of markup that came from a
// symbol value, holding the symbol's current text.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/symbol.hpp"

namespace tessary::foundations {

struct SymbolElem {
    // The text: a string, or a symbol standing for its current text.
    static diag::SourceResult<Str> read_text(Arguments& args);
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Str text;
        static constexpr auto members =
            std::tuple{field<&Fields::text, "text", &read_text>("The symbol's value.", FieldFlag::Positional | FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "SymbolElem";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

// A symbol element holding `text`.
[[nodiscard]] Content content_symbol(Str text);

// Walks the variants of a symbol in their stored order, each as borrowed texts (its
// modifiers, its text, an optional deprecation message): a single text is one variant
// with no modifiers. Nothing is copied or allocated on the way.
template <typename Visit>
void symbol_variants(const Symbol& symbol, Visit&& visit)
{
    if (symbol.is_single()) {
        visit(SymbolVariant{{}, symbol.get(), std::nullopt});
        return;
    }
    for (const SymbolVariant& variant : symbol.variants())
        visit(variant);
}

} // namespace tessary::foundations
