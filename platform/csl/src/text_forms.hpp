// text_forms.hpp - the forms rendered text takes: letter case, quotation marks, a
// variable's markup, joins with delimiters, numbers and page ranges.
#pragma once

#include "render.hpp"

#include <string>
#include <string_view>

namespace platform::csl::detail {

[[nodiscard]] bool is_ascii_digit(char c);

[[nodiscard]] Out text_out(std::string text);

// Applies a text-case to the leaves in order. A word may run over several leaves, as
// "{M}arkov" does over a protected "M" and "arkov": only its first leaf decides whether it
// starts with a capital, and the letters after a protected part follow the rule for
// letters inside a word.
// `english`: whether the text is English, the only language title case applies to.
void apply_case(Outs& outs, std::string_view mode, const Terms&, bool english = true);

void strip_periods(Outs& outs);

[[nodiscard]] Fmt read_fmt(const XmlNode& node);

[[nodiscard]] Display read_display(const XmlNode& node);

[[nodiscard]] Outs wrap(Outs inner, Fmt fmt, Display display);

// Quotations take the outer marks, and those inside a quotation the inner ones, by
// turns; `outer` is the level of the text around (0 for none).
void level_quotes(Outs& outs, const Terms& terms, int outer);

// A variable's text with its markup as formatting, protected case and quotations.
[[nodiscard]] Outs markup_outs(std::string_view text, const Terms& terms);

void join_into(Outs& into, Outs part, std::string_view delimiter);

[[nodiscard]] bool numeric_text(std::string_view v);

[[nodiscard]] std::string roman(long n);

// Page ranges "321-28" in the style's format, the hyphen made an en dash.
[[nodiscard]] std::string format_page_range(std::string_view value, std::string_view format, const Terms& terms);

} // namespace platform::csl::detail
