// Flow collection: what it refuses (a page break inside a container) and what it passes
// over with a warning (a child without block-level meaning).
#include "flow_fixture.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/flow/collect.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/v_elem.hpp"

#include <gtest/gtest.h>

using namespace flow_fixture;
namespace fnd = tessary::foundations;

namespace {

syntax::Span collect_span(std::uint64_t number) { return *syntax::Span::from_number(*syntax::FileId::from_raw(1), number); }

fnd::Content collect_at(fnd::Content content, std::uint64_t number)
{
    content.set_span(collect_span(number));
    return content;
}

TEST(CollectFlow, PageBreaksAreRefusedAndOtherElementsPassedOver)
{
    const fnd::Content spacing = collect_at(content_v(Spacing{Rel{Ratio{}, Length::from_pt(5)}}), 10);
    const fnd::Content pagebreak = collect_at(shared_weak_pagebreak(), 11);
    const fnd::Content text = collect_at(fnd::content_text(fnd::Str("loose")), 12);
    struct Case {
        const char* name;
        std::vector<const fnd::Content*> children;
        std::string outcome;  // the error with its hints and span, or the item count
        std::string warnings;
    };
    const Case cases[] = {
        {"a page break after collected spacing", {&spacing, &pagebreak},
         "error at 11: pagebreaks are not allowed inside of containers [try using a `#colbreak()` instead]", ""},
        {"a page break alone", {&pagebreak},
         "error at 11: pagebreaks are not allowed inside of containers [try using a `#colbreak()` instead]", ""},
        {"text that no paragraph holds", {&text, &spacing}, "items: 1", "12: text was ignored during paged export\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        const fnd::Styles none;
        std::vector<realize::RealizedItem> children;
        for (const fnd::Content* child : c.children)
            children.push_back(realize::RealizedItem{child, fnd::StyleChain(none)});
        FlowArena arena;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto items = collect_flow(engine.context, arena, children, locator, pt(500), pt(500), false,
                                  FlowKind::BlockFragment);
        std::string outcome;
        if (items) {
            outcome = "items: " + std::to_string(items->size());
        } else {
            ASSERT_EQ(items.error().size(), 1u);
            const auto& error = items.error()[0];
            outcome = "error at " + std::to_string(error.span.number()) + ": " + std::string(error.message.view());
            for (const auto& hint : error.hints)
                outcome += " [" + std::string(hint.view()) + "]";
        }
        EXPECT_EQ(outcome, c.outcome);
        std::string warnings;
        for (const auto& warning : engine.sink.warnings())
            warnings += std::to_string(warning.span.number()) + ": " + std::string(warning.message.view()) + "\n";
        EXPECT_EQ(warnings, c.warnings);
    }
}

} // namespace
