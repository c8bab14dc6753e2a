// caption.hpp - figure.caption: a figure's caption, where it sits and the separator
// between the figure's number and its text.
//
// The caption lives in the scope of `figure`. A figure's completion copies its kind,
// supplement, numbering, counter and location into its caption, so that the caption
// shows "Figure 1: text" without looking for its figure.
#pragma once

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/model_core/synthesized_field.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/introspection/ref_settings.hpp"
#include "tessary/model/figure_kind.hpp"
#include "tessary/introspection/numbering_setting.hpp"
#include "tessary/model/outline_elem.hpp"

namespace tessary::model {

struct FigureCaptionElem {
    // The defaults of its settable fields.
    static foundations::OuterVAlignment position_default();
    static foundations::Smart<foundations::Content> caption_separator_default();
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<foundations::OuterVAlignment> position;
        foundations::Settable<foundations::Smart<foundations::Content>> separator;
        foundations::Content body;
        // Written by the figure's completion.
        foundations::Settable<FigureKind> kind;
        foundations::Settable<std::optional<foundations::Content>> supplement;
        foundations::Settable<NumberingSetting> numbering;
        foundations::Settable<introspection::CounterSetting> counter;
        // The figure that holds the caption; no field.
        std::optional<foundations::Location> figure_location;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::position, "position", &position_default>(
                "The caption's position in the figure: above the body (top) or below it (bottom)."),
            foundations::settable<&Fields::separator, "separator", &caption_separator_default>(
                "The separator between the figure's number and the caption; auto: the one of the text language."),
            foundations::field<&Fields::body, "body">(
                "The caption's text.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            synthesized<&Fields::kind, "kind">("The figure's kind."),
            synthesized<&Fields::supplement, "supplement">("The figure's supplement."),
            synthesized<&Fields::numbering, "numbering">("How the figure is numbered."),
            synthesized<&Fields::counter, "counter">("The counter of the figure."),
            foundations::internal<&Fields::figure_location, "figure_location">()};
    };
    static constexpr std::string_view debug_name = "FigureCaption";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A caption of `body`, its other fields unset.
[[nodiscard]] foundations::Content content_caption(foundations::Content body);

// The separator of the styles when it is content; else the one of the text language:
// ". – " (with a no-break space) in French, ". " in Russian, an em space in Chinese,
// ": " in every other language.
[[nodiscard]] foundations::Content caption_separator_for_lang(const foundations::StyleChain& styles);

// The caption's separator in force: its own when that is content, else
// caption_separator_for_lang (an own auto does not hide the styles' content).
[[nodiscard]] foundations::Content caption_separator_in_force(const foundations::Content& caption,
                                                             const foundations::StyleChain& styles);

// Stores the separator in force as the caption's own, so that it is always content after.
void complete_caption_separator(foundations::Content& caption, const foundations::StyleChain& styles);

// Supplement, no-break space, number, separator and body when the figure's completion
// filled the caption and the figure is numbered; the body alone otherwise.
[[nodiscard]] diag::SourceResult<foundations::Content> show_figure_caption(const foundations::Content& caption,
                                                                           foundations::EngineContext& engine,
                                                                           const foundations::StyleChain& styles);

// The caption separator of the styles alone: auto, or the content of the innermost set rule.
[[nodiscard]] foundations::Smart<foundations::Content> get_caption_separator(const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

// Reads back as the vertical alignment top or bottom.
template <>
struct FieldTraits<OuterVAlignment> {
    [[nodiscard]] static Value to_value(OuterVAlignment a)
    {
        return alignment_value(layout::Alignment::vertical(a.value));
    }
    [[nodiscard]] static bool equal(OuterVAlignment a, OuterVAlignment b) { return a.value == b.value; }
    static void hash(platform::memo::SipHasher& h, OuterVAlignment a)
    {
        h.write_u8(static_cast<std::uint8_t>(a.value));
    }
    static void debug(std::string& out, OuterVAlignment a)
    {
        out += a.value == layout::VAlignment::Top ? "Top" : "Bottom";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<OuterVAlignment>::describe(); }
};

} // namespace tessary::foundations
