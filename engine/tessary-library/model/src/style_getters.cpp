// style_getters.cpp - the style getters of the model elements, each one field of one
// element at its index in the element's field table.
#include "tessary/model/style_getters.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/model/title_elem.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

// The field's shared default, after checking that the field declares values of type T.
template <typename T>
const T& field_default(const fnd::ElementTable& element, std::uint8_t field)
{
    const fnd::FieldTableEntry* entry = field < element.fields.size() ? &element.fields[field] : nullptr;
    if (entry == nullptr || entry->value_type != fnd::style_type_id<T> || entry->field_default_ref == nullptr)
        throw utils::InternalFault("a style getter does not fit the field it reads");
    return *static_cast<const T*>(entry->field_default_ref());
}

// The innermost set value of the field, else its default.
template <typename T>
const T& style_getters_read(const fnd::StyleChain& styles, const fnd::ElementTable& element, std::uint8_t field)
{
    if (const T* found = fnd::style_chain_find<T>(styles, element, field))
        return *found;
    return field_default<T>(element, field);
}

} // namespace

JustificationLimits get_par_justification_limits(const fnd::StyleChain& styles)
{
    return fnd::style_chain_get_folded<JustificationLimits>(styles, ParElem::table, 3,
                                                            field_default<JustificationLimits>(ParElem::table, 3),
                                                            &fnd::FieldFold<JustificationLimits>::fold);
}
NumberingSetting get_par_line_numbering(const fnd::StyleChain& styles)
{
    return style_getters_read<NumberingSetting>(styles, ParLineElem::table, 0);
}
fnd::Smart<layout::Length> get_par_line_number_clearance(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<layout::Length>>(styles, ParLineElem::table, 3);
}
fnd::ContentOrNone get_cite_supplement(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::ContentOrNone>(styles, CiteElem::table, 1);
}
BulletMarker get_list_marker(const fnd::StyleChain& styles) { return style_getters_read<BulletMarker>(styles, ListElem::table, 1); }
fnd::Smart<layout::Length> get_list_spacing(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<layout::Length>>(styles, ListElem::table, 4);
}
Numbering get_enum_numbering(const fnd::StyleChain& styles) { return style_getters_read<Numbering>(styles, EnumElem::table, 1); }
fnd::Smart<layout::Length> get_enum_spacing(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<layout::Length>>(styles, EnumElem::table, 7);
}
bool get_quote_block(const fnd::StyleChain& styles) { return style_getters_read<bool>(styles, QuoteElem::table, 0); }
std::optional<QuoteAttribution> get_quote_attribution(const fnd::StyleChain& styles)
{
    return style_getters_read<std::optional<QuoteAttribution>>(styles, QuoteElem::table, 2);
}
// The nesting depth is internal, past the field table: the sum of every set value.
std::uint64_t get_quote_depth(const fnd::StyleChain& styles)
{
    return static_cast<std::uint64_t>(fnd::style_chain_fold<std::int64_t>(
        styles, QuoteElem::table, QuoteElem::depth_field, 0, [](std::int64_t sum, std::int64_t v) { return sum + v; }));
}
fnd::Content get_terms_separator(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Content>(styles, TermsElem::table, 1);
}
fnd::Smart<layout::Length> get_terms_spacing(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<layout::Length>>(styles, TermsElem::table, 4);
}
fnd::Smart<fnd::Content> get_title_body(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<fnd::Content>>(styles, TitleElem::table, 0);
}
fnd::Smart<std::int64_t> get_heading_level(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<std::int64_t>>(styles, HeadingElem::table, 0);
}
std::int64_t get_heading_depth(const fnd::StyleChain& styles)
{
    return style_getters_read<std::int64_t>(styles, HeadingElem::table, 1);
}
std::int64_t get_heading_offset(const fnd::StyleChain& styles)
{
    return style_getters_read<std::int64_t>(styles, HeadingElem::table, 2);
}
NumberingSetting get_heading_numbering(const fnd::StyleChain& styles)
{
    return style_getters_read<NumberingSetting>(styles, HeadingElem::table, 3);
}
SupplementSetting get_heading_supplement(const fnd::StyleChain& styles) { return get_heading_supplement_ref(styles); }
const SupplementSetting& get_heading_supplement_ref(const fnd::StyleChain& styles)
{
    return style_getters_read<SupplementSetting>(styles, HeadingElem::table, 4);
}
bool get_heading_outlined(const fnd::StyleChain& styles) { return style_getters_read<bool>(styles, HeadingElem::table, 5); }
fnd::Smart<layout::Length> get_heading_hanging_indent(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<layout::Length>>(styles, HeadingElem::table, 7);
}
fnd::Smart<fnd::ContentOrNone> get_outline_title(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<fnd::ContentOrNone>>(styles, OutlineElem::table, 0);
}
fnd::LocatableSelector get_outline_target_value(const fnd::StyleChain& styles) { return get_outline_target(styles); }
const fnd::LocatableSelector& get_outline_target(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::LocatableSelector>(styles, OutlineElem::table, 1);
}
std::optional<std::int64_t> get_outline_depth(const fnd::StyleChain& styles)
{
    return style_getters_read<std::optional<std::int64_t>>(styles, OutlineElem::table, 2);
}
fnd::Smart<OutlineIndent> get_outline_indent(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Smart<OutlineIndent>>(styles, OutlineElem::table, 3);
}
fnd::ContentOrNone get_outline_entry_fill(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::ContentOrNone>(styles, OutlineEntryElem::table, 2);
}
StrList get_document_author(const fnd::StyleChain& styles) { return style_getters_read<StrList>(styles, DocumentElem::table, 1); }
fnd::ContentOrNone get_document_description(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::ContentOrNone>(styles, DocumentElem::table, 2);
}
StrList get_document_keywords(const fnd::StyleChain& styles) { return style_getters_read<StrList>(styles, DocumentElem::table, 3); }
DocumentDate get_document_date(const fnd::StyleChain& styles)
{
    return style_getters_read<DocumentDate>(styles, DocumentElem::table, 4);
}
Numbering get_footnote_numbering(const fnd::StyleChain& styles) { return get_footnote_numbering_ref(styles); }
const Numbering& get_footnote_numbering_ref(const fnd::StyleChain& styles)
{
    return style_getters_read<Numbering>(styles, FootnoteElem::table, 0);
}
fnd::Content get_footnote_entry_separator(const fnd::StyleChain& styles)
{
    return style_getters_read<fnd::Content>(styles, FootnoteEntryElem::table, 1);
}

} // namespace tessary::model
