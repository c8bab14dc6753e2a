// math_text.hpp - the plain-text form of an equation: its alternative text in a tagged
// PDF when it is given none.
//
// The form is linear and close to how the markup writes math: a fraction is
// "num/denom", attachments are "base_bottom^top", a root "√x", a binomial, matrix,
// vector or cases "binom(n, k)", "mat(a, b; c, d)", "vec(a, b)", "cases(a, b)"; a part of
// more than one piece is put in parentheses. Text and symbols stand as written (the
// letters as typed, not their italic math forms), spaces as one blank.
#pragma once

#include "tessary/foundations/content/content.hpp"

#include <string>

namespace tessary::pdf_export::tags {

[[nodiscard]] std::string math_plain_text(const foundations::Content& body);

} // namespace tessary::pdf_export::tags
