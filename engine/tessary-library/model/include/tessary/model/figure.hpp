// figure.hpp - figure: a numbered, captioned block around an image, a table or a listing.
//
// Its kind (an element function or a custom name) selects its counter and its supplement:
// figures of one kind share a counter, and a table figure is called "Table" in English.
// Realization completes a figure before it is shown (kind, supplement, counter, locale
// and its caption's derived fields); references, outlines and counters then read only
// the figure's own fields.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/ref_numbering.hpp"
#include "tessary/introspection/ref_settings.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/model/figure_kind.hpp"
#include "tessary/model_core/synthesized_field.hpp"
#include "tessary/introspection/numbering_setting.hpp"
#include "tessary/text/text_locale.hpp"

namespace tessary::model {

// The text language and region at a figure.
using FigureLocale = text::TextLocale;

struct FigureElem {
    // Plain content becomes the body of a new caption; a caption stays as it is, with its
    // own position and separator.
    static diag::SourceResult<std::optional<introspection::CaptionSetting>> read_caption(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        foundations::Settable<std::optional<foundations::Str>> alt;
        foundations::Settable<std::optional<foundations::Smart<layout::Alignment>>> placement;
        foundations::Settable<layout::PlacementScope> scope;
        foundations::Settable<introspection::CaptionSetting> caption;  // a caption element or none
        foundations::Settable<foundations::Smart<FigureKind>> kind;
        foundations::Settable<SupplementSetting> supplement;
        foundations::Settable<NumberingSetting> numbering;
        foundations::Settable<layout::Length> gap;
        foundations::Settable<bool> outlined;
        foundations::Settable<introspection::CounterSetting> counter;  // written by the completion
        // Written by the completion; no field.
        std::optional<FigureLocale> locale;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The content of the figure.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::alt, "alt", [] { return std::optional<foundations::Str>{}; }>(
                "An alternative description of the figure, read by assistive technology."),
            foundations::settable<&Fields::placement, "placement",
                                  [] { return std::optional<foundations::Smart<layout::Alignment>>{}; }>(
                "The figure's placement on the page; none: in the flow, auto: the closer of top and bottom."),
            foundations::settable<&Fields::scope, "scope", [] { return layout::PlacementScope::Column; }>(
                "Relative to which containing scope a floating figure is placed."),
            foundations::settable<&Fields::caption, "caption", [] { return introspection::CaptionSetting{}; }, &read_caption>(
                "The figure's caption."),
            foundations::settable<&Fields::kind, "kind", [] { return foundations::Smart<FigureKind>{}; }>(
                "The kind of figure: an element function or a custom name; auto: from the body."),
            foundations::settable<&Fields::supplement, "supplement", [] { return SupplementSetting{}; }>(
                "The figure's supplement, shown before its number in captions and references."),
            foundations::settable<&Fields::numbering, "numbering",
                                  [] { return NumberingSetting{introspection::figure_numbering_default()}; }>(
                "How to number the figure."),
            foundations::settable<&Fields::gap, "gap", [] { return layout::Length{layout::AbsLength(), layout::Em(0.65)}; }>(
                "The vertical gap between the body and the caption."),
            foundations::settable<&Fields::outlined, "outlined", []() -> bool { return true; }>(
                "Whether the figure should appear in an outline of figures."),
            synthesized<&Fields::counter, "counter">("The counter of the figures of this kind."),
            foundations::internal<&Fields::locale, "locale">()};
    };
    static constexpr std::string_view debug_name = "FigureElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The kind of a figure that holds no table, raw text or image of its own is the image
// element; the library that defines images registers it here once, before any figure is
// completed (completing one earlier is an internal fault).
void register_figure_image_element(const foundations::ElementTable& image) noexcept;
[[nodiscard]] const foundations::ElementTable& figure_image_element();

// A figure around `body`, its other fields unset.
[[nodiscard]] foundations::Content content_figure(foundations::Content body);

// The counter of the figures of `kind`: keyed by the figures whose `kind` equals it.
[[nodiscard]] introspection::CounterSubject figure_kind_counter(const FigureKind& kind);

// The separator between a figure's number and its caption text, for its outline entry:
// its caption's own separator when that is content, else caption_separator_for_lang.
[[nodiscard]] foundations::Content figure_caption_separator(const foundations::Content& figure,
                                                           const foundations::StyleChain& styles);

// --- the style getters of the figure's fields ---
[[nodiscard]] std::optional<foundations::Str> get_figure_alt(const foundations::StyleChain& styles);
[[nodiscard]] introspection::CaptionSetting get_figure_caption(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<FigureKind> get_figure_kind(const foundations::StyleChain& styles);
[[nodiscard]] SupplementSetting get_figure_supplement(const foundations::StyleChain& styles);
[[nodiscard]] const SupplementSetting& get_figure_supplement_ref(const foundations::StyleChain& styles);
[[nodiscard]] NumberingSetting get_figure_numbering(const foundations::StyleChain& styles);
[[nodiscard]] bool get_figure_outlined(const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

} // namespace tessary::foundations
