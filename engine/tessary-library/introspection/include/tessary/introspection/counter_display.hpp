// counter_display.hpp - a counter's numbers at a place, shown through a numbering.
//
// The `display` method returns the value; the counter-display element shows it as
// content where it is placed. Without a numbering of its own the display uses the one
// the styles give the counted element (headings, figures, equations, footnotes), or else
// "1.1".
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/ref_settings.hpp"

namespace tessary::introspection {

// The numbers at `location` (with `both`: the first number there and at the end) with
// the numbering applied; none stands for auto. A numbering function is called where
// the location and the styles (when known) are known.
[[nodiscard]] diag::SourceResult<foundations::Value> counter_display(
    const CounterSubject& subject, foundations::EngineContext& engine, const LayoutIndexHandle& index,
    foundations::Location location, const std::optional<RefNumbering>& numbering, bool both,
    const std::optional<foundations::StyleChain>& styles);

// The numbers at `location` through a given numbering, as content.
[[nodiscard]] diag::SourceResult<foundations::Content> counter_display_content(
    const CounterSubject& subject, foundations::EngineContext& engine, const LayoutIndexHandle& index,
    foundations::Location location, const foundations::StyleChain& styles, const RefNumbering& numbering);

struct CounterDisplayElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        CounterSubject counter;
        NumberingSetting numbering;  // none: auto
        bool both = false;

        static constexpr auto members =
            std::tuple{foundations::internal<&Fields::counter, "counter">(), foundations::internal<&Fields::numbering, "numbering">(),
                       foundations::internal<&Fields::both, "both">()};
    };
    static constexpr std::string_view debug_name = "CounterDisplayElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] foundations::Content counter_display_new(CounterSubject counter, std::optional<RefNumbering> numbering,
                                                       bool both, syntax::Span span);

// The show rule of counter-display elements: the display at the element's location.
[[nodiscard]] diag::SourceResult<foundations::Content> counter_display_rule(const foundations::Content& element,
                                                                           foundations::EngineContext& engine,
                                                                           const foundations::StyleChain& styles);

} // namespace tessary::introspection
