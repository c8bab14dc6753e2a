// A paragraph's lines: its settings are read from the element first, then its styles.
#include "flow_run.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/layout/flow/collect.hpp"
#include "tessary/model_core/par_elem.hpp"

#include <gtest/gtest.h>

using namespace flow_fixture;

namespace {

// Where each line's first visible item starts, in points.
std::vector<double> line_starts(const Fragment& fragment)
{
    std::vector<double> out;
    for (const Frame& line : fragment.frames)
        for (const FrameEntry& entry : line.entries())
            if (entry.item.kind() != FrameItemKind::Tag) {
                out.push_back(entry.position.x.to_pt());
                break;
            }
    return out;
}

} // namespace

TEST(LayoutPar, SettingsComeFromTheElementThenTheStyles)
{
    using model::ParElem;
    const std::uint8_t hanging = *ParElem::table.element_field_id("hanging-indent");
    struct Case {
        const char* name;
        std::optional<double> own;     // set on the element
        std::optional<double> styled;  // set by the styles
        double indent;                 // of the lines after the first
    };
    const Case cases[] = {
        {"neither: no indent", std::nullopt, std::nullopt, 0},
        {"the styles'", std::nullopt, 25, 25},
        {"the element's over the styles'", 15, 25, 15},
    };
    for (const Case& c : cases) {
        FlowRun run;
        fnd::Content par = model::content_par(
            fnd::content_text(fnd::Str("one two three four five six seven eight nine ten eleven twelve")));
        if (c.own)
            fnd::content_fields_mut<ParElem>(par).hanging_indent = Length::from_pt(*c.own);
        fnd::Styles styles;
        if (c.styled)
            styles.push(fnd::StyleProperty::make(ParElem::table, hanging, Length::from_pt(*c.styled)));
        auto fragment = layout_par(run.engine, par, fnd::StyleChain(styles), introspection::LocationSource{},
                                   Size{pt(80), pt(500)}, false, inline_::ParagraphPosition::Opening);
        ASSERT_TRUE(fragment.has_value()) << c.name;
        const std::vector<double> starts = line_starts(*fragment);
        ASSERT_GE(starts.size(), 3U) << c.name;
        EXPECT_EQ(starts[0], 0) << c.name;
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], c.indent, 1e-9) << c.name << ", line " << i;
    }
}
