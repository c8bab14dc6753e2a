// symbol_construct.cpp - the `symbol` constructor: variants from arguments, checked.
#include "tessary/foundations/values/graphemes.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/symbol.hpp"

#include "tessary/syntax/lexer.hpp"

#include <algorithm>
#include <unordered_map>

namespace tessary::foundations {

namespace {

// The text of a string or a symbol, for the parts of a variant.
diag::HintedResult<std::string> variant_text(const Value& v)
{
    if (v.is(ValueKind::Str))
        return v.as_str().str();
    if (v.is(ValueKind::Symbol))
        return std::string(v.as_symbol().get());
    return std::unexpected(cast_info_error(CastSpec::of_kind(ValueKind::Str), v));
}

} // namespace

// One argument of the constructor: a string or symbol (a default variant), or an array
// of a modifiers text and a value.
template <>
struct Cast<OwnedSymbolVariant> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) || v.is(ValueKind::Symbol) || v.is(ValueKind::Array);
    }
    [[nodiscard]] static diag::HintedResult<OwnedSymbolVariant> cast(Value v)
    {
        if (!v.is(ValueKind::Array))
            return OwnedSymbolVariant{{}, TESSARY_TRY(variant_text(v))};
        auto items = v.as_array().items();
        if (items.size() != 2)
            return std::unexpected(diag::HintedString("variant array must contain exactly two entries"));
        std::string modifiers = TESSARY_TRY(variant_text(items[0]));
        std::string value = TESSARY_TRY(variant_text(items[1]));
        return OwnedSymbolVariant{std::move(modifiers), std::move(value)};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union({CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Array)});
    }
};

namespace {

diag::SourceDiagnostic hinted(syntax::Span span, std::string message, std::string_view hint)
{
    auto error = diag::diagnostic_error(span, Str(message));
    if (!hint.empty())
        error.hints.push_back(Str(hint));
    return error;
}

} // namespace

// Checks every variant and reports every fault, each at its variant.
diag::SourceResult<Symbol> symbol_construct(syntax::Span args_span, std::vector<SpannedVariant> variants)
{
    if (variants.empty())
        return std::unexpected(diag::error_at(args_span, Str("expected at least one variant")));
    diag::Diagnostics errors;
    // Sorted pieces joined with "." (pieces hold no dot) -> the first variant with that set.
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t index = 0; index < variants.size(); ++index) {
        const auto& [variant, span] = variants[index];
        if (!is_one_grapheme(variant.value))
            errors.push_back(hinted(span, "invalid variant value: " + repr_str(variant.value),
                                    "variant value must be exactly one grapheme cluster"));
        std::vector<std::string_view> pieces;
        if (!variant.modifiers.empty()) {
            pieces = modifier_pieces(variant.modifiers);
            auto bad = std::find_if(pieces.begin(), pieces.end(), [](std::string_view p) { return !syntax::is_valid_ident(p); });
            if (bad != pieces.end()) {
                errors.push_back(hinted(span, "invalid symbol modifier: " + repr_str(*bad), ""));
                continue;
            }
            std::sort(pieces.begin(), pieces.end());
            auto twin = std::adjacent_find(pieces.begin(), pieces.end());
            if (twin != pieces.end()) {
                errors.push_back(hinted(span, "duplicate modifier within variant: " + repr_str(*twin),
                                        "modifiers are not ordered, so each one may appear only once"));
                continue;
            }
        }
        std::string key;
        for (std::string_view p : pieces)
            key.append(p).push_back('.');
        auto [it, fresh] = seen.try_emplace(std::move(key), index);
        if (fresh)
            continue;
        const std::string& recorded = variants[it->second].variant.modifiers;
        if (variant.modifiers.empty())
            errors.push_back(hinted(span, "duplicate default variant", ""));
        else if (variant.modifiers == recorded)
            errors.push_back(hinted(span, "duplicate variant: " + repr_str(variant.modifiers), ""));
        else
            errors.push_back(hinted(span, "duplicate variant: " + repr_str(variant.modifiers),
                                    "variants with the same modifiers are identical, regardless of their order"));
    }
    if (!errors.empty())
        return std::unexpected(std::move(errors));
    std::vector<OwnedSymbolVariant> list;
    list.reserve(variants.size());
    for (auto& v : variants)
        list.push_back(std::move(v.variant));
    return Symbol::from_variants(std::move(list));
}

namespace {

diag::SourceResult<Value> symbol_construct_impl(EngineContext&, Arguments& args)
{
    // Every positional argument is cast, each failure at its own argument; the spans of
    // the good ones stay for the checks of construction.
    auto read = TESSARY_TRY(args.all<Spanned<OwnedSymbolVariant>>());
    std::vector<SpannedVariant> variants;
    variants.reserve(read.size());
    for (auto& [variant, span] : read)
        variants.push_back(SpannedVariant{std::move(variant), span});
    Symbol symbol = TESSARY_TRY(symbol_construct(args.span(), std::move(variants)));
    return Value(std::move(symbol));
}


constexpr ParamSpec symbol_construct_params[] = {
    {"variants", "The variants of the symbol.\n\nCan be a just a string consisting of a single character for the "
                 "modifierless variant or an array with two strings specifying the modifiers and the symbol. "
                 "Individual modifiers should be separated by dots. When displaying a symbol, Tessary selects the "
                 "first from the variants that have all attached modifiers and the minimum number of other "
                 "modifiers.",
     &describe_of<OwnedSymbolVariant>, nullptr, true, false, true, true, false}};

} // namespace

const FuncTable symbol_constructor{
    "symbol", "Construct",
    "Create a custom symbol with modifiers.\n\n```example\n#let envelope = symbol(\n  \"🖂\",\n  (\"stamped\", \"🖃\"),\n"
    "  (\"stamped.pen\", \"🖆\"),\n  (\"lightning\", \"🖄\"),\n  (\"fly\", \"🖅\"),\n)\n\n#envelope\n"
    "#envelope.stamped\n#envelope.stamped.pen\n#envelope.lightning\n#envelope.fly\n```",
    {}, symbol_construct_params, &describe_of<Symbol>, &symbol_construct_impl};

} // namespace tessary::foundations
