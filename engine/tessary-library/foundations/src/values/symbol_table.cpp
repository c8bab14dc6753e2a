// symbol_table.cpp - binding static symbol tables into scopes.
#include "tessary/foundations/values/symbol_table.hpp"

#include "symbol_table_packed.hpp"

#include "tessary/foundations/calls/module.hpp"

#include <vector>

namespace tessary::foundations {

namespace packed_symbols {

// Expands the packed symbol rows into pointer-based tables and binds those tables into scopes.
// root_table does the expansion once per process, symbol_module_table finds one module of the root
// by name, and symbols_to_scope defines a binding for each entry, going through
// module_built_on_use for nested tables. symbol_modules_to_scope binds the root modules by name
// alone, so the expansion can wait until one of them is read. These late-built modules hold raw
// pointers to table entries or to elements of root_modules, so both must stay in place until the
// process ends.
std::span<const SymbolTableEntry> root_table(const Tables& tables) noexcept
{
    struct Built {
        std::vector<SymbolVariant> variants;
        std::vector<SymbolTableEntry> entries;
    };
    // Never destroyed: symbol values in the process's caches outlive every static.
    static const Built* const built = [&] {
        auto* b = new Built;
        const auto text = [&](const Text& t) { return tables.text.substr(t.at, t.size); };
        // The marker is tested before slicing: substr throws on a start past the end, and in this
        // noexcept function that would end the process.
        const auto optional_text = [&](const Text& t) {
            return t.at == Text::absent ? std::nullopt : std::optional<std::string_view>(text(t));
        };
        b->variants.reserve(tables.variants.size());
        // Variants are filled before the entries, so data() no longer moves when an entry takes a
        // pointer into it.
        for (const Variant& v : tables.variants)
            b->variants.push_back(SymbolVariant{text(v.modifiers), text(v.value), optional_text(v.deprecation)});
        // This reserve is required: entries take data() + first while the vector is still being
        // filled, and a reallocation would leave those pointers dangling.
        b->entries.reserve(tables.entries.size());
        for (const Entry& e : tables.entries) {
            SymbolTableEntry entry{text(e.name), e.kind, {}, nullptr, nullptr, 0, optional_text(e.deprecation)};
            switch (e.kind) {
            case SymbolTableEntry::Kind::Single: entry.text = text(e.text); break;
            case SymbolTableEntry::Kind::Variants:
                entry.variants = b->variants.data() + e.first;
                entry.count = e.count;
                break;
            case SymbolTableEntry::Kind::Module:
                // The rows pointed to may not be pushed yet; only the address is taken here, and
                // it lies within the reserved storage.
                entry.entries = b->entries.data() + e.first;
                entry.count = e.count;
                break;
            }
            b->entries.push_back(entry);
        }
        return b;
    }();
    // The rows come from the first call and the range from this one, so callers must pass the same
    // tables each time. With root_first 10 and root_count 2 the answer is rows 10 and 11.
    return std::span<const SymbolTableEntry>(built->entries).subspan(tables.root_first, tables.root_count);
}

} // namespace packed_symbols

std::span<const SymbolTableEntry> symbol_module_table(std::string_view name) noexcept
{
    for (const SymbolTableEntry& entry : symbol_root_table())
        if (entry.name == name)
            return entry.module_table();
    return {};
}

namespace {

// The members of a nested table's module, made when the module is first read.
Scope module_members(const void* source)
{
    Scope members;
    symbols_to_scope(members, static_cast<const SymbolTableEntry*>(source)->module_table());
    return members;
}

// The modules of the root table, by name: binding them needs no table built.
constexpr std::string_view root_modules[] = {"emoji", "sym"};

Scope root_module_members(const void* source)
{
    Scope members;
    symbols_to_scope(members, symbol_module_table(*static_cast<const std::string_view*>(source)));
    return members;
}

} // namespace

void symbol_modules_to_scope(Scope& scope)
{
    // The loop variable must be a reference, as its address is kept as the module's source; a copy
    // would be gone after the iteration.
    for (const std::string_view& name : root_modules)
        scope.define(Str(name), Value(module_built_on_use(name, &root_module_members, &name)));
}

void symbols_to_scope(Scope& scope, std::span<const SymbolTableEntry> table)
{
    for (const SymbolTableEntry& entry : table) {
        Value value;
        switch (entry.kind) {
        case SymbolTableEntry::Kind::Single: value = Value(Symbol::single(entry.text)); break;
        case SymbolTableEntry::Kind::Variants: value = Value(Symbol::builtin(entry.variant_list())); break;
        case SymbolTableEntry::Kind::Module:
            value = Value(module_built_on_use(entry.name, &module_members, &entry));
            break;
        }
        Binding& binding = scope.define(Str(entry.name), std::move(value));
        if (entry.deprecation)
            binding_set_deprecation(binding, Deprecation{*entry.deprecation, std::nullopt});
    }
}

} // namespace tessary::foundations
