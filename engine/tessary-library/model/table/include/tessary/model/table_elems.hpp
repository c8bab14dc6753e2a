// table_elems.hpp - table and its members, the grid's twins: the same fields, casts and
// resolution, under the table's own names, so that rules on one never reach the other.
#pragma once

#include "tessary/layout/grid_elems.hpp"

namespace tessary::model {

[[nodiscard]] const layout::GridFamily& table_family();

using TableChild = layout::GridChildOf<&table_family, true>;
using TableItem = layout::GridChildOf<&table_family, false>;

struct TableCell {
    using Fields = layout::GridCell::Fields;
    static constexpr std::string_view debug_name = "TableCell";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct TableHeader {
    struct Fields {
        foundations::Settable<bool> repeat;
        foundations::Settable<layout::HeaderLevel> level;
        std::vector<TableItem> children;
        static constexpr auto members = std::tuple{foundations::FieldMember{"repeat", &Fields::repeat},
                                                   foundations::FieldMember{"level", &Fields::level},
                                                   foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "TableHeader";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct TableFooter {
    struct Fields {
        foundations::Settable<bool> repeat;
        std::vector<TableItem> children;
        static constexpr auto members = std::tuple{foundations::FieldMember{"repeat", &Fields::repeat},
                                                   foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "TableFooter";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct TableHLine {
    using Fields = layout::GridHLine::Fields;
    static constexpr std::string_view debug_name = "TableHLine";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct TableVLine {
    using Fields = layout::GridVLine::Fields;
    static constexpr std::string_view debug_name = "TableVLine";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct TableElem {
    struct Fields {
        foundations::Settable<layout::TrackSizings> columns;
        foundations::Settable<layout::TrackSizings> rows;
        foundations::Settable<layout::TrackSizings> column_gutter;
        foundations::Settable<layout::TrackSizings> row_gutter;
        foundations::Settable<layout::CellInset> inset;
        foundations::Settable<layout::CellAlign> align;
        foundations::Settable<layout::CellFill> fill;
        foundations::Settable<layout::CellStroke> stroke;
        std::vector<TableChild> children;
        // The resolved cells, filled when the element's fields are completed.
        std::shared_ptr<const layout::CellGrid> grid;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"columns", &Fields::columns},
            foundations::FieldMember{"rows", &Fields::rows},
            foundations::FieldMember{"column_gutter", &Fields::column_gutter},
            foundations::FieldMember{"row_gutter", &Fields::row_gutter},
            foundations::FieldMember{"inset", &Fields::inset},
            foundations::FieldMember{"align", &Fields::align},
            foundations::FieldMember{"fill", &Fields::fill},
            foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "TableElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// The table's cells, lines, headers and footer, resolved as a grid's are.
[[nodiscard]] diag::SourceResult<layout::CellGrid> table_to_cellgrid(const foundations::Content& table,
                                                                    foundations::EngineContext& engine,
                                                                    const foundations::StyleChain& styles);

} // namespace tessary::model
