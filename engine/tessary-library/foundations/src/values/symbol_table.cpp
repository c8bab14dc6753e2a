// symbol_table.cpp - binding static symbol tables into scopes.
#include "tessary/foundations/values/symbol_table.hpp"

#include "tessary/foundations/calls/module.hpp"

namespace tessary::foundations {

std::span<const SymbolTableEntry> symbol_module_table(std::string_view name) noexcept
{
    for (const SymbolTableEntry& entry : symbol_root_table())
        if (entry.name == name)
            return entry.module_table();
    return {};
}

void symbols_to_scope(Scope& scope, std::span<const SymbolTableEntry> table)
{
    for (const SymbolTableEntry& entry : table) {
        Value value;
        switch (entry.kind) {
        case SymbolTableEntry::Kind::Single: value = Value(Symbol::single(entry.text)); break;
        case SymbolTableEntry::Kind::Variants: value = Value(Symbol::builtin(entry.variant_list())); break;
        case SymbolTableEntry::Kind::Module: {
            Scope members;
            symbols_to_scope(members, entry.module_table());
            value = Value(module_new(entry.name, std::move(members)));
            break;
        }
        }
        Binding& binding = scope.define(Str(entry.name), std::move(value));
        if (entry.deprecation)
            binding_set_deprecation(binding, Deprecation{*entry.deprecation, std::nullopt});
    }
}

} // namespace tessary::foundations
