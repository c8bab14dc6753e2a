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
