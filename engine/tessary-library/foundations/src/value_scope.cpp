// value_scope.cpp - scopes of modules, types and functions.
#include "tessary/foundations/value_scope.hpp"

namespace tessary::foundations {

const Scope* value_scope(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::Type: {
        const TypeTable& table = *value.as_type().table;
        return table.scope ? &table.scope() : &empty_scope();
    }
    case ValueKind::Function: {
        if (const FuncTable* native = value.as_func().unapplied().native())
            return native->scope ? &native->scope() : &empty_scope();
        // FIXME(elements): an element function answers its element's scope once element
        // tables carry one; closures and plugins have none.
        return nullptr;
    }
    case ValueKind::Module: return &value.as_module().scope();
    default: return nullptr;
    }
}

} // namespace tessary::foundations
