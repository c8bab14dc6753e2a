// element_math_call.cpp - the function a called symbol runs, from the math library.
#include "tessary/foundations/elements/element_math_call.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <atomic>

namespace tessary::foundations {

namespace {

// Set once while the standard library is built, read by every evaluating thread.
std::atomic<SymbolFunctions> provided_symbol_functions{nullptr};

} // namespace

void provide_symbol_functions(SymbolFunctions functions) noexcept
{
    provided_symbol_functions.store(functions, std::memory_order_release);
}

diag::StrResult<Func> symbol_to_func(const Symbol& symbol)
{
    SymbolCallee callee = TESSARY_TRY(symbol_callee(symbol));
    const SymbolFunctions functions = provided_symbol_functions.load(std::memory_order_acquire);
    if (functions == nullptr)
        throw utils::InternalFault("symbol calls are used before the math library provides their functions");
    const FuncTable* function = functions(callee.function);
    if (function == nullptr)
        throw utils::InternalFault("a callable symbol names no function");
    return Func(*function);
}

} // namespace tessary::foundations
