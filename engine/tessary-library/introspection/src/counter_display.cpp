// counter_display.cpp - showing a counter's numbers through a numbering.
#include "tessary/introspection/counter_display.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_sequence.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/numbering.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <algorithm>

namespace tessary::introspection {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<CounterDisplayElem::Fields> CounterDisplayElem::fields = fnd::field_table<CounterDisplayElem>();

namespace {

// Parsed once, on the first call, and shared afterwards. The parse result is dereferenced
// unchecked, which holds only while the literal is a valid pattern.
const RefNumbering& default_numbering()
{
    static const RefNumbering numbering(*model::parse_numbering_pattern("1.1"));
    return numbering;
}

// Runs the numbering as if at location with the given styles, so a numbering function sees that
// place as its context.
diag::SourceResult<fnd::Value> apply(fnd::EngineContext& engine, const RefNumbering& numbering,
                                     const CounterState& numbers, fnd::Location location,
                                     const std::optional<fnd::StyleChain>& styles)
{
    const fnd::ContextInfo here{location, styles};
    // The context is set on a copy, leaving the caller's engine unchanged. The copy points at the
    // local here, so it must not be used after this call, and it drops the tracker that went with
    // the caller's context.
    fnd::EngineContext inner = engine;
    inner.context = &here;
    inner.context_tracker = nullptr;
    return model::numbering_apply(inner, numbering, numbers.numbers());
}

// A missing value, a value that is no numbering and a failed cast all give nullopt rather than an
// error, so counter_display falls back to its default pattern.
std::optional<RefNumbering> numbering_of(std::optional<fnd::Value> value)
{
    if (!value || !fnd::Cast<model::Numbering>::is(*value))
        return std::nullopt;
    auto numbering = fnd::Cast<model::Numbering>::cast(std::move(*value));
    if (!numbering)
        return std::nullopt;
    return std::move(*numbering);
}

// The numbering the styles give pages: the innermost `numbering` set on `page` (none
// when no rule sets one, the field's default). The page element is defined by layout,
// which builds on this library, so its table is recognised by its name.
std::optional<RefNumbering> page_numbering_from_styles(const fnd::StyleChain& styles)
{
    // Links are walked from the innermost outwards and the entries of each link from last to
    // first, so the first match is the rule that takes precedence.
    for (const fnd::StyleChain* link = &styles; link != nullptr; link = link->outer()) {
        const auto entries = link->entries();
        for (std::size_t i = entries.size(); i-- > 0;) {
            const fnd::StyleProperty* property = entries[i].entry.property();
            if (property == nullptr || property->element == nullptr || property->element->name != "page" ||
                property->element->element_field_id == nullptr)
                continue;
            const auto field = property->element->element_field_id("numbering");
            if (!field || property->field != *field)
                continue;
            // The match only supplies the page's table and field; the value is read through the
            // whole chain. The search ends here even if that value is no numbering, so an inner
            // rule setting none is not overridden by an outer one.
            return numbering_of(fnd::style_chain_field_value(styles, *property->element, *field));
        }
    }
    return std::nullopt;
}

// The numbering the styles give the counted element: pages by the page's numbering;
// headings, figures, equations and footnotes by their `numbering` field, as set or by
// its default.
std::optional<RefNumbering> numbering_from_styles(const CounterSubject& subject, const fnd::StyleChain& styles)
{
    if (subject.kind() == CounterSubject::Kind::Page)
        return page_numbering_from_styles(styles);
    // Only a selector for a plain element has a field to look up. String keys and other kinds of
    // selector, such as labels, return nullopt.
    if (subject.kind() != CounterSubject::Kind::Selector || subject.selector_value().kind() != fnd::Selector::Kind::Elem)
        return std::nullopt;
    const fnd::ElementTable& element = subject.selector_value().element();
    static constexpr std::string_view numbered[] = {"heading", "figure", "equation", "footnote"};
    if (std::find(std::begin(numbered), std::end(numbered), element.name) == std::end(numbered) ||
        element.element_field_id == nullptr)
        return std::nullopt;
    const auto field = element.element_field_id("numbering");
    if (!field)
        return std::nullopt;
    std::optional<fnd::Value> value = fnd::style_chain_field_value(styles, element, *field);
    // The chain may hold no value when no rule sets the field. The field's own default is then
    // used, provided the index is in range and the field has one.
    if (!value && *field < element.fields.size() && element.fields[*field].field_default)
        value = element.fields[*field].field_default();
    return numbering_of(std::move(value));
}

// One marker answers for both capabilities, and null tells the caller that the element does not
// offer the one asked for.
const void* display_capabilities(fnd::CapabilityId id)
{
    static const fnd::MarkerOps marker;
    return id == fnd::Locatable::id || id == fnd::QueryHidden::id ? &marker : nullptr;
}

constexpr fnd::ElementTable counter_display_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<CounterDisplayElem, fnd::Constructor::Own>(
        "counter-display", "Counter Display", "Executes a display of a counter.");
    // These two slots replace what declared_element_table filled in: construction is forbidden, as
    // the element is made by counter_display_new, and Locatable is what the display rule depends
    // on for its location.
    t.element_construct = &construct_forbidden;
    t.element_capability = &display_capabilities;
    return t;
}

} // namespace

const fnd::ElementTable CounterDisplayElem::table = counter_display_make_table();

// The numbering is chosen in order: the one passed in, then the one the styles give the counted
// element, then "1.1". With both set, the numbers come from counter_both_at_location, otherwise
// from counter_at_location.
diag::SourceResult<fnd::Value> counter_display(const CounterSubject& subject, fnd::EngineContext& engine,
                                               const LayoutIndexHandle& index, fnd::Location location,
                                               const std::optional<RefNumbering>& numbering, bool both,
                                               const std::optional<fnd::StyleChain>& styles)
{
    // Declared outside the condition because chosen may refer to it until apply returns.
    std::optional<RefNumbering> styled;
    if (!numbering && styles)
        styled = numbering_from_styles(subject, *styles);
    const RefNumbering& chosen = numbering ? *numbering : styled ? *styled : default_numbering();
    CounterState numbers = both ? TESSARY_TRY(counter_both_at_location(subject, engine, index, location))
                                : TESSARY_TRY(counter_at_location(subject, engine, index, location));
    return apply(engine, chosen, numbers, location, styles);
}

// Unlike counter_display, this takes a numbering that is already decided, so neither the styles
// nor the default pattern is consulted for one. The styles only form the context in which the
// numbering runs.
diag::SourceResult<fnd::Content> counter_display_content(const CounterSubject& subject, fnd::EngineContext& engine,
                                                         const LayoutIndexHandle& index, fnd::Location location,
                                                         const fnd::StyleChain& styles, const RefNumbering& numbering)
{
    CounterState numbers = TESSARY_TRY(counter_at_location(subject, engine, index, location));
    fnd::Value shown = TESSARY_TRY(apply(engine, numbering, numbers, location, styles));
    return fnd::value_display_content(std::move(shown));
}

// Nothing is computed yet, because the numbers depend on where the element ends up. A missing
// numbering is stored as missing, so counter_display_rule can choose one from the styles in force
// where the element is shown.
fnd::Content counter_display_new(CounterSubject counter, std::optional<RefNumbering> numbering, bool both,
                                 syntax::Span span)
{
    fnd::Content c = fnd::content_new<CounterDisplayElem>({.counter = std::move(counter),
                                                           .numbering = NumberingSetting{std::move(numbering)},
                                                           .both = both});
    c.set_span(span);
    return c;
}

diag::SourceResult<fnd::Content> counter_display_rule(const fnd::Content& element, fnd::EngineContext& engine,
                                                      const fnd::StyleChain& styles)
{
    // The counter is read at the element's own location. A missing one is an internal fault and
    // not a user error, so it throws instead of returning a diagnostic.
    const auto location = element.location();
    if (!location)
        throw utils::InternalFault("a counter display is shown without a location");
    const auto& fields = fnd::content_fields<CounterDisplayElem>(element);
    fnd::Value shown = TESSARY_TRY(counter_display(fields.counter, engine, introspector_of(engine), *location,
                                                   fields.numbering.numbering, fields.both, styles));
    return fnd::value_display_content(std::move(shown));
}

} // namespace tessary::introspection
