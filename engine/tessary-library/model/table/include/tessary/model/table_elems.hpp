// table_elems.hpp - table and its members, the grid's twins: the same fields, casts and
// resolution, declared once for both families, under the table's own names, so that rules
// on one never reach the other.
#pragma once

#include "tessary/layout/grid_elems.hpp"

namespace tessary::model {

[[nodiscard]] const layout::GridFamily& table_family();

using TableChild = layout::GridChildOf<&table_family, true>;
using TableItem = layout::GridChildOf<&table_family, false>;

// The table's family: unlike a grid's, a table's cells are padded and stroked unless told
// otherwise, hold their role, and every failing child is reported.
struct TableFamilyTraits {
    using Child = TableChild;
    using Item = TableItem;
    static constexpr layout::ChildFailures report = layout::ChildFailures::Every;
    static constexpr bool has_role = true;
    static constexpr bool has_summary = true;
    static constexpr foundations::FieldName children_docs =
        "The contents of the table cells, plus any extra table lines specified with hline and vline.";
    // 5pt on every side.
    [[nodiscard]] static layout::CellInset inset();
    // On every side a stroke that sets none of its parts, so that the parts a cell leaves
    // open take the defaults of strokes.
    [[nodiscard]] static layout::CellStroke stroke();
};

struct TableCell {
    using Fields = layout::CellFieldsOf<TableFamilyTraits>;
    static constexpr std::string_view debug_name = "TableCell";
    // Style-only places past the field table: markup never names them.
    static constexpr std::uint8_t kind_field = 10;
    static constexpr std::uint8_t is_repeated_field = 11;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct TableHeader {
    using Fields = layout::HeaderFieldsOf<TableFamilyTraits>;
    static constexpr std::string_view debug_name = "TableHeader";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct TableFooter {
    using Fields = layout::FooterFieldsOf<TableFamilyTraits>;
    static constexpr std::string_view debug_name = "TableFooter";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct TableHLine {
    using Fields = layout::HLineFields;
    static constexpr std::string_view debug_name = "TableHLine";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct TableVLine {
    using Fields = layout::VLineFields;
    static constexpr std::string_view debug_name = "TableVLine";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct TableElem {
    using Fields = layout::GridFieldsOf<TableFamilyTraits>;
    static constexpr std::string_view debug_name = "TableElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The value a field of a table member takes under these styles when no element is at
// hand: the innermost set value, else the field's default. `_ref` and `_2` getters give
// a reference valid while the styles live (the default lives for the whole run); the
// cell's stroke folds every set value side by side.
[[nodiscard]] foundations::Smart<layout::GridIndex> get_table_hline_y(const foundations::StyleChain& styles);
[[nodiscard]] layout::GridIndex get_table_hline_start(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<layout::GridCount> get_table_hline_end(const foundations::StyleChain& styles);
[[nodiscard]] layout::HLinePosition get_table_hline_position(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::GridIndex> get_table_vline_x(const foundations::StyleChain& styles);
[[nodiscard]] layout::GridIndex get_table_vline_start(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<layout::GridCount> get_table_vline_end(const foundations::StyleChain& styles);
[[nodiscard]] layout::VLinePosition get_table_vline_position(const foundations::StyleChain& styles);
[[nodiscard]] bool get_table_footer_repeat(const foundations::StyleChain& styles);
[[nodiscard]] bool get_table_header_repeat(const foundations::StyleChain& styles);
[[nodiscard]] layout::HeaderLevel get_table_header_level(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::GridIndex> get_table_cell_x(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::GridIndex> get_table_cell_y(const foundations::StyleChain& styles);
[[nodiscard]] layout::GridCount get_table_cell_colspan(const foundations::StyleChain& styles);
[[nodiscard]] layout::GridCount get_table_cell_rowspan(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::RelSides> get_table_cell_inset(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Alignment> get_table_cell_align(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<std::optional<visualize::Paint>> get_table_cell_fill(
    const foundations::StyleChain& styles);
[[nodiscard]] layout::StrokeSides get_table_cell_stroke(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<bool> get_table_cell_breakable(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::CellRole> get_table_cell_kind(const foundations::StyleChain& styles);
[[nodiscard]] layout::TrackSizings get_table_columns(const foundations::StyleChain& styles);
[[nodiscard]] layout::TrackSizings get_table_rows(const foundations::StyleChain& styles);
[[nodiscard]] layout::TrackSizings get_table_column_gutter(const foundations::StyleChain& styles);
[[nodiscard]] layout::TrackSizings get_table_row_gutter(const foundations::StyleChain& styles);
[[nodiscard]] layout::CellAlign get_table_align(const foundations::StyleChain& styles);
[[nodiscard]] layout::CellFill get_table_fill_value(const foundations::StyleChain& styles);
[[nodiscard]] const layout::TrackSizings& get_table_columns_ref(const foundations::StyleChain& styles);
[[nodiscard]] const layout::TrackSizings& get_table_rows_ref(const foundations::StyleChain& styles);
[[nodiscard]] const layout::TrackSizings& get_table_column_gutter_ref(const foundations::StyleChain& styles);
[[nodiscard]] const layout::TrackSizings& get_table_row_gutter_ref(const foundations::StyleChain& styles);
[[nodiscard]] const layout::CellAlign& get_table_align_2(const foundations::StyleChain& styles);
[[nodiscard]] const layout::CellFill& get_table_fill(const foundations::StyleChain& styles);

// The table's cells, lines, headers and footer, resolved as a grid's are.
[[nodiscard]] diag::SourceResult<layout::CellGrid> table_to_cellgrid(const foundations::Content& table,
                                                                    foundations::EngineContext& engine,
                                                                    const foundations::StyleChain& styles);

} // namespace tessary::model
