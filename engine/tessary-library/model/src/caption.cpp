// caption.cpp - the caption's table, constructor and set entry, its separator and what
// it shows.
#include "tessary/model/caption.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/model_core/synthesized_field.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

namespace {

using CaptionFields = FigureCaptionElem::Fields;


} // namespace

constexpr fnd::FieldTableOf<FigureCaptionElem::Fields> FigureCaptionElem::fields = fnd::field_table<FigureCaptionElem>();

fnd::OuterVAlignment FigureCaptionElem::position_default() { return fnd::OuterVAlignment{layout::VAlignment::Bottom}; }
fnd::Smart<fnd::Content> FigureCaptionElem::caption_separator_default() { return {}; }


namespace {

// Adapts complete_caption_separator to the signature that the completion entry expects. The engine
// is not used, and this step has no failing path.
diag::SourceResult<void> caption_complete(fnd::Content& caption, fnd::EngineContext&, const fnd::StyleChain& styles)
{
    complete_caption_separator(caption, styles);
    return {};
}

// The result is untyped, so the id alone tells a caller what it points to: MarkerOps for
// Locatable, FieldCompletionOps for FieldCompletion. Both objects are static, so the pointer stays
// valid after the return. Null means that a caption lacks the capability.
const void* caption_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::FieldCompletionOps completion{&caption_complete};
    if (id == fnd::Locatable::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    return nullptr;
}

// Has to stay constexpr, because the constinit table below is built from it at compile time.
constexpr fnd::ElementTable caption_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<FigureCaptionElem>(
        "caption", "Caption", "A figure's caption.");
    t.element_scope = &fnd::element_entries::empty_scope;
    t.element_capability = &caption_capabilities;
    return t;
}

// True just for a sequence without children. An empty text element, or a sequence that holds
// another empty sequence, counts as content.
bool caption_is_empty_sequence(const fnd::Content& c)
{
    return c.is(fnd::SequenceElem::table) && fnd::sequence_children(c).empty();
}

} // namespace

constinit const fnd::ElementTable FigureCaptionElem::table = caption_make_table();

fnd::Content content_caption(fnd::Content body)
{
    return fnd::content_new<FigureCaptionElem>({.body = std::move(body)});
}

// Returns the styled value unresolved, so it may still be auto; caption_separator_for_lang turns
// auto into real content.
fnd::Smart<fnd::Content> get_caption_separator(const fnd::StyleChain& styles)
{
    return fnd::get_style<FigureCaptionElem, "separator", fnd::Smart<fnd::Content>>(styles);
}

// A separator set through styles wins over the language's.
fnd::Content caption_separator_for_lang(const fnd::StyleChain& styles)
{
    const fnd::Smart<fnd::Content>& styled =
        fnd::get_style_ref<FigureCaptionElem, "separator", fnd::Smart<fnd::Content>>(styles);
    if (!styled.is_auto())
        return styled.custom();
    // Only the language counts, not the region.
    const text::Lang language = text::get_text_lang(styles);
    const std::string_view lang = language.as_str();
    // Holds for each language not tested below: "de" gives a colon and a space, while "zh" gives a
    // single em space.
    std::string_view separator = ": ";
    if (lang == "fr")
        separator = ".\u00a0\u2013 ";
    else if (lang == "ru")
        separator = ". ";
    else if (lang == "zh")
        separator = "\u2003";
    return fnd::content_text(fnd::Str(separator));
}

// Looks at the caption's own field first, then at the styles, then at the language. An own value
// of auto counts as not set.
fnd::Content caption_separator_in_force(const fnd::Content& caption, const fnd::StyleChain& styles)
{
    const auto& own = fnd::content_fields<FigureCaptionElem>(caption).separator;
    if (own && !own->is_auto())
        return own->custom();
    return caption_separator_for_lang(styles);
}

// Writes the resolved separator into the caption itself. A second call changes nothing, since the
// stored value is no longer auto and is handed back as it is.
void complete_caption_separator(fnd::Content& caption, const fnd::StyleChain& styles)
{
    fnd::Content separator = caption_separator_in_force(caption, styles);
    fnd::content_fields_mut<FigureCaptionElem>(caption).separator = fnd::Smart<fnd::Content>(std::move(separator));
}

diag::SourceResult<fnd::Content> show_figure_caption(const fnd::Content& caption, fnd::EngineContext& engine,
                                                     const fnd::StyleChain& styles)
{
    const CaptionFields& f = fnd::content_fields<FigureCaptionElem>(caption);
    // Supplement, numbering and counter are each tested twice: once for the field being set, once
    // for it holding a value. If one of them or the figure's location is missing, the caption
    // shows its body alone.
    const bool numbered = f.supplement && *f.supplement && f.numbering && f.numbering->numbering && f.counter &&
                          f.counter->counter && f.figure_location;
    if (!numbered)
        return f.body;
    const intro::LayoutIndexHandle index = intro::introspector_of(engine);
    // The counter is read at the figure's location, not at the caption's, so the number is the one
    // that the figure has.
    fnd::Content numbers = TESSARY_TRY(intro::counter_display_content(
        *f.counter->counter, engine, index, *f.figure_location, styles, *f.numbering->numbering));
    std::vector<fnd::Content> parts;
    const fnd::Content& supplement = **f.supplement;
    // An empty supplement takes its no-break space with it. With pattern "1" in English, "Figure"
    // gives "Figure 1: body", and an empty supplement gives "1: body" without a leading gap.
    if (!caption_is_empty_sequence(supplement)) {
        parts.push_back(supplement);
        parts.push_back(fnd::content_text(fnd::Str("\u00a0")));
    }
    parts.push_back(std::move(numbers));
    parts.push_back(caption_separator_in_force(caption, styles));
    parts.push_back(f.body);
    return fnd::content_sequence(std::move(parts));
}

} // namespace tessary::model
