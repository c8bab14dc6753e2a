// symbol_table_packed.hpp - the form in which the generated symbol tables are compiled.
//
// Every text is a range of one array of bytes and every list a range of one array of
// rows, so the tables hold no pointer: a position-independent program relocates none of
// their pages when it starts, and most runs never read them. The tables of pointers that
// SymbolTableEntry and SymbolVariant make are built from them at the first call to
// symbol_root_table().
#pragma once

#include "tessary/foundations/values/symbol_table.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace tessary::foundations::packed_symbols {

// A range of the text bytes; `at` is `absent` for no text (no deprecation).
struct Text {
    static constexpr std::uint32_t absent = 0xFFFFFFFF;
    std::uint32_t at;
    std::uint32_t size;
};

struct Variant {
    Text modifiers;
    Text value;
    Text deprecation;
};

// `first` and `count`: the variants of a Variants entry, the entries of a Module entry.
struct Entry {
    Text name;
    SymbolTableEntry::Kind kind;
    Text text;
    std::uint32_t first;
    std::uint32_t count;
    Text deprecation;
};

struct Tables {
    std::string_view text;
    std::span<const Variant> variants;
    std::span<const Entry> entries;
    std::uint32_t root_first;
    std::uint32_t root_count;
};

// The root table built from `tables`, once per process; what it points into is never
// freed, as symbol values keep views of it.
[[nodiscard]] std::span<const SymbolTableEntry> root_table(const Tables& tables) noexcept;

} // namespace tessary::foundations::packed_symbols
