// A field read from outside its element's unit: the element's own value, else the styles',
// else the default its declaration gives; sides fold; a reader that names no field of the
// element, or reads it as another type, is an internal fault.
#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/transform_elems.hpp"

#include <gtest/gtest.h>

namespace tessary::layout {
namespace style_field_test {

namespace fnd = tessary::foundations;

Rel pt(double v) { return Rel{Ratio{}, Length::from_pt(v)}; }

TEST(StyleField, OwnValueThenTheStylesThenTheDeclaredDefault)
{
    const fnd::StyleChain empty;
    // The declared defaults: two columns with a 4% gutter, content not hidden.
    EXPECT_EQ(fnd::style_field<std::int64_t>(empty, ColumnsElem::table, "count"), 2);
    EXPECT_EQ(fnd::style_field<Rel>(empty, ColumnsElem::table, "gutter"), (Rel{Ratio{0.04}, Length{}}));
    EXPECT_FALSE(fnd::style_field<bool>(empty, HideElem::table, HideElem::hidden_field));

    fnd::Styles styles;
    styles.push(fnd::StyleProperty::make(ColumnsElem::table, fnd::style_field_id(ColumnsElem::table, "count"),
                                         std::int64_t{3}));
    styles.push(fnd::StyleProperty::make(HideElem::table, HideElem::hidden_field, true));
    const fnd::StyleChain chain(styles);
    EXPECT_EQ(fnd::style_field<std::int64_t>(chain, ColumnsElem::table, "count"), 3);
    EXPECT_TRUE(fnd::style_field<bool>(chain, HideElem::table, HideElem::hidden_field));
    EXPECT_EQ(fnd::own_or_style_field(fnd::Settable<std::int64_t>(5), chain, ColumnsElem::table, "count"), 5);
    EXPECT_EQ(fnd::own_or_style_field(fnd::Settable<std::int64_t>(), chain, ColumnsElem::table, "count"), 3);
}

TEST(StyleField, SidesTheElementLeavesOpenComeFromTheStyles)
{
    fnd::Styles styles;
    styles.push(fnd::StyleProperty::make(BoxElem::table, fnd::style_field_id(BoxElem::table, "inset"),
                                         RelSides{pt(1), pt(2), std::nullopt, std::nullopt}));
    const fnd::StyleChain chain(styles);
    const RelSides own{pt(9), std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(fnd::own_or_style_field(fnd::Settable<RelSides>(own), chain, BoxElem::table, "inset"),
              (RelSides{pt(9), pt(2), std::nullopt, std::nullopt}));
}

TEST(StyleField, AReaderThatDoesNotFitIsAnInternalFault)
{
    const auto fault = [](auto read) -> std::string {
        try {
            (void)read();
        } catch (const utils::InternalFault& f) {
            return f.what();
        }
        return "no fault";
    };
    const fnd::StyleChain empty;
    EXPECT_EQ(fault([&] { return fnd::style_field<bool>(empty, ColumnsElem::table, "rows"); }),
              "the element columns has no field rows");
    EXPECT_EQ(fault([&] { return fnd::style_field<bool>(empty, ColumnsElem::table, "count"); }),
              "a reader of the element columns does not fit the field it reads");
}

} // namespace style_field_test
} // namespace tessary::layout
