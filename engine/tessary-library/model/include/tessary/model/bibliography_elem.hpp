// bibliography_elem.hpp - bibliography: the works a document cites, and its reference list.
//
// The element loads its sources (one path or bytes, or an array of them) when it is
// constructed, so that a bad file fails at the call, and keeps the merged entries with
// it. Its style defaults to the "ieee" row. Completed, it records the text language and
// region, which make the locale of the reference list.
#pragma once

#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/model/bibliography_load.hpp"
#include "tessary/model/citation_style.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/figure.hpp"

#include <expected>
#include <optional>
#include <string>

namespace tessary::model {

// The sources as written, with the entries loaded from them.
struct BibliographySources {
    foundations::Value given;
    LoadedBibliographyRef loaded;
};

struct BibliographyElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        BibliographySources sources;
        foundations::Settable<foundations::Smart<foundations::ContentOrNone>> title;
        foundations::Settable<bool> full;
        foundations::Settable<CitationStyleSource> style;
        // Written by the completion; no field.
        std::optional<FigureLocale> locale;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::sources, "sources">(
                "One or several paths to bibliography files, or their contents as bytes.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::title, "title", 
                [] { return foundations::Smart<foundations::ContentOrNone>{}; }>(
                "The title of the bibliography; auto: the local word for a bibliography."),
            foundations::settable<&Fields::full, "full", []() -> bool { return false; }>(
                "Whether to list every work of the sources, also those that are not cited."),
            foundations::settable<&Fields::style, "style", 
                []() -> CitationStyleSource { return default_bibliography_style().source(); }>(
                "The citation style: a built-in style's name, or the path of a CSL file or its bytes."),
            foundations::internal<&Fields::locale, "locale">()};
    };
    static constexpr std::string_view debug_name = "BibliographyElem";
    static constexpr std::uint8_t style_field = 3;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A bibliography of already loaded entries; its settable fields unset.
[[nodiscard]] foundations::Content content_bibliography(LoadedBibliographyRef loaded, foundations::Value given);

// The heading above the reference list: none for a title of none, the local word for
// "bibliography" for auto; a heading of depth 1 with the bibliography's span.
[[nodiscard]] std::optional<foundations::Content> bibliography_title(const foundations::Content& bibliography,
                                                                     const foundations::StyleChain& styles);
// The document's one bibliography, or "the document does not contain a bibliography" /
// "multiple bibliographies are not yet supported".
[[nodiscard]] std::expected<foundations::Content, std::string> find_bibliography(
    const introspection::LayoutIndexHandle& index);
// Lets reference resolution, which sits below this library, ask for bibliography keys.
void bibliography_register() noexcept;
// Whether some bibliography of the document has an entry with that key.
[[nodiscard]] bool bibliography_index_has_key(const introspection::LayoutIndexHandle& index, foundations::Label key);

// The loaded entries of a bibliography element.
[[nodiscard]] const LoadedBibliography& bibliography_entries(const foundations::Content& bibliography);
// The style source, the `full` flag and the locale in force.
[[nodiscard]] const CitationStyleSource& get_bibliography_style(const foundations::Content& bibliography,
                                                                const foundations::StyleChain& styles);
[[nodiscard]] bool get_bibliography_full(const foundations::Content& bibliography,
                                         const foundations::StyleChain& styles);

// The title and style under these styles when no bibliography is at hand: the innermost
// set value, else the default (auto; the built-in default style, built once). The `_2`
// form gives a reference valid while the styles live.
[[nodiscard]] foundations::Smart<foundations::ContentOrNone> get_bibliography_title(
    const foundations::StyleChain& styles);
[[nodiscard]] CitationStyleSource get_bibliography_style(const foundations::StyleChain& styles);
[[nodiscard]] const CitationStyleSource& get_bibliography_style_2(const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::BibliographySources> {
    [[nodiscard]] static Value to_value(const model::BibliographySources& s) { return s.given; }
    [[nodiscard]] static bool equal(const model::BibliographySources& a, const model::BibliographySources& b)
    {
        return a.loaded == b.loaded || (a.loaded && b.loaded && a.loaded->hash() == b.loaded->hash());
    }
    static void hash(platform::memo::SipHasher& h, const model::BibliographySources& s);
    static void debug(std::string& out, const model::BibliographySources& s);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
