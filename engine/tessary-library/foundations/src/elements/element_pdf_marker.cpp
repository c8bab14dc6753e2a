// element_pdf_marker.cpp - the pdf-marker-tag element and its wrappers.
#include "tessary/foundations/elements/element_pdf_marker.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_function.hpp"

namespace tessary::foundations {

// Wraps content in marker elements that say which part of the PDF structure it is. The mark_
// functions each choose a kind and leave the wrapping to mark, the one place where the element is
// built, since its construct entry refuses calls from scripts.
constexpr FieldTableOf<PdfMarkerTagElem::Fields> PdfMarkerTagElem::fields = field_table<PdfMarkerTagElem>();

namespace {

constexpr ElementTable element_pdf_marker_make_table()
{
    ElementTable t = declared_element_table<PdfMarkerTagElem, Constructor::Own>(
        "pdf-marker-tag", "Pdf Marker Tag", "Marks content as a part of the tagged PDF structure.");
    t.element_construct = &construct_refused;
    // Realization locates it and encloses its output in tags, which the tag tree reads.
    t.element_capability = &element_entries::only_marker<Taggable>;
    return t;
}

Content mark(Content body, PdfMarkerKind kind)
{
    // Taken before the move below empties body, so that the marker reports the same source
    // position as the content it encloses.
    syntax::Span span = body.span();
    Content marker = content_new<PdfMarkerTagElem>({.body = std::move(body), .kind = kind});
    marker.set_span(span);
    return marker;
}

using Tag = PdfMarkerKind::Tag;

} // namespace

constinit const ElementTable PdfMarkerTagElem::table = element_pdf_marker_make_table();

void FieldTraits<PdfMarkerKind>::debug(std::string& out, PdfMarkerKind k)
{
    // Indexed by the numeric value of the tag, so the names have to follow the order of the Tag
    // enumerators. A tag added without a name at its position would read a wrong entry or run past
    // the end of the array.
    constexpr std::string_view names[] = {"OutlineBody",   "Bibliography",   "BibEntry",      "ListItemLabel",
                                          "ListItemBody",  "TermsItemLabel", "TermsItemBody", "Label"};
    out += names[static_cast<std::size_t>(k.tag)];
    // The flag is shown for this tag alone: a bibliography with the flag set gives
    // "Bibliography(true)", a label just "Label".
    if (k.tag == Tag::Bibliography)
        out += k.flag ? "(true)" : "(false)";
}

Content mark_outline_body(Content body) { return mark(std::move(body), {Tag::OutlineBody}); }
// The one wrapper that passes a flag; the others leave that member to its default.
Content mark_bibliography(Content body, bool flag) { return mark(std::move(body), {Tag::Bibliography, flag}); }
Content mark_list_item_body(Content body) { return mark(std::move(body), {Tag::ListItemBody}); }
Content mark_list_item_label(Content body) { return mark(std::move(body), {Tag::ListItemLabel}); }
Content mark_terms_item_body(Content body) { return mark(std::move(body), {Tag::TermsItemBody}); }
Content mark_terms_item_label(Content body) { return mark(std::move(body), {Tag::TermsItemLabel}); }
Content mark_label(Content body) { return mark(std::move(body), {Tag::Label}); }
Content mark_bib_entry(Content body) { return mark(std::move(body), {Tag::BibEntry}); }

} // namespace tessary::foundations
