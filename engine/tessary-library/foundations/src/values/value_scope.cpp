// value_scope.cpp - scopes of modules, types and functions.
#include "tessary/foundations/values/value_scope.hpp"

namespace tessary::foundations {

const Scope* value_scope(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::Type: {
        const TypeTable& table = *value.as_type().table;
        return table.scope ? &table.scope() : &empty_scope();
    }
    case ValueKind::Function: {
        // Native functions without definitions answer the empty scope; closures and
        // plugins have none.
        const Func& func = value.as_func();
        if (const Scope* scope = func.scope())
            return scope;
        return func.unapplied().native() ? &empty_scope() : nullptr;
    }
    case ValueKind::Module: return &value.as_module().scope();
    default: return nullptr;
    }
}

} // namespace tessary::foundations
