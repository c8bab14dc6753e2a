// The style getters of the table and its members: each reads its field at its index,
// gives the field's default when no set rule gives it, takes the innermost set value,
// and only ever reads the table's members, never their grid twins.
#include "tessary/model/table_elems.hpp"

#include "tessary/foundations/values/repr.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::StyleChain;
using layout::GridCount;
using layout::GridIndex;

// Turns a typed result into the text a script would show, which lets getters with different return
// types share one string comparison. An optional count of 4 becomes "4", and an empty one becomes
// "none".
template <typename T>
std::string shown(const T& value)
{
    return fnd::value_repr(fnd::FieldTraits<T>::to_value(value));
}

// The value is taken by auto and handed on with exactly the type the caller wrote. That type has
// to match what the getter reads, which is why callers spell out wrappers such as Smart or
// optional; the fault test below passes a bare bool on purpose.
fnd::Styles one(const fnd::ElementTable& element, std::uint8_t field, auto value)
{
    fnd::Styles s;
    s.push(fnd::StyleProperty::make(element, field, std::move(value)));
    return s;
}

// Builds a list with a single fixed track and no relative part. With 2 it shows as "(0% + 2pt,)",
// where the trailing comma marks an array of one item.
layout::TrackSizings tracks(double pt)
{
    layout::TrackSizings t;
    t.tracks.push_back(layout::Sizing{layout::Rel{layout::Ratio{}, layout::Length::from_pt(pt)}});
    return t;
}

// Table-driven: each row names one getter and carries what is needed to check its index, its
// default and its precedence. A new getter needs only a new row, as long as the outer and inner
// values differ.
TEST(TableGetters, ReadTheirFieldWithItsDefaultOrTheInnermostValue)
{
    using layout::HLinePosition;
    using layout::VLinePosition;
    // Wrapped in Smart so that it counts as a given alignment, distinct from the auto that the
    // align row expects as its fallback.
    const fnd::Smart<layout::Alignment> right(layout::Alignment::horizontal(layout::HAlignment::Right));
    const std::optional<visualize::Paint> black(visualize::Paint(visualize::Color::luma(0)));
    struct Row {
        // Used only to label failures; the getter that runs is the one inside read.
        const char* getter;
        const fnd::ElementTable* element;
        std::string_view field;
        // Written out by hand instead of being looked up, so that moving a field in the element's
        // declaration makes the row fail. The same number is repeated in the calls that build
        // outer and inner.
        std::uint8_t index;
        // The getters return different types, so each is wrapped in a lambda that already renders
        // its result to text.
        std::function<std::string(const StyleChain&)> read;
        // The text expected from an empty chain, which is the field's default.
        std::string fallback;
        fnd::Styles outer, inner;  // two set values of the field, inner the one read
        // The text of the inner value. Some rows use an inner value equal to the default, such as
        // auto for a cell's x with 1 outside it; there a getter that wrongly took the outer value
        // would show "1".
        std::string set;
    } rows[] = {
        {"get_table_hline_y", &TableHLine::table, "y", 0, [](auto& s) { return shown(get_table_hline_y(s)); }, "auto",
         one(TableHLine::table, 0, fnd::Smart<GridIndex>(GridIndex{1})),
         one(TableHLine::table, 0, fnd::Smart<GridIndex>(GridIndex{2})), "2"},
        {"get_table_hline_start", &TableHLine::table, "start", 1,
         [](auto& s) { return shown(get_table_hline_start(s)); }, "0", one(TableHLine::table, 1, GridIndex{1}),
         one(TableHLine::table, 1, GridIndex{3}), "3"},
        {"get_table_hline_end", &TableHLine::table, "end", 2, [](auto& s) { return shown(get_table_hline_end(s)); },
         "none", one(TableHLine::table, 2, std::optional<GridCount>()),
         one(TableHLine::table, 2, std::optional<GridCount>(GridCount{4})), "4"},
        {"get_table_hline_position", &TableHLine::table, "position", 4,
         [](auto& s) { return shown(get_table_hline_position(s)); }, "top",
         one(TableHLine::table, 4, HLinePosition::Top), one(TableHLine::table, 4, HLinePosition::Bottom), "bottom"},
        {"get_table_vline_x", &TableVLine::table, "x", 0, [](auto& s) { return shown(get_table_vline_x(s)); }, "auto",
         one(TableVLine::table, 0, fnd::Smart<GridIndex>()),
         one(TableVLine::table, 0, fnd::Smart<GridIndex>(GridIndex{5})), "5"},
        {"get_table_vline_start", &TableVLine::table, "start", 1,
         [](auto& s) { return shown(get_table_vline_start(s)); }, "0", one(TableVLine::table, 1, GridIndex{2}),
         one(TableVLine::table, 1, GridIndex{1}), "1"},
        {"get_table_vline_end", &TableVLine::table, "end", 2, [](auto& s) { return shown(get_table_vline_end(s)); },
         "none", one(TableVLine::table, 2, std::optional<GridCount>(GridCount{2})),
         one(TableVLine::table, 2, std::optional<GridCount>()), "none"},
        {"get_table_vline_position", &TableVLine::table, "position", 4,
         [](auto& s) { return shown(get_table_vline_position(s)); }, "start",
         one(TableVLine::table, 4, VLinePosition::Start), one(TableVLine::table, 4, VLinePosition::End), "end"},
        {"get_table_footer_repeat", &TableFooter::table, "repeat", 0,
         [](auto& s) { return shown(get_table_footer_repeat(s)); }, "true", one(TableFooter::table, 0, true),
         one(TableFooter::table, 0, false), "false"},
        {"get_table_header_repeat", &TableHeader::table, "repeat", 0,
         [](auto& s) { return shown(get_table_header_repeat(s)); }, "true", one(TableHeader::table, 0, true),
         one(TableHeader::table, 0, false), "false"},
        {"get_table_header_level", &TableHeader::table, "level", 1,
         [](auto& s) { return shown(get_table_header_level(s)); }, "1",
         one(TableHeader::table, 1, layout::HeaderLevel{2}), one(TableHeader::table, 1, layout::HeaderLevel{3}), "3"},
        {"get_table_cell_x", &TableCell::table, "x", 1, [](auto& s) { return shown(get_table_cell_x(s)); }, "auto",
         one(TableCell::table, 1, fnd::Smart<GridIndex>(GridIndex{1})),
         one(TableCell::table, 1, fnd::Smart<GridIndex>()), "auto"},
        {"get_table_cell_y", &TableCell::table, "y", 2, [](auto& s) { return shown(get_table_cell_y(s)); }, "auto",
         one(TableCell::table, 2, fnd::Smart<GridIndex>()),
         one(TableCell::table, 2, fnd::Smart<GridIndex>(GridIndex{7})), "7"},
        {"get_table_cell_colspan", &TableCell::table, "colspan", 3,
         [](auto& s) { return shown(get_table_cell_colspan(s)); }, "1", one(TableCell::table, 3, GridCount{3}),
         one(TableCell::table, 3, GridCount{2}), "2"},
        {"get_table_cell_rowspan", &TableCell::table, "rowspan", 4,
         [](auto& s) { return shown(get_table_cell_rowspan(s)); }, "1", one(TableCell::table, 4, GridCount{3}),
         one(TableCell::table, 4, GridCount{4}), "4"},
        {"get_table_cell_inset", &TableCell::table, "inset", 5,
         [](auto& s) { return shown(get_table_cell_inset(s)); }, "auto",
         one(TableCell::table, 5, fnd::Smart<layout::RelSides>()),
         one(TableCell::table, 5,
             fnd::Smart<layout::RelSides>(layout::RelSides{std::nullopt,
                                                           layout::Rel{layout::Ratio{}, layout::Length::from_pt(1)},
                                                           std::nullopt, std::nullopt})),
         "(top: 0% + 1pt)"},
        {"get_table_cell_align", &TableCell::table, "align", 6,
         [](auto& s) { return shown(get_table_cell_align(s)); }, "auto",
         one(TableCell::table, 6, fnd::Smart<layout::Alignment>()),
         one(TableCell::table, 6,
             fnd::Smart<layout::Alignment>(layout::Alignment::horizontal(layout::HAlignment::Center))),
         "center"},
        {"get_table_cell_fill", &TableCell::table, "fill", 7, [](auto& s) { return shown(get_table_cell_fill(s)); },
         "auto", one(TableCell::table, 7, fnd::Smart<std::optional<visualize::Paint>>()),
         one(TableCell::table, 7, fnd::Smart<std::optional<visualize::Paint>>(std::nullopt)), "none"},
        {"get_table_cell_breakable", &TableCell::table, "breakable", 9,
         [](auto& s) { return shown(get_table_cell_breakable(s)); }, "auto",
         one(TableCell::table, 9, fnd::Smart<bool>(true)), one(TableCell::table, 9, fnd::Smart<bool>(false)), "false"},
        {"get_table_columns", &TableElem::table, "columns", 0, [](auto& s) { return shown(get_table_columns(s)); },
         "()", one(TableElem::table, 0, tracks(1)), one(TableElem::table, 0, tracks(2)), "(0% + 2pt,)"},
        {"get_table_rows", &TableElem::table, "rows", 1, [](auto& s) { return shown(get_table_rows(s)); }, "()",
         one(TableElem::table, 1, tracks(1)), one(TableElem::table, 1, tracks(3)), "(0% + 3pt,)"},
        {"get_table_column_gutter", &TableElem::table, "column-gutter", 3,
         [](auto& s) { return shown(get_table_column_gutter(s)); }, "()", one(TableElem::table, 3, tracks(1)),
         one(TableElem::table, 3, tracks(4)), "(0% + 4pt,)"},
        {"get_table_row_gutter", &TableElem::table, "row-gutter", 4,
         [](auto& s) { return shown(get_table_row_gutter(s)); }, "()", one(TableElem::table, 4, tracks(1)),
         one(TableElem::table, 4, tracks(5)), "(0% + 5pt,)"},
        {"get_table_align", &TableElem::table, "align", 6, [](auto& s) { return shown(get_table_align(s)); }, "auto",
         one(TableElem::table, 6, layout::CellAlign(fnd::Smart<layout::Alignment>())),
         one(TableElem::table, 6, layout::CellAlign(right)),
         "right"},
        {"get_table_fill_value", &TableElem::table, "fill", 7, [](auto& s) { return shown(get_table_fill_value(s)); },
         "none", one(TableElem::table, 7, layout::CellFill(std::optional<visualize::Paint>())),
         one(TableElem::table, 7, layout::CellFill(black)),
         "luma(0%)"},
    };
    const StyleChain empty;
    // Every row goes through the same four checks: the index behind the name, the default,
    // precedence inside one list, and precedence across two links.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.getter);
        // The lookup gives an optional index, so a name the element does not know fails here as
        // well as a name at another index.
        EXPECT_EQ(row.element->element_field_id(row.field), row.index);
        EXPECT_EQ(row.read(empty), row.fallback);
        // Two entries in one list: the later one is the inner.
        fnd::Styles both = row.inner;
        // Prepending puts the outer value in front, leaving the inner one last. For colspan the
        // list holds 3 and then 2, and the getter must give 2.
        both.prepend(row.outer);
        EXPECT_EQ(row.read(StyleChain(both)), row.set);
        // Two links: the inner link first.
        const StyleChain outer(row.outer);
        // The same two values in separate lists, with the inner list chained onto the outer one.
        // The answer must not depend on whether the values share a list.
        EXPECT_EQ(row.read(outer.chain(row.inner)), row.set);
    }
}

TEST(TableGetters, ReadOnlyTheTablesMembers)
{
    // The grid header's level sits at the same index but is another element.
    const fnd::Styles grid_level = one(layout::GridHeader::table, 1, layout::HeaderLevel{4});
    // The level of 4 belongs to the grid header, so the table header still reports its default of
    // 1. A lookup that matched on the field index alone would return 4 here.
    EXPECT_EQ(get_table_header_level(StyleChain(grid_level)).value, 1u);
    // The internal kind: auto unless a set value gives a role.
    EXPECT_EQ(get_table_cell_kind(StyleChain()), fnd::Smart<layout::CellRole>());
    // The kind has no name in the public field table, so it is set through the index constant the
    // cell exposes and not through a lookup by name.
    const fnd::Styles header_kind =
        one(TableCell::table, TableCell::kind_field, fnd::Smart<layout::CellRole>(layout::CellRole::header(2)));
    EXPECT_EQ(get_table_cell_kind(StyleChain(header_kind)),
              fnd::Smart<layout::CellRole>(layout::CellRole::header(2)));
}

// Compares addresses, not values: a getter that returned equal contents from a copy of its own
// would fail. This holds the reference getters to giving out storage that outlives the call.
TEST(TableGetters, ReferencesPointIntoTheEntryOrAtTheSharedDefault)
{
    const StyleChain empty;
    // Two separate empty chains must lead to the same default object. The second chain is a
    // temporary, so the default cannot live inside the chain.
    EXPECT_EQ(&get_table_columns_ref(empty), &get_table_columns_ref(StyleChain()));
    EXPECT_EQ(&get_table_rows_ref(empty), &get_table_rows_ref(StyleChain()));
    EXPECT_EQ(&get_table_column_gutter_ref(empty), &get_table_column_gutter_ref(StyleChain()));
    EXPECT_EQ(&get_table_row_gutter_ref(empty), &get_table_row_gutter_ref(StyleChain()));
    EXPECT_EQ(&get_table_align_2(empty), &get_table_align_2(StyleChain()));
    EXPECT_EQ(&get_table_fill(empty), &get_table_fill(StyleChain()));
    const fnd::Styles set = one(TableElem::table, 0, tracks(2));
    const StyleChain chain(set);
    // With a value set, the reference has to be the very object the chain's own lookup finds,
    // which shows that nothing is copied on the way.
    EXPECT_EQ(&get_table_columns_ref(chain), fnd::style_chain_find<layout::TrackSizings>(chain, TableElem::table, 0));
    // Guards against a getter that ignores the chain and hands out the shared default each time.
    EXPECT_NE(&get_table_columns_ref(chain), &get_table_columns_ref(empty));
}

// Unlike the fields in the big test, where the inner value replaces the outer one whole, the
// stroke is merged one side at a time.
TEST(TableGetters, TheCellStrokeFoldsSideBySide)
{
    // With nothing set, all four sides stay unset.
    EXPECT_EQ(get_table_cell_stroke(StyleChain()), layout::StrokeSides());
    const layout::SideStroke plain = visualize::StrokeValue{};
    // The outer list gives the first two sides a plain stroke and leaves the other two open.
    const fnd::Styles outer = one(TableCell::table, 8, layout::StrokeSides{plain, plain, std::nullopt, std::nullopt});
    // The inner list gives only the first side, and gives it an empty SideStroke. That is a set
    // value, not the same as the nullopt of a side left open.
    const fnd::Styles inner =
        one(TableCell::table, 8, layout::StrokeSides{layout::SideStroke(), std::nullopt, std::nullopt, std::nullopt});
    const StyleChain outer_chain(outer);
    const layout::StrokeSides folded = get_table_cell_stroke(outer_chain.chain(inner));
    // Side one comes from the inner list, although its stroke is empty. Side two is open inside
    // and falls through to the outer plain stroke. Sides three and four are given by neither list
    // and stay open.
    EXPECT_EQ(folded, (layout::StrokeSides{layout::SideStroke(), plain, std::nullopt, std::nullopt}));
}

TEST(TableGetters, AValueOfAnotherTypeIsAnInternalFault)
{
    // Index 1 is the header's level, which the getter reads as a HeaderLevel, but a bool is stored
    // there. Building the entry happens outside the try block, so the test also relies on the
    // mismatch being noticed on reading and not on writing.
    const fnd::Styles wrong = one(TableHeader::table, 1, true);
    try {
        (void)get_table_header_level(StyleChain(wrong));
        // Reached only if the getter returns normally. FAIL records the failure and leaves the
        // test.
        FAIL() << "no fault";
    } catch (const utils::InternalFault& fault) {
        // The message names the element and the field and ends with the stored value as a script
        // shows it, here "true". The comparison is exact, so rewording the fault text means
        // changing this line too.
        EXPECT_EQ(std::string(fault.what()),
                  "attempted to read a value of a different type than was written header.level: true");
    }
}

} // namespace
} // namespace tessary::model
