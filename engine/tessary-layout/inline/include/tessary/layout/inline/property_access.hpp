// property_access.hpp - the paragraph and list fields that inline layout reads through a
// style chain, with their defaults, and the two default strokes layout code shares.
//
// Each getter takes the innermost set rule for its field, or folds all of them for the
// fields whose type folds, else gives the field's default. A stored value of another type
// than the field's stops with the style type mismatch (an internal fault). The text
// fields (size, costs, lang, decorations) have their getters in the text library, and
// the list depth and enclosing numbers theirs in the model library; these complete them.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/inline/layout_inline.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/model_core/justification_limits.hpp"
#include "tessary/visualize/stroke.hpp"

#include <optional>

namespace tessary::layout::inline_ {

// `par.justification-limits`, part by part: spacing 2/3 to 3/2 of the normal space and no
// tracking where no rule sets a part.
[[nodiscard]] model::JustificationLimits get_par_justification_limits(const foundations::StyleChain& styles);
// `par.justify`; false when unset.
[[nodiscard]] bool get_par_justify(const foundations::StyleChain& styles);
// `par.linebreaks`; auto when unset.
[[nodiscard]] Linebreaks get_par_linebreaks(const foundations::StyleChain& styles);
// `par.first-line-indent`, unresolved; 0pt for after-paragraph indents when unset.
[[nodiscard]] FirstLineIndent get_par_first_line_indent(const foundations::StyleChain& styles);
// `par.hanging-indent`, its em part resolved at the chain's text size; 0 when unset.
[[nodiscard]] AbsLength get_par_hanging_indent(const foundations::StyleChain& styles);

// The flag that term lists set around their items' bodies; false outside them.
[[nodiscard]] bool get_terms_within_item(const foundations::StyleChain& styles);

// The marker that paragraph line numbering leaves on every line (the `par.line` settings
// resolved where the chain stands); none when `par.line` numbering is unset.
[[nodiscard]] std::optional<foundations::Content> get_par_line_marker(const foundations::StyleChain& styles);

// A stroke with every part unset, and one whose thickness alone is set, to 0.5pt.
[[nodiscard]] const visualize::StrokeValue& default_stroke_unset();
[[nodiscard]] const visualize::StrokeValue& default_stroke_half_point();

} // namespace tessary::layout::inline_
