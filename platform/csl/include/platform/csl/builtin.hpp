// builtin.hpp - the styles and locales that ship with the processor.
//
// A fixed table of independent styles, in row order, each with its full name, an
// optional short alias and a title; names are matched exactly. The definitions are kept
// compressed and parsed on first use, once per row; the locales all at once. The
// licence notice of the styles and locales is shipped with them.
#pragma once

#include "platform/csl/style.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::csl {

struct BuiltinStyleInfo {
    std::string_view name;
    std::string_view alias;  // empty without one
    std::string_view title;
};

[[nodiscard]] std::size_t builtin_style_count() noexcept;
// The row's names and title; `row` below the count.
[[nodiscard]] BuiltinStyleInfo builtin_style_info(std::size_t row);
// The row whose full name or alias is exactly `name`.
[[nodiscard]] std::optional<std::size_t> builtin_style_find(std::string_view name) noexcept;
// The row's CSL definition.
[[nodiscard]] std::string builtin_style_xml(std::size_t row);
// The row's parsed style, parsed once and then shared by every caller and thread.
[[nodiscard]] const Style& builtin_style(std::size_t row);
// Every built-in locale, parsed once.
[[nodiscard]] std::span<const Locale> builtin_locales();
// The licence notice of the built-in styles and locales.
[[nodiscard]] std::string_view builtin_styles_notice() noexcept;

} // namespace platform::csl
