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

// The table's cells, lines, headers and footer, resolved as a grid's are.
[[nodiscard]] diag::SourceResult<layout::CellGrid> table_to_cellgrid(const foundations::Content& table,
                                                                    foundations::EngineContext& engine,
                                                                    const foundations::StyleChain& styles);

} // namespace tessary::model
