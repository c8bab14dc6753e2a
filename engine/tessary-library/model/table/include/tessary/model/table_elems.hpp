// table_elems.hpp - table and its members, the grid's twins: the same fields, casts and
// resolution, under the table's own names, so that rules on one never reach the other.
#pragma once

#include "tessary/layout/grid_elems.hpp"

namespace tessary::model {

[[nodiscard]] const layout::GridFamily& table_family();

using TableChild = layout::GridChildOf<&table_family, true>;
using TableItem = layout::GridChildOf<&table_family, false>;

struct TableCell {
    struct Fields {
        foundations::Content body;
        foundations::Settable<foundations::Smart<layout::GridIndex>> x;
        foundations::Settable<foundations::Smart<layout::GridIndex>> y;
        foundations::Settable<layout::GridCount> colspan;
        foundations::Settable<layout::GridCount> rowspan;
        foundations::Settable<foundations::Smart<layout::RelSides>> inset;
        foundations::Settable<foundations::Smart<layout::Alignment>> align;
        foundations::Settable<foundations::Smart<std::optional<visualize::Paint>>> fill;
        foundations::Settable<layout::StrokeSides> stroke;
        foundations::Settable<foundations::Smart<bool>> breakable;
        // The row group the cell belongs to; auto until the table is resolved, unless the
        // cell was made as a header or data cell on purpose.
        foundations::Smart<layout::CellRole> kind;
        bool is_repeated = false;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"body", &Fields::body},       foundations::FieldMember{"x", &Fields::x},
            foundations::FieldMember{"y", &Fields::y},             foundations::FieldMember{"colspan", &Fields::colspan},
            foundations::FieldMember{"rowspan", &Fields::rowspan}, foundations::FieldMember{"inset", &Fields::inset},
            foundations::FieldMember{"align", &Fields::align},     foundations::FieldMember{"fill", &Fields::fill},
            foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"breakable", &Fields::breakable},
            foundations::FieldMember{"kind", &Fields::kind},
            foundations::FieldMember{"is_repeated", &Fields::is_repeated}};
    };
    static constexpr std::string_view debug_name = "TableCell";
    // Style-only places past the field table: markup never names them.
    static constexpr std::uint8_t kind_field = 10;
    static constexpr std::uint8_t is_repeated_field = 11;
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
        // The summary tagged exports give the table; unset until one is given.
        foundations::Settable<std::optional<foundations::Str>> summary;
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
            foundations::FieldMember{"children", &Fields::children},
            foundations::FieldMember{"summary", &Fields::summary},
            foundations::FieldMember{"grid", &Fields::grid}};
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
