// script_sizing_test.cpp - text inside math scripts: the em lengths and the text size at
// each script level, and the "ssty" feature of the math font, read through the sizing
// the equation provides.
#include "tessary/math/equation_elem.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "style_fixtures.hpp"

#include <gtest/gtest.h>

#include <hb.h>

#include <cmath>

namespace tessary::text {
namespace {

namespace fnd = foundations;

// The styles of one script level, as the size functions and math layout write them.
fnd::Styles at_level(std::optional<math::MathSize> size, std::optional<math::ScriptScale> scale)
{
    fnd::Styles out;
    if (size)
        out.push(math::equation_size_property(*size));
    if (scale)
        out.push(math::equation_script_scale_property(*scale));
    return out;
}

std::string ssty_of(const std::vector<ShapingFeature>& features)
{
    for (const ShapingFeature& f : features)
        if (f.tag == hb_tag_from_string("ssty", 4))
            return std::to_string(f.value);
    return "none";
}

TEST(ScriptSizing, EmLengthsTextSizeAndSstyAtEachLevel)
{
    math::install_equation_script_sizing();
    const struct {
        const char* name;
        std::optional<math::MathSize> size;
        std::optional<math::ScriptScale> scale;
        double points;  // of 1em at the default 11pt
        const char* ssty;
    } cases[] = {
        {"outside math", std::nullopt, std::nullopt, 11.0, "none"},
        {"display", math::MathSize::Display, std::nullopt, 11.0, "none"},
        {"text", math::MathSize::Text, std::nullopt, 11.0, "none"},
        {"script", math::MathSize::Script, std::nullopt, 7.7, "1"},
        {"script-script", math::MathSize::ScriptScript, std::nullopt, 5.5, "2"},
        {"script at 80%", math::MathSize::Script, math::ScriptScale{80, 60}, 8.8, "1"},
        {"script-script at 60%", math::MathSize::ScriptScript, math::ScriptScale{80, 60}, 6.6, "2"},
        {"text keeps its size under percentages", math::MathSize::Text, math::ScriptScale{80, 60}, 11.0, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::testing::ChainBuilder chain({at_level(c.size, c.scale)});
        EXPECT_NEAR(resolve_em(layout::Em(1.0), chain.chain()).to_pt(), c.points, 1e-9);
        EXPECT_NEAR(scaled_text_size(chain.chain()).to_pt(), c.points, 1e-9);
        EXPECT_EQ(ssty_of(text_font_features(chain.chain())), c.ssty);
    }
    // The innermost level wins: a script inside a display equation.
    fnd::testing::ChainBuilder nested({at_level(math::MathSize::Display, std::nullopt),
                                       at_level(math::MathSize::Script, std::nullopt)});
    EXPECT_NEAR(resolve_em(layout::Em(2.0), nested.chain()).to_pt(), 15.4, 1e-9);
}

} // namespace
} // namespace tessary::text
