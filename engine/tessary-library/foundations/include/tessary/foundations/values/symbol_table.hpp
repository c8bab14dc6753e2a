// symbol_table.hpp - the static tables of named symbols and emoji, and their binding into
// scopes.
//
// The tables are generated at build time from the committed symbol list (data/symbols.txt),
// in a packed form without pointers, and built into these entries at the first call to
// symbol_root_table(). The root holds the modules `emoji` and `sym`; every table lists its
// names in byte order. Symbol values made from an entry point into the static data, so
// binding a table copies no text.
#pragma once

#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/symbol.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessary::foundations {

struct SymbolTableEntry {
    enum class Kind : std::uint8_t { Single, Variants, Module };

    std::string_view name;                    // the identifier it is bound under
    Kind kind;
    std::string_view text;                    // Single: the symbol's only text
    const SymbolVariant* variants;            // Variants: the list, `count` long
    const SymbolTableEntry* entries;          // Module: the nested table, `count` long
    std::uint64_t count;
    std::optional<std::string_view> deprecation;  // the warning a read of the binding gives

    [[nodiscard]] std::span<const SymbolVariant> variant_list() const noexcept
    {
        return kind == Kind::Variants ? std::span(variants, count) : std::span<const SymbolVariant>();
    }
    [[nodiscard]] std::span<const SymbolTableEntry> module_table() const noexcept
    {
        return kind == Kind::Module ? std::span(entries, count) : std::span<const SymbolTableEntry>();
    }
};

// The built-in root table: `emoji`, then `sym`.
[[nodiscard]] std::span<const SymbolTableEntry> symbol_root_table() noexcept;
// The table of the built-in module with that name in the root; empty for another name.
[[nodiscard]] std::span<const SymbolTableEntry> symbol_module_table(std::string_view name) noexcept;

// Binds every entry into the scope in table order, with the scope's current category: a
// symbol for each symbol entry and a module (of a scope without category) for each
// nested table, its members bound when the module is first read (so the table outlives
// the modules: the built-in tables live as long as the process); an entry's deprecation
// goes onto its binding. A name bound before is replaced in place.
void symbols_to_scope(Scope& scope, std::span<const SymbolTableEntry> table);
// Binds the root table's modules into the scope as symbols_to_scope(scope,
// symbol_root_table()) does, without building the tables until one of them is first read.
void symbol_modules_to_scope(Scope& scope);

} // namespace tessary::foundations
