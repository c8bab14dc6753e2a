// equation_fields.hpp - what math layout reads of the equation element: its table, its
// body, whether it is a display equation, its numbering and its counter. The one place
// that names the element's own type.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/ref_settings.hpp"

namespace tessary::layout::math {

[[nodiscard]] const foundations::ElementTable& equation_table() noexcept;
[[nodiscard]] const foundations::Content& equation_body_of(const foundations::Content& equation);
// The element's own `block`, else the styles', else false.
[[nodiscard]] bool equation_is_block(const foundations::Content& equation, const foundations::StyleChain& styles);
// The element's own numbering, else the styles'; none when neither numbers it.
[[nodiscard]] const introspection::RefNumbering* equation_numbering(const foundations::Content& equation,
                                                                    const foundations::StyleChain& styles);
// Where the number stands: the element's own `number-align`, else the styles', else
// `end + horizon`; a lone horizontal part takes `horizon`, a lone vertical part `end`.
[[nodiscard]] Alignment equation_number_align(const foundations::Content& equation,
                                              const foundations::StyleChain& styles);
[[nodiscard]] introspection::CounterSubject equation_counter(const foundations::Content& equation);

} // namespace tessary::layout::math

namespace tessary::layout::math {

// An equation of the body, inline or a display one, neither numbered nor supplemented.
[[nodiscard]] foundations::Content make_equation(bool block, foundations::Content body);

} // namespace tessary::layout::math
