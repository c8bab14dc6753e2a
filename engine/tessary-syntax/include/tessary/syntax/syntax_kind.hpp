// syntax_kind.hpp - SyntaxKind: the kind of every token and node of the syntax tree.
//
// The numeric order is fixed: the classification predicates are ranges over it.
#pragma once

#include "tessary/syntax/syntax_kind_list.hpp"

#include <cstdint>
#include <string_view>

namespace tessary::syntax {

enum class SyntaxKind : std::uint8_t {
#define TESSARY_SYNTAX_KIND_ENUM(name, display) name,
    TESSARY_SYNTAX_KINDS(TESSARY_SYNTAX_KIND_ENUM)
#undef TESSARY_SYNTAX_KIND_ENUM
};

inline constexpr int syntax_kind_count = static_cast<int>(SyntaxKind::DestructAssignment) + 1;
static_assert(syntax_kind_count == 134);
static_assert(sizeof(SyntaxKind) == 1);

// The display name used in syntax error messages ("keyword `let`", "closing paren").
[[nodiscard]] std::string_view syntax_kind_name(SyntaxKind kind) noexcept;

// The identifier, as debug output writes it ("FuncCall").
[[nodiscard]] std::string_view syntax_kind_debug(SyntaxKind kind) noexcept;

[[nodiscard]] constexpr bool kind_is_trivia(SyntaxKind k) noexcept
{
    return k == SyntaxKind::Shebang || k == SyntaxKind::LineComment || k == SyntaxKind::BlockComment
        || k == SyntaxKind::Space || k == SyntaxKind::Parbreak;
}

// The keywords include the word operators and the literals `none` and `auto`.
[[nodiscard]] constexpr bool kind_is_keyword(SyntaxKind k) noexcept
{
    return k >= SyntaxKind::Not && k <= SyntaxKind::As;
}

[[nodiscard]] constexpr bool kind_is_terminator(SyntaxKind k) noexcept
{
    return k == SyntaxKind::End || k == SyntaxKind::RightBrace || k == SyntaxKind::RightBracket
        || k == SyntaxKind::RightParen || k == SyntaxKind::Semicolon;
}

[[nodiscard]] constexpr bool kind_is_error(SyntaxKind k) noexcept { return k == SyntaxKind::Error; }

} // namespace tessary::syntax
