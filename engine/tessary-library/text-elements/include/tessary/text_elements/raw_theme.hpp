// raw_theme.hpp - the colours and font styles that highlighted raw text takes from a
// theme, and the theme built in for when a document names none.
//
// A theme is an ordered list of rules, each a scope selector with a style modifier (an
// optional foreground, optional font-style bits). The style of a scope stack is built
// from the outermost scope inwards: at each level the best rule whose selector ends in
// that scope modifies the style of the level above. A rule without colour or font style
// thus keeps a scope from taking the style of a looser rule (math strings from that of
// "string").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::text {

// Eight-bit components of a theme's colour.
struct ThemeColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(ThemeColor, ThemeColor) noexcept = default;
};

// Font-style bits of a highlighted piece.
inline constexpr std::uint8_t theme_bold = 1;
inline constexpr std::uint8_t theme_underline = 2;
inline constexpr std::uint8_t theme_italic = 4;

// The style of one piece: its foreground and font-style bits.
struct RawPieceStyle {
    ThemeColor foreground;
    std::uint8_t font_style = 0;
    friend constexpr bool operator==(const RawPieceStyle&, const RawPieceStyle&) noexcept = default;
};

// One alternative of a selector: a path of scope atoms that must appear in this order
// down the stack, the last one at the scope being styled, and paths after " - " that
// must not appear in it. An atom matches a scope equal to it or extending it by dotted
// parts ("string" matches "string.quoted").
struct ScopeSelector {
    std::vector<std::string> path;
    std::vector<std::vector<std::string>> excluded;
};

// One rule: its selector's comma-separated alternatives and its style modifier.
struct RawThemeRule {
    std::vector<ScopeSelector> selectors;
    std::optional<ThemeColor> foreground;
    std::optional<std::uint8_t> font_style;
};

struct RawTheme {
    std::optional<std::string> name;
    std::optional<std::string> author;
    std::optional<ThemeColor> foreground;  // the global default; opaque black when none
    std::vector<RawThemeRule> rules;
};

// A rule without a style from selector text; empty alternatives are skipped, so a
// selector of none never matches.
[[nodiscard]] RawThemeRule raw_theme_rule_of(std::string_view selector);

// A rule from its selector text ("markup.heading, entity.name.section") and an optional
// "#rrggbb" colour; a selector or colour that does not parse is an internal fault.
[[nodiscard]] RawThemeRule theme_rule(std::string_view selector, std::optional<std::string_view> color,
                                      std::optional<std::uint8_t> font_style);

// "Tessary Light": the theme of raw text that sets no theme of its own.
[[nodiscard]] const RawTheme& builtin_raw_theme();

// The theme's default foreground: its global setting, else opaque black.
[[nodiscard]] ThemeColor raw_theme_foreground(const RawTheme& theme) noexcept;

// The style of a piece under `scopes`, outermost first.
[[nodiscard]] RawPieceStyle raw_theme_style(const RawTheme& theme, std::span<const std::string_view> scopes);

} // namespace tessary::text
