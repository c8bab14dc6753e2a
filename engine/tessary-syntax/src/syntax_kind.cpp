/*
 * Expands one kind list into two constant tables, one of display texts and one of identifier
 * spellings, which the lookups index by the kind's numeric value.
 */
#include "tessary/syntax/syntax_kind.hpp"

#include <array>

namespace tessary::syntax {
namespace {

// Entries follow list order, so enumerators must count up from zero in that same order.
constexpr std::array<std::string_view, syntax_kind_count> display_names = {
#define TESSARY_SYNTAX_KIND_DISPLAY(name, display) display,
    TESSARY_SYNTAX_KINDS(TESSARY_SYNTAX_KIND_DISPLAY)
#undef TESSARY_SYNTAX_KIND_DISPLAY
};

constexpr std::array<std::string_view, syntax_kind_count> debug_names = {
#define TESSARY_SYNTAX_KIND_DEBUG(name, display) #name,
    TESSARY_SYNTAX_KINDS(TESSARY_SYNTAX_KIND_DEBUG)
#undef TESSARY_SYNTAX_KIND_DEBUG
};

} // namespace

// The index is unchecked: kind must be below syntax_kind_count.
std::string_view syntax_kind_name(SyntaxKind kind) noexcept { return display_names[static_cast<std::size_t>(kind)]; }

std::string_view syntax_kind_debug(SyntaxKind kind) noexcept { return debug_names[static_cast<std::size_t>(kind)]; }

} // namespace tessary::syntax
