// The table's members read their fields as every element does, by name: with the table
// family's defaults, never what a set rule gave their grid twins, and with their internal
// members past their field tables.
#include "tessary/model/table_elems.hpp"

#include "tessary/foundations/elements/internal_member.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace table_fields_test {

namespace fnd = tessary::foundations;
using fnd::StyleChain;

// The default of the element's field as a script shows it.
std::string default_of(const fnd::ElementTable& element, std::string_view field)
{
    const std::optional<std::uint8_t> id = element.element_field_id(field);
    if (!id)
        return "no field";
    const std::optional<fnd::Value> value = element.fields[*id].field_default();
    return value ? fnd::value_repr(*value) : "no default";
}

TEST(TableFields, DefaultsAreTheTableFamilys)
{
    const struct {
        const fnd::ElementTable* table;
        const fnd::ElementTable* grid;
        std::string_view field;
        std::string table_default, grid_default;
    } rows[] = {
        {&TableElem::table, &layout::GridElem::table, "inset", "0% + 5pt", "(:)"},
        {&TableElem::table, &layout::GridElem::table, "columns", "()", "()"},
        {&TableElem::table, &layout::GridElem::table, "fill", "none", "none"},
        {&TableCell::table, &layout::GridCell::table, "colspan", "1", "1"},
        {&TableCell::table, &layout::GridCell::table, "breakable", "auto", "auto"},
        {&TableHeader::table, &layout::GridHeader::table, "repeat", "true", "true"},
        {&TableHeader::table, &layout::GridHeader::table, "level", "1", "1"},
        {&TableHLine::table, &layout::GridHLine::table, "position", "top", "top"},
        {&TableVLine::table, &layout::GridVLine::table, "end", "none", "none"},
        {&TableCell::table, &layout::GridCell::table, "kind", "no field", "no field"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.table->name) + "." + std::string(row.field));
        EXPECT_EQ(default_of(*row.table, row.field), row.table_default);
        EXPECT_EQ(default_of(*row.grid, row.field), row.grid_default);
    }
}

// What the styles give the element's field, as a script shows it.
std::string styled(const fnd::ElementTable& element, std::string_view field, const StyleChain& chain)
{
    const std::optional<fnd::Value> value = element.fields[*element.element_field_id(field)].field_style_value(chain);
    return value ? fnd::value_repr(*value) : "unset";
}

TEST(TableFields, ASetRuleOnAGridMemberDoesNotReachTheTables)
{
    fnd::Styles styles;
    styles.push(fnd::StyleProperty::make(layout::GridHeader::table, *layout::GridHeader::table.element_field_id("level"),
                                         layout::HeaderLevel{4}));
    styles.push(fnd::StyleProperty::make(layout::GridCell::table, *layout::GridCell::table.element_field_id("colspan"),
                                         layout::GridCount{3}));
    const StyleChain chain(styles);
    EXPECT_EQ(styled(layout::GridHeader::table, "level", chain), "4");
    EXPECT_EQ(styled(layout::GridCell::table, "colspan", chain), "3");
    EXPECT_EQ(styled(TableHeader::table, "level", chain), "unset");
    EXPECT_EQ(styled(TableCell::table, "colspan", chain), "unset");
}

// A table cell's role and repetition, and a grid cell's repetition, are set through the
// styles at places of their own past the field tables.
TEST(TableFields, InternalMembersSitPastTheFieldTable)
{
    constexpr std::size_t table_fields = TableCell::fields.size();
    EXPECT_EQ((fnd::internal_field_id<TableCell, "kind">), table_fields);
    EXPECT_EQ((fnd::internal_field_id<TableCell, "is_repeated">), table_fields + 1);
    EXPECT_EQ((fnd::internal_field_id<layout::GridCell, "is_repeated">), layout::GridCell::fields.size());

    using Role = fnd::Smart<layout::CellRole>;
    EXPECT_EQ((fnd::get_internal_style<TableCell, "kind">(StyleChain())), Role());
    fnd::Styles header;
    fnd::set_internal<TableCell, "kind">(header, Role(layout::CellRole::header(2)));
    header.push(fnd::StyleProperty::make(TableCell::table, *TableCell::table.element_field_id("breakable"),
                                         fnd::Smart<bool>(false)));
    const StyleChain chain(header);
    EXPECT_EQ((fnd::get_internal_style<TableCell, "kind">(chain)), Role(layout::CellRole::header(2)));
    EXPECT_EQ(styled(TableCell::table, "breakable", chain), "false") << "the field before the internal members";
}

} // namespace table_fields_test
} // namespace tessary::model
