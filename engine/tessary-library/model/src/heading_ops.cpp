// heading_ops.cpp - what a heading does as it is completed, styled, counted, referenced
// and outlined.
#include "heading_ops.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/counter_state.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/limits.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/text/translations.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

// Supplies the operations through which a heading is styled, completed, counted, referenced and
// outlined; heading_capabilities hands them out by id. complete gathers the supplement, numbers
// and level with the help of the styles and writes them into the heading. The small operations for
// counting, references and outlines get no styles and read the heading's own fields, so they see
// the resolved supplement and level just after completion. default_styles resolves the level
// itself and works before or after that step.
static_assert(static_cast<std::size_t>(max_nesting_level) == intro::CounterState::max_level,
              "headings nest as deep as the counters count");

namespace {

using Fields = HeadingElem::Fields;

const Fields& own(const fnd::Content& heading) { return fnd::content_fields<HeadingElem>(heading); }

// --- the operations that read only the heading's own fields ---

fnd::Content supplement(const fnd::Content& heading) { return intro::supplement_content(own(heading).supplement); }

// The argument is ignored: headings of every level share one counter, selected by the element's
// table.
intro::CounterSubject counter(const fnd::Content&)
{
    return intro::CounterSubject::selector(fnd::Selector::elem(HeadingElem::table));
}

// Returns a pointer into the heading's fields, valid while the heading is. Null stands for no
// numbering, and the styles are not consulted.
const intro::RefNumbering* numbering(const fnd::Content& heading)
{
    const auto& setting = own(heading).numbering;
    // Unset is the default: none.
    if (!setting || !setting->numbering)
        return nullptr;
    return &*setting->numbering;
}

bool outlined(const fnd::Content& heading) { return own(heading).outlined.value_or(true); }

// The cast expects a level that is not negative.
std::size_t level(const fnd::Content& heading) { return static_cast<std::size_t>(heading_own_level(heading)); }

// In an outline the numbers stand alone, without the supplement.
fnd::Content prefix(const fnd::Content&, const fnd::Content& numbers) { return numbers; }

fnd::Content body(const fnd::Content& heading) { return own(heading).body; }

// A heading without numbering yields no change, so it leaves the count alone: a numbered heading,
// an unnumbered one and a numbered one on the same level count 1, then 2.
std::optional<intro::CounterChange> step(const fnd::Content& heading)
{
    if (numbering(heading) == nullptr)
        return std::nullopt;
    return intro::CounterChange::step(level(heading));
}

// --- default styles ---

layout::Length em(double amount) { return layout::Length{layout::AbsLength(), layout::Em(amount)}; }

fnd::Smart<layout::Spacing> spacing_em(double amount)
{
    return fnd::Smart<layout::Spacing>(layout::Spacing{layout::Rel{layout::Ratio{}, em(amount)}});
}

// A property of the block element, whose table is defined where its fields are.
template <typename T>
void set_block(fnd::Styles& styles, std::string_view field, T value)
{
    // The field's id is looked up by name and used unchecked, so the name must be one the block's
    // table has.
    styles.push(fnd::StyleProperty::make(layout::BlockElem::table, *layout::BlockElem::table.element_field_id(field),
                                         std::move(value)));
}

// Larger and with more room above the higher the heading; the room is given in ems of
// the heading's own size, so it is divided by the size factor.
fnd::Styles default_styles(const fnd::Content& heading, const fnd::StyleChain& styles)
{
    const std::int64_t resolved = resolve_heading_level(heading, styles);
    const double scale = resolved == 1 ? 1.4 : resolved == 2 ? 1.2 : 1.0;
    // In 10pt text a level 1 heading is 14pt, with 1.8 / 1.4 = 1.29em or 18pt above; level 2 is
    // 12pt with 14.4pt above. The room below comes to 7.5pt at every level.
    const double above = resolved == 1 ? 1.8 : 1.44;
    fnd::Styles out;
    fnd::set_field<fnd::TextElem, "size", text::TextSize>(out, text::TextSize{em(scale)});
    fnd::set_field<fnd::TextElem, "weight", text::TextWeight>(out, text::TextWeight{700});
    set_block(out, "above", spacing_em(above / scale));
    set_block(out, "below", spacing_em(0.75 / scale));
    set_block(out, "sticky", true);
    return out;
}

// --- completion ---

fnd::Content local_name_text(const fnd::StyleChain& styles)
{
    const text::Lang lang = text::get_text_lang(styles);
    const std::optional<text::Region> region = text::get_text_region(styles);
    return fnd::content_text(fnd::Str(text::local_name_lookup("heading", lang, region)));
}

// The supplement as content: the local word for auto, nothing for none, a function's
// result for a function.
diag::SourceResult<fnd::Content> resolve_supplement(const fnd::Content& heading, fnd::EngineContext& engine,
                                                    const fnd::StyleChain& styles)
{
    const fnd::Value& value = get_heading_supplement(heading, styles).value;
    if (value.is(fnd::ValueKind::Auto))
        return local_name_text(styles);
    if (value.is(fnd::ValueKind::None))
        return fnd::content_empty();
    if (value.is(fnd::ValueKind::Function)) {
        const fnd::Func& func = value.as_func();
        fnd::Arguments args(func.span());
        // The function receives the heading before this completion has written its results, so it
        // sees the fields as they stood.
        args.push_positional(fnd::Value(heading), func.span());
        fnd::Value shown = TESSARY_TRY(fnd::func_call(func, engine, std::move(args)));
        return fnd::value_display_content(std::move(shown));
    }
    // Auto, none and functions have returned by now, so the value must be content.
    return value.as_content();
}

// Everything that can fail runs before the first write, so an error leaves the heading's fields as
// they were.
diag::SourceResult<void> complete(fnd::Content& heading, fnd::EngineContext& engine, const fnd::StyleChain& styles)
{
    fnd::Content supplement_content = TESSARY_TRY(resolve_supplement(heading, engine, styles));

    // Starts from the numbers already stored, which stay if there is no numbering or no location
    // to count at.
    std::optional<fnd::Str> numbers = own(heading).numbers;
    const NumberingSetting& setting = get_heading_numbering(heading, styles);
    if (setting.numbering && heading.location()) {
        auto shown = intro::counter_display_content(counter(heading), engine, intro::introspector_of(engine),
                                                    *heading.location(), styles, *setting.numbering);
        // A number that cannot be shown leaves the numbers as they were.
        if (shown)
            numbers = fnd::Str(content_plain_text(*shown));
    }

    // Resolved while the fields still hold the given level, offset and depth, and checked against
    // the depth the counters can hold.
    const std::int64_t resolved = resolve_heading_level(heading, styles);
    if (resolved > max_nesting_level)
        return std::unexpected(diag::error_at(heading.span(), "number too large"));

    // The setting read above may refer into these fields, so it is not used past this point.
    Fields& fields = fnd::content_fields_mut<HeadingElem>(heading);
    fields.numbers = std::move(numbers);
    // Stored as a custom level, which makes resolve_heading_level and heading_own_level agree from
    // here on.
    fields.level = fnd::Smart<std::int64_t>(resolved);
    // Stored as content, so completing the heading again takes the content branch and does not
    // call a supplement function a second time.
    fields.supplement = SupplementSetting{fnd::Value(std::move(supplement_content))};
    return {};
}

} // namespace

// The id tells the caller which type stands behind the untyped pointer, so each id must be paired
// with its own table. The tables are static and outlive every heading.
const void* heading_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::DefaultStylesOps styles{&default_styles};
    static constexpr fnd::FieldCompletionOps completion{&complete};
    static constexpr intro::CounterStepOps counting{&step};
    static const intro::ReferenceTargetOps reference{&supplement, &counter, &numbering};
    // The entries are matched by position, so their order must follow the members of the struct.
    static const intro::OutlineSourceOps outline{&supplement, &counter, &numbering, &outlined,
                                                 &level,      &prefix,  &body};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::DefaultStyles::id)
        return &styles;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    if (id == fnd::CounterStep::id)
        return &counting;
    return intro::reference_capabilities(id, reference, outline);
}

fnd::Str heading_local_name(std::string_view lang, std::optional<std::string_view> region)
{
    // A language code that is not recognised falls back to English, and a region that is not
    // recognised counts as none given.
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("heading", language, area));
}

} // namespace tessary::model
