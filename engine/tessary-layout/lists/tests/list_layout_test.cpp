/*
 * Checks list layout at two levels: the tracks that list_cell_grid builds from empty cells, and
 * the frame that layout_list returns for a list without items. Neither test needs any text, so the
 * expected sizes come from the indents, the gap and the region alone.
 */
#include "tessary/layout/lists/list_layout.hpp"

#include "grid_fixture.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/model/list_elems.hpp"

#include <gtest/gtest.h>

using namespace grid_fixture;

TEST(ListLayout, RowsAreFourCellsWithGutterTracksBetween)
{
    struct Case {
        const char* name;
        std::size_t items;
        std::size_t rows;
    };
    // Gap rows stand only between items: three items give 3 + 2 = 5 rows, one item gives no gap
    // row.
    const Case cases[] = {{"no items", 0, 0}, {"one item", 1, 1}, {"three items", 3, 5}};
    for (const Case& c : cases) {
        std::vector<CellEntry> cells;
        for (std::size_t i = 0; i < c.items * 4; ++i)
            cells.push_back(cell_new(fnd::content_empty()));
        const CellGrid grid = lists::list_cell_grid(Length::from_pt(10), Length::from_pt(5), Length::from_pt(3),
                                                    std::move(cells));
        EXPECT_TRUE(grid.has_gutter) << c.name;
        // Four columns and the three gutter tracks between them make seven, so the list's own
        // columns sit at the even indices. The gutter at index 1 is zero wide.
        ASSERT_EQ(grid.cols.size(), 7u) << c.name;
        EXPECT_EQ(grid.cols[0], rel(10)) << c.name;
        EXPECT_EQ(grid.cols[1], rel(0)) << c.name;
        EXPECT_TRUE(grid.cols[2].is_auto()) << c.name;
        EXPECT_EQ(grid.cols[4], rel(5)) << c.name;
        EXPECT_TRUE(grid.cols[6].is_auto()) << c.name;
        ASSERT_EQ(grid.rows.size(), c.rows) << c.name;
        for (std::size_t y = 0; y < c.rows; ++y)
            EXPECT_EQ(grid.rows[y], y % 2 == 1 ? rel(3) : automatic()) << c.name;
    }
}

TEST(ListLayout, AnEmptyListIsAsWideAsItsIndents)
{
    struct Case {
        const char* name;
        double region;
        double width;
    };
    // The indents add up to 10 + 5 = 15pt, which fits in 200pt but is cut to the region's 12pt in
    // the second case.
    const Case cases[] = {{"a wide region", 200, 15}, {"a narrower region", 12, 12}};
    for (const Case& c : cases) {
        Engine engine;
        fnd::Styles none;
        fnd::StyleChain styles(none);
        introspection::LocationSplitter locator{introspection::LocationSource{}};
        fnd::Content list = model::content_list({}, true);
        // The indents are set on the element itself, so they are used before the empty styles or
        // the defaults are looked at.
        fnd::content_fields_mut<model::ListElem>(list).indent = Length::from_pt(10);
        fnd::content_fields_mut<model::ListElem>(list).body_indent = Length::from_pt(5);
        const LayoutRegions regions{Size{pt(c.region), pt(100)}, {}, std::nullopt, pt(100), {false, false}};
        auto fragment = lists::layout_list(list, engine.context, locator, styles, regions);
        ASSERT_TRUE(fragment.has_value()) << c.name;
        // Even without rows the layout gives one frame, with no height but still with the width of
        // the columns.
        ASSERT_EQ(fragment->frames.size(), 1u) << c.name;
        EXPECT_EQ(fragment->frames.front().size().y.to_pt(), 0) << c.name;
        EXPECT_NEAR(fragment->frames.front().size().x.to_pt(), c.width, 1e-9) << c.name;
    }
}
