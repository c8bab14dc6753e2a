// math_rules.cpp - the paged rule of equations.
#include "tessary/layout/rules/math_rules.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/math/equation_fields.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/inline/collect.hpp"
#include "tessary/layout/inline_elem.hpp"
#include "tessary/layout/math/mod.hpp"

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

// Used for display equations only. It may return several frames, one after another, because it is
// given all the regions and not just one.
diag::SourceResult<Fragment> equation_block_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                                     introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                                     const LayoutRegions& regions)
{
    return math::layout_equation_block(self.captured, engine, locator, styles, regions);
}

// Lays out an equation inside a paragraph and translates the result into the paragraph's own item
// type. An error from the math layout is passed on before any item is converted.
diag::SourceResult<std::vector<InlineItem>> equation_inline_layouter(fnd::EngineContext& engine,
                                                                     const fnd::Content& captured,
                                                                     introspection::LocationSplitter& locator,
                                                                     const fnd::StyleChain& styles, Size region)
{
    auto items = math::layout_equation_inline(captured, engine, locator, styles, region);
    if (!items)
        return std::unexpected(std::move(items).error());
    std::vector<InlineItem> out;
    out.reserve(items->size());
    // One item goes out for each that comes in, in the same order, so the reserved size is exact.
    for (math::MathLineItem& item : *items) {
        // Frames are moved out of the result, which is not used again. Anything else must be weak
        // spacing: std::get throws if the variant ever holds a third kind, so a new kind of math
        // item needs its own branch here.
        if (auto* frame = std::get_if<Frame>(&item))
            out.emplace_back(std::move(*frame));
        else
            out.emplace_back(inline_::FixedSpace{std::get<math::MathWeakSpacing>(item).width, true});
    }
    return out;
}

// A single constant serves all inline equations. It keeps no state, because the equation to lay
// out is passed in with each call.
const InlineLayouter equation_inline{&equation_inline_layouter};

// The styles decide between the two forms: a display equation becomes a block laid out over
// regions, any other becomes an inline element.
diag::SourceResult<fnd::Content> paged_equation_rule(const fnd::Content& equation, fnd::EngineContext&,
                                                     const fnd::StyleChain& styles)
{
    // The equation brings its own font, alignment and unbreakable display: the rule only
    // wraps it for the flow or the paragraph.
    if (math::equation_is_block(equation, styles))
        return content_block(BlockBody{BlockMultiCallback{equation, &equation_block_layouter}});
    return content_inline(equation, equation_inline);
}

} // namespace

// The rule above is local to this file, so this registration is the way other code gets to it. It
// covers the paged target only.
void register_math_rules(fnd::NativeRuleTable& table)
{
    fnd::native_rule_register(table, math::equation_table(), fnd::Target::Paged, &paged_equation_rule);
}

} // namespace tessary::layout::rules
