// math_rules.cpp - the paged rule of equations.
#include "tessary/layout/rules/math_rules.hpp"

#include "tessary/foundations/element_record.hpp"
#include "tessary/foundations/element_styled.hpp"
#include "tessary/foundations/element_text.hpp"
#include "tessary/foundations/style_property.hpp"
#include "tessary/foundations/styles.hpp"
#include "tessary/foundations/target_elem.hpp"
#include "tessary/layout/math/equation_fields.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/inline/collect.hpp"
#include "tessary/layout/inline_elem.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text_elements/text_props.hpp"

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

diag::SourceResult<Fragment> equation_block_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                                     introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                                     const LayoutRegions& regions)
{
    return math::layout_equation_block(self.captured, engine, locator, styles, regions);
}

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
    for (math::MathLineItem& item : *items) {
        if (auto* frame = std::get_if<Frame>(&item))
            out.emplace_back(std::move(*frame));
        else
            out.emplace_back(inline_::FixedSpace{std::get<math::MathWeakSpacing>(item).width, true});
    }
    return out;
}

const InlineLayouter equation_inline{&equation_inline_layouter};

// The equation's own defaults, under the document's rules: its math font at weight 450;
// a display equation centred and kept in one piece.
const fnd::Styles& equation_default_styles(bool block)
{
    auto make = [](bool centred) {
        fnd::Styles s;
        fnd::set_field<fnd::TextElem, "font">(s, text::FontList{{text::font_family_new("new computer modern math")}});
        fnd::set_field<fnd::TextElem, "weight", text::TextWeight>(s, text::TextWeight{450});
        if (centred)
            s.push(fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field,
                                            Alignment::horizontal(HAlignment::Center)));
        return s;
    };
    static const fnd::Styles display = make(true);
    static const fnd::Styles inline_styles = make(false);
    return block ? display : inline_styles;
}

diag::SourceResult<fnd::Content> paged_equation_rule(const fnd::Content& equation, fnd::EngineContext&,
                                                     const fnd::StyleChain& styles)
{
    if (math::equation_is_block(equation, styles)) {
        fnd::Content wrapped = content_block(BlockBody{BlockMultiCallback{equation, &equation_block_layouter}});
        fnd::content_fields_mut<BlockElem>(wrapped).breakable = false;
        return fnd::content_styled_with_map(std::move(wrapped), equation_default_styles(true));
    }
    return fnd::content_styled_with_map(content_inline(equation, equation_inline), equation_default_styles(false));
}

} // namespace

void register_math_rules(fnd::NativeRuleTable& table)
{
    fnd::native_rule_register(table, math::equation_table(), fnd::Target::Paged, &paged_equation_rule);
}

} // namespace tessary::layout::rules
