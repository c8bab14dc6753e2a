// element_pdf_marker.hpp - the pdf-marker-tag element: a body marked as one part of the
// tagged structure of a PDF file, and the wrappers that make it.
//
// Only the engine makes it (its element function refuses to construct); the paged
// target's show rules and list layout wrap item labels, item bodies, outline bodies,
// bibliography parts and labels with it.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

#include <cstdint>

namespace tessary::foundations {

struct PdfMarkerKind {
    enum class Tag : std::uint8_t {
        OutlineBody,
        Bibliography,  // with `flag`
        BibEntry,
        ListItemLabel,
        ListItemBody,
        TermsItemLabel,
        TermsItemBody,
        Label,  // the marker kind of labels, not the label value
    };
    Tag tag = Tag::OutlineBody;
    bool flag = false;  // Bibliography only

    friend bool operator==(const PdfMarkerKind&, const PdfMarkerKind&) = default;
};

template <>
struct FieldTraits<PdfMarkerKind> {
    [[nodiscard]] static bool equal(PdfMarkerKind a, PdfMarkerKind b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, PdfMarkerKind k)
    {
        h.write_u8(static_cast<std::uint8_t>(k.tag));
        h.write_u8(k.flag ? 1 : 0);
    }
    static void debug(std::string& out, PdfMarkerKind k);
};

struct PdfMarkerTagElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Content body;
        PdfMarkerKind kind;  // internal: not in the field table
        static constexpr auto members =
            std::tuple{field<&Fields::body, "body">("The content to tag.", FieldFlag::Positional | FieldFlag::Required), internal<&Fields::kind, "kind">()};
    };
    static constexpr std::string_view debug_name = "PdfMarkerTag";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

// Each wraps `body` in a marker of its kind; the marker takes over the body's span.
[[nodiscard]] Content mark_outline_body(Content body);
[[nodiscard]] Content mark_bibliography(Content body, bool flag);
[[nodiscard]] Content mark_list_item_body(Content body);
[[nodiscard]] Content mark_list_item_label(Content body);
[[nodiscard]] Content mark_terms_item_body(Content body);
[[nodiscard]] Content mark_terms_item_label(Content body);
[[nodiscard]] Content mark_label(Content body);
[[nodiscard]] Content mark_bib_entry(Content body);

} // namespace tessary::foundations
