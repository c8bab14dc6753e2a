// style_getters.hpp - the value one field of a model element takes under some styles
// when no element is at hand: the innermost set rule's value, else the field's default.
//
// Each getter reads the field at its fixed index in the element's field table and checks
// the stored value's type against the field's declared type (a mismatch is an internal
// fault). Copy and clone getters return a value, `_ref` getters a reference valid while
// the styles live (the shared default lives for the whole run), and the folding getters
// combine every set value along the chain. The getters of figures, captions and
// references are declared with their elements.
#pragma once

#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/model_core/bullet_marker.hpp"
#include "tessary/model_core/document_elem.hpp"
#include "tessary/model_core/justification_limits.hpp"
#include "tessary/introspection/numbering_setting.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/model/quote_elem.hpp"

namespace tessary::model {

[[nodiscard]] JustificationLimits get_par_justification_limits(const foundations::StyleChain& styles);
[[nodiscard]] NumberingSetting get_par_line_numbering(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_par_line_number_clearance(const foundations::StyleChain& styles);
[[nodiscard]] foundations::ContentOrNone get_cite_supplement(const foundations::StyleChain& styles);
[[nodiscard]] BulletMarker get_list_marker(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_list_spacing(const foundations::StyleChain& styles);
[[nodiscard]] Numbering get_enum_numbering(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_enum_spacing(const foundations::StyleChain& styles);
[[nodiscard]] bool get_quote_block(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<QuoteAttribution> get_quote_attribution(const foundations::StyleChain& styles);
[[nodiscard]] std::uint64_t get_quote_depth(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Content get_terms_separator(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_terms_spacing(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<foundations::Content> get_title_body(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<std::int64_t> get_heading_level(const foundations::StyleChain& styles);
[[nodiscard]] std::int64_t get_heading_depth(const foundations::StyleChain& styles);
[[nodiscard]] std::int64_t get_heading_offset(const foundations::StyleChain& styles);
[[nodiscard]] NumberingSetting get_heading_numbering(const foundations::StyleChain& styles);
[[nodiscard]] SupplementSetting get_heading_supplement(const foundations::StyleChain& styles);
[[nodiscard]] const SupplementSetting& get_heading_supplement_ref(const foundations::StyleChain& styles);
[[nodiscard]] bool get_heading_outlined(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_heading_hanging_indent(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<foundations::ContentOrNone> get_outline_title(const foundations::StyleChain& styles);
[[nodiscard]] foundations::LocatableSelector get_outline_target_value(const foundations::StyleChain& styles);
[[nodiscard]] const foundations::LocatableSelector& get_outline_target(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<std::int64_t> get_outline_depth(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<OutlineIndent> get_outline_indent(const foundations::StyleChain& styles);
[[nodiscard]] foundations::ContentOrNone get_outline_entry_fill(const foundations::StyleChain& styles);
[[nodiscard]] StrList get_document_author(const foundations::StyleChain& styles);
[[nodiscard]] foundations::ContentOrNone get_document_description(const foundations::StyleChain& styles);
[[nodiscard]] StrList get_document_keywords(const foundations::StyleChain& styles);
[[nodiscard]] DocumentDate get_document_date(const foundations::StyleChain& styles);
[[nodiscard]] Numbering get_footnote_numbering(const foundations::StyleChain& styles);
[[nodiscard]] const Numbering& get_footnote_numbering_ref(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Content get_footnote_entry_separator(const foundations::StyleChain& styles);

} // namespace tessary::model
