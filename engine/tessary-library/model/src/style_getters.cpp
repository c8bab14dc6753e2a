// style_getters.cpp - the style getters of the model elements, each one field of one
// element by its name.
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

namespace {

// E's field `Name` from the style chain, else its default, folded where T folds; the
// field's id is looked up once, by its name.
template <typename E, typename T, fnd::FieldName Name>
decltype(auto) style_getters_field(const fnd::StyleChain& styles)
{
    // Each combination of element, type and name is its own instantiation with its own static, so
    // ids cannot mix between fields. The first call looks the name up, and later calls reuse the
    // id; the language makes that first initialization thread-safe.
    static const std::uint8_t id = fnd::style_field_id(E::table, Name.view());
    // A folded value is combined from several entries of the chain, so it is handed back as a
    // result of its own; other types can be handed out by reference. The decltype(auto) return
    // type keeps that difference, and plain auto would copy in both cases.
    if constexpr (fnd::FoldingType<T>)
        return fnd::style_field<T>(styles, E::table, id);
    else
        return fnd::style_field_ref<T>(styles, E::table, id);
}

} // namespace

// Returns by value, so the result stays usable after the style chain is gone, whichever branch of
// the helper produced it.
JustificationLimits get_par_justification_limits(const fnd::StyleChain& styles)
{
    return style_getters_field<ParElem, JustificationLimits, "justification-limits">(styles);
}
NumberingSetting get_par_line_numbering(const fnd::StyleChain& styles)
{
    return style_getters_field<ParLineElem, NumberingSetting, "numbering">(styles);
}
// Auto is passed on as it is; picking an actual clearance is left to the caller. The other getters
// that return a Smart do the same.
fnd::Smart<layout::Length> get_par_line_number_clearance(const fnd::StyleChain& styles)
{
    return style_getters_field<ParLineElem, fnd::Smart<layout::Length>, "number-clearance">(styles);
}
// Gives the supplement set for citations through styles. One written on a single citation, as
// reference_as_citation does, is a field of that element and does not show up here.
fnd::ContentOrNone get_cite_supplement(const fnd::StyleChain& styles)
{
    return style_getters_field<CiteElem, fnd::ContentOrNone, "supplement">(styles);
}
BulletMarker get_list_marker(const fnd::StyleChain& styles) { return style_getters_field<ListElem, BulletMarker, "marker">(styles); }
// A Smart keeps auto apart from a given length, so a caller can tell that no spacing was chosen
// from a spacing of zero.
fnd::Smart<layout::Length> get_list_spacing(const fnd::StyleChain& styles)
{
    return style_getters_field<ListElem, fnd::Smart<layout::Length>, "spacing">(styles);
}
Numbering get_enum_numbering(const fnd::StyleChain& styles) { return style_getters_field<EnumElem, Numbering, "numbering">(styles); }
fnd::Smart<layout::Length> get_enum_spacing(const fnd::StyleChain& styles)
{
    return style_getters_field<EnumElem, fnd::Smart<layout::Length>, "spacing">(styles);
}
// Sees only the styles. To decide whether a particular quote is a block, use quote_is_block, which
// also takes the quote itself.
bool get_quote_block(const fnd::StyleChain& styles) { return style_getters_field<QuoteElem, bool, "block">(styles); }
// Overloads the version that takes a quote: with only a chain it reports what styles set, and an
// attribution written on the quote is missed.
std::optional<QuoteAttribution> get_quote_attribution(const fnd::StyleChain& styles)
{
    return style_getters_field<QuoteElem, std::optional<QuoteAttribution>, "attribution">(styles);
}
// The nesting depth is internal, past the field table: the sum of every set value.
std::uint64_t get_quote_depth(const fnd::StyleChain& styles)
{
    // This is the same sum as quote_depth, so the two must change together. Two enclosing quotes
    // each add 1 and give 2; an empty chain gives 0. The conversion to unsigned relies on the sum
    // not being negative, which holds while the steps are 1.
    return static_cast<std::uint64_t>(fnd::style_chain_fold<std::int64_t>(
        styles, QuoteElem::table, QuoteElem::depth_field, 0, [](std::int64_t sum, std::int64_t v) { return sum + v; }));
}
fnd::Content get_terms_separator(const fnd::StyleChain& styles)
{
    return style_getters_field<TermsElem, fnd::Content, "separator">(styles);
}
fnd::Smart<layout::Length> get_terms_spacing(const fnd::StyleChain& styles)
{
    return style_getters_field<TermsElem, fnd::Smart<layout::Length>, "spacing">(styles);
}
// May still be auto. show_title handles that case by turning to the document's title, and it looks
// at the title's own body before the styles.
fnd::Smart<fnd::Content> get_title_body(const fnd::StyleChain& styles)
{
    return style_getters_field<TitleElem, fnd::Smart<fnd::Content>, "body">(styles);
}
// Level, depth and offset are three separate fields, each returned as it is set. An auto level is
// not worked out from the other two here.
fnd::Smart<std::int64_t> get_heading_level(const fnd::StyleChain& styles)
{
    return style_getters_field<HeadingElem, fnd::Smart<std::int64_t>, "level">(styles);
}
std::int64_t get_heading_depth(const fnd::StyleChain& styles)
{
    return style_getters_field<HeadingElem, std::int64_t, "depth">(styles);
}
std::int64_t get_heading_offset(const fnd::StyleChain& styles)
{
    return style_getters_field<HeadingElem, std::int64_t, "offset">(styles);
}
NumberingSetting get_heading_numbering(const fnd::StyleChain& styles)
{
    return style_getters_field<HeadingElem, NumberingSetting, "numbering">(styles);
}
// The copying form for callers that keep the setting; the reference form below avoids the copy for
// a short look.
SupplementSetting get_heading_supplement(const fnd::StyleChain& styles) { return get_heading_supplement_ref(styles); }
// Returning a reference is sound only while SupplementSetting does not fold. If it became a
// folding type, the helper would produce a temporary and this reference would dangle. The same
// holds for the outline target and the footnote numbering below.
const SupplementSetting& get_heading_supplement_ref(const fnd::StyleChain& styles)
{
    return style_getters_field<HeadingElem, SupplementSetting, "supplement">(styles);
}
bool get_heading_outlined(const fnd::StyleChain& styles) { return style_getters_field<HeadingElem, bool, "outlined">(styles); }
fnd::Smart<layout::Length> get_heading_hanging_indent(const fnd::StyleChain& styles)
{
    return style_getters_field<HeadingElem, fnd::Smart<layout::Length>, "hanging-indent">(styles);
}
// Three cases stay distinct: auto, an explicit none, and given content. Collapsing the first two
// would lose the difference between an unset title and one that was switched off.
fnd::Smart<fnd::ContentOrNone> get_outline_title(const fnd::StyleChain& styles)
{
    return style_getters_field<OutlineElem, fnd::Smart<fnd::ContentOrNone>, "title">(styles);
}
// Copies the selector that get_outline_target returns by reference. Here the plain name is the
// reference form, the other way round from the supplement and numbering getters.
fnd::LocatableSelector get_outline_target_value(const fnd::StyleChain& styles) { return get_outline_target(styles); }
const fnd::LocatableSelector& get_outline_target(const fnd::StyleChain& styles)
{
    return style_getters_field<OutlineElem, fnd::LocatableSelector, "target">(styles);
}
// An empty result means that no depth was set, which is not the same as a depth of 0.
std::optional<std::int64_t> get_outline_depth(const fnd::StyleChain& styles)
{
    return style_getters_field<OutlineElem, std::optional<std::int64_t>, "depth">(styles);
}
fnd::Smart<OutlineIndent> get_outline_indent(const fnd::StyleChain& styles)
{
    return style_getters_field<OutlineElem, fnd::Smart<OutlineIndent>, "indent">(styles);
}
fnd::ContentOrNone get_outline_entry_fill(const fnd::StyleChain& styles)
{
    return style_getters_field<OutlineEntryElem, fnd::ContentOrNone, "fill">(styles);
}
StrList get_document_author(const fnd::StyleChain& styles) { return style_getters_field<DocumentElem, StrList, "author">(styles); }
fnd::ContentOrNone get_document_description(const fnd::StyleChain& styles)
{
    return style_getters_field<DocumentElem, fnd::ContentOrNone, "description">(styles);
}
StrList get_document_keywords(const fnd::StyleChain& styles) { return style_getters_field<DocumentElem, StrList, "keywords">(styles); }
DocumentDate get_document_date(const fnd::StyleChain& styles)
{
    return style_getters_field<DocumentElem, DocumentDate, "date">(styles);
}
// Copies the numbering, so it can be kept after the styles are gone; get_footnote_numbering_ref
// serves callers that only read it in place.
Numbering get_footnote_numbering(const fnd::StyleChain& styles) { return get_footnote_numbering_ref(styles); }
const Numbering& get_footnote_numbering_ref(const fnd::StyleChain& styles)
{
    return style_getters_field<FootnoteElem, Numbering, "numbering">(styles);
}
fnd::Content get_footnote_entry_separator(const fnd::StyleChain& styles)
{
    return style_getters_field<FootnoteEntryElem, fnd::Content, "separator">(styles);
}

} // namespace tessary::model
