// length_type.hpp - the methods of lengths and angles, when two lengths are ordered, the
// sign checks of lengths and the resolution of dash lengths.
//
// A length has an absolute part and a part in ems, known only once the text size is:
// lengths are ordered when both lie on one of the two parts.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/dash_pattern.hpp"
#include "tessary/geometry/length.hpp"

#include <compare>
#include <optional>
#include <vector>

namespace tessary::foundations {

class Scope;
class StyleChain;

// pt, mm, cm and inches: the absolute part in a unit; each fails on a non-zero em part.
// Then to-absolute: the em part resolved under the styles of the call's context (it
// fails outside a context that knows them) and added to the absolute part.
[[nodiscard]] const Scope& length_scope();

// How an em amount becomes absolute under a style chain: times the text size in effect,
// scaled down in math scripts. Both live in the text library above this one, so the
// text library installs its resolution here (text::install_em_resolution) and
// `to-absolute` calls it. Returns the resolution it replaces.
using EmResolution = layout::AbsLength (*)(layout::Em em, const StyleChain& styles);
EmResolution length_provide_em_resolution(EmResolution resolve) noexcept;
// rad, then deg.
[[nodiscard]] const Scope& angle_scope();

// Less, equal or greater when both em parts or both absolute parts are zero; no order
// otherwise.
[[nodiscard]] std::optional<std::strong_ordering> length_partial_order(layout::Length a, layout::Length b) noexcept;

// The length unchanged, or "length must be positive or zero" when a part is below zero.
[[nodiscard]] diag::HintedResult<layout::Length> check_length_nonnegative(layout::Length length);
// The length unchanged, or "length must be negative or zero" when a part is above zero.
[[nodiscard]] diag::HintedResult<layout::Length> check_length_nonpositive(layout::Length length);

// Each dash length as an absolute length, its em part resolved at the text size; the
// line-width marker stays. A sum that is not a number becomes zero.
[[nodiscard]] std::vector<DashLength<layout::AbsLength>>
resolve_dash_items(const std::vector<DashLength<layout::Length>>& items, layout::AbsLength text_size);

} // namespace tessary::foundations
