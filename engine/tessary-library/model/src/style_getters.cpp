// style_getters.cpp - the style getters of the model elements, each one field of one
// element at its index in the element's field table.
#include "tessary/model/style_getters.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/model/title_elem.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

JustificationLimits get_par_justification_limits(const fnd::StyleChain& styles)
{
    return fnd::style_field<JustificationLimits>(styles, ParElem::table, 3);
}
NumberingSetting get_par_line_numbering(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<NumberingSetting>(styles, ParLineElem::table, 0);
}
fnd::Smart<layout::Length> get_par_line_number_clearance(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<layout::Length>>(styles, ParLineElem::table, 3);
}
fnd::ContentOrNone get_cite_supplement(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::ContentOrNone>(styles, CiteElem::table, 1);
}
BulletMarker get_list_marker(const fnd::StyleChain& styles) { return fnd::style_field_ref<BulletMarker>(styles, ListElem::table, 1); }
fnd::Smart<layout::Length> get_list_spacing(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<layout::Length>>(styles, ListElem::table, 4);
}
Numbering get_enum_numbering(const fnd::StyleChain& styles) { return fnd::style_field_ref<Numbering>(styles, EnumElem::table, 1); }
fnd::Smart<layout::Length> get_enum_spacing(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<layout::Length>>(styles, EnumElem::table, 7);
}
bool get_quote_block(const fnd::StyleChain& styles) { return fnd::style_field_ref<bool>(styles, QuoteElem::table, 0); }
std::optional<QuoteAttribution> get_quote_attribution(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<std::optional<QuoteAttribution>>(styles, QuoteElem::table, 2);
}
// The nesting depth is internal, past the field table: the sum of every set value.
std::uint64_t get_quote_depth(const fnd::StyleChain& styles)
{
    return static_cast<std::uint64_t>(fnd::style_chain_fold<std::int64_t>(
        styles, QuoteElem::table, QuoteElem::depth_field, 0, [](std::int64_t sum, std::int64_t v) { return sum + v; }));
}
fnd::Content get_terms_separator(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Content>(styles, TermsElem::table, 1);
}
fnd::Smart<layout::Length> get_terms_spacing(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<layout::Length>>(styles, TermsElem::table, 4);
}
fnd::Smart<fnd::Content> get_title_body(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<fnd::Content>>(styles, TitleElem::table, 0);
}
fnd::Smart<std::int64_t> get_heading_level(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<std::int64_t>>(styles, HeadingElem::table, 0);
}
std::int64_t get_heading_depth(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<std::int64_t>(styles, HeadingElem::table, 1);
}
std::int64_t get_heading_offset(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<std::int64_t>(styles, HeadingElem::table, 2);
}
NumberingSetting get_heading_numbering(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<NumberingSetting>(styles, HeadingElem::table, 3);
}
SupplementSetting get_heading_supplement(const fnd::StyleChain& styles) { return get_heading_supplement_ref(styles); }
const SupplementSetting& get_heading_supplement_ref(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<SupplementSetting>(styles, HeadingElem::table, 4);
}
bool get_heading_outlined(const fnd::StyleChain& styles) { return fnd::style_field_ref<bool>(styles, HeadingElem::table, 5); }
fnd::Smart<layout::Length> get_heading_hanging_indent(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<layout::Length>>(styles, HeadingElem::table, 7);
}
fnd::Smart<fnd::ContentOrNone> get_outline_title(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<fnd::ContentOrNone>>(styles, OutlineElem::table, 0);
}
fnd::LocatableSelector get_outline_target_value(const fnd::StyleChain& styles) { return get_outline_target(styles); }
const fnd::LocatableSelector& get_outline_target(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::LocatableSelector>(styles, OutlineElem::table, 1);
}
std::optional<std::int64_t> get_outline_depth(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<std::optional<std::int64_t>>(styles, OutlineElem::table, 2);
}
fnd::Smart<OutlineIndent> get_outline_indent(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Smart<OutlineIndent>>(styles, OutlineElem::table, 3);
}
fnd::ContentOrNone get_outline_entry_fill(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::ContentOrNone>(styles, OutlineEntryElem::table, 2);
}
StrList get_document_author(const fnd::StyleChain& styles) { return fnd::style_field_ref<StrList>(styles, DocumentElem::table, 1); }
fnd::ContentOrNone get_document_description(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::ContentOrNone>(styles, DocumentElem::table, 2);
}
StrList get_document_keywords(const fnd::StyleChain& styles) { return fnd::style_field_ref<StrList>(styles, DocumentElem::table, 3); }
DocumentDate get_document_date(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<DocumentDate>(styles, DocumentElem::table, 4);
}
Numbering get_footnote_numbering(const fnd::StyleChain& styles) { return get_footnote_numbering_ref(styles); }
const Numbering& get_footnote_numbering_ref(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<Numbering>(styles, FootnoteElem::table, 0);
}
fnd::Content get_footnote_entry_separator(const fnd::StyleChain& styles)
{
    return fnd::style_field_ref<fnd::Content>(styles, FootnoteEntryElem::table, 1);
}

} // namespace tessary::model
