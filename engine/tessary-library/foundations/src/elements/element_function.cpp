// element_function.cpp - element functions as values.
#include "tessary/foundations/elements/element_function.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/casts/cast.hpp"

namespace tessary::foundations {

// Resolves a value to the element it names, and supplies the entry for elements that refuse
// construction. A function, or a type with a constructor, is reduced to one Func, which is then
// asked for its element; other values give a cast mismatch.
diag::HintedResult<const ElementTable*> element_from_value(const Value& value)
{
    // A type stands for its constructor. (Symbols name no element.)
    const Func* func = nullptr;
    // Owns the Func made from a type. It is declared out here because `func` points into it until
    // the end of the function.
    std::optional<Func> constructor;
    if (value.is(ValueKind::Function)) {
        func = &value.as_func();
    } else if (value.is(ValueKind::Type) && value.as_type().table->constructor != nullptr) {
        constructor.emplace(*value.as_type().table->constructor);
        func = &*constructor;
    }
    if (func == nullptr)
        return std::unexpected(cast_mismatch<Func>(value));
    if (const ElementTable* element = func->element())
        return element;
    return std::unexpected(diag::HintedString(Str("expected element")));
}

// Fails without reading the arguments, and reports at the span of the whole argument list.
diag::SourceResult<Content> construct_refused(EngineContext&, Arguments& args)
{
    return std::unexpected(diag::error_at(args.span(), "cannot be constructed manually"));
}

} // namespace tessary::foundations
