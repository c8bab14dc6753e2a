// func_from_value.cpp - functions from functions, types and symbols.
#include "tessary/foundations/calls/func_from_value.hpp"

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_math_call.hpp"
#include "tessary/foundations/calls/small_routines.hpp"

namespace tessary::foundations {

// Turns values into functions or into a choice of content and function. Functions pass through
// unchanged, types give their constructor and symbols go through symbol_to_func, while any other
// kind ends in a cast error. The kinds accepted here are the ones func_from_value has a case for,
// so the two must change together, and a true answer still leaves the conversion free to fail.
bool is_func_like(const Value& value) noexcept
{
    return value.is(ValueKind::Function) || value.is(ValueKind::Type) || value.is(ValueKind::Symbol);
}

diag::HintedResult<Func> func_from_value(Value value)
{
    // Both lookups below report a plain string, which must be wrapped before it fits the hinted
    // result.
    auto hinted = [](diag::StrResult<Func> f) -> diag::HintedResult<Func> {
        if (!f)
            return std::unexpected(diag::HintedString(std::move(f).error()));
        return std::move(f).value();
    };
    switch (value.kind()) {
    case ValueKind::Function: return value.as_func();
    case ValueKind::Type: return hinted(type_constructor_of(value.as_type()));
    case ValueKind::Symbol: return hinted(symbol_to_func(value.as_symbol()));
    default: return std::unexpected(cast_mismatch<Func>(value));
    }
}

// A symbol counts as content here, although func_from_value would try it as a function.
diag::HintedResult<std::variant<Content, Func>> cast_content_or_function(Value value)
{
    using Either = std::variant<Content, Func>;
    switch (value.kind()) {
    case ValueKind::None:
    case ValueKind::Symbol:
    case ValueKind::Str:
    case ValueKind::Content: return Either(TESSARY_TRY(Cast<Content>::cast(std::move(value))));
    case ValueKind::Function:
    case ValueKind::Type: return Either(TESSARY_TRY(func_from_value(std::move(value))));
    default:
        // The value is still whole at this point, since only the cases above move from it.
        return std::unexpected(cast_info_error(
            CastSpec::any_of({CastSpec::of_kind(ValueKind::Content), CastSpec::of_kind(ValueKind::Function)}), value));
    }
}

} // namespace tessary::foundations
