// table_elems.cpp - the tables, constructors and set entries of table and its members,
// and the table's instance of the cell grid resolution.
#include "tessary/model/table_elems.hpp"

#include "tessary/layout/grid_member_ops.hpp"
#include "tessary/layout/grid_resolve.hpp"
#include "tessary/layout/grid_resolve_impl.hpp"
#include "tessary/text/translations.hpp"

#include "tessary/foundations/element_helpers.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;
using namespace layout;
using namespace layout::grid_ops;

namespace {

fnd::Content new_table_cell(fnd::Content body)
{
    const syntax::Span span = body.span();
    return fnd::content_new<TableCell>(TableCell::Fields{std::move(body)}).spanned(span);
}

} // namespace

const GridFamily& table_family()
{
    static const GridFamily family{"table",           &TableHeader::table, &TableFooter::table, &TableHLine::table,
                                   &TableVLine::table, &TableCell::table,  &new_table_cell};
    return family;
}

namespace {

// The grid's casts name the table's members once the table is part of the library.
[[maybe_unused]] const bool registered = (register_table_family(table_family()), true);

} // namespace

// --- table.cell ---

constexpr fnd::FieldTableEntry TableCell::fields[] = {
    fnd::stored_field<TableCell, &Fields::body>("body", "The cell's body.",
                                                fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::settable_field<TableCell, &Fields::x, "x", &automatic_index>("The cell's column, from zero."),
    fnd::settable_field<TableCell, &Fields::y, "y", &automatic_index>("The cell's row, from zero."),
    fnd::settable_field<TableCell, &Fields::colspan, "colspan", &count_one>("The columns the cell spans."),
    fnd::settable_field<TableCell, &Fields::rowspan, "rowspan", &count_one>("The rows the cell spans."),
    fnd::settable_field<TableCell, &Fields::inset, "inset", &unset<fnd::Smart<RelSides>>>("The cell's inset."),
    fnd::settable_field<TableCell, &Fields::align, "align", &unset<fnd::Smart<Alignment>>>("The cell's alignment."),
    fnd::settable_field<TableCell, &Fields::fill, "fill", &unset<fnd::Smart<std::optional<visualize::Paint>>>>(
        "The cell's fill."),
    fnd::settable_field<TableCell, &Fields::stroke, "stroke", &unset<StrokeSides>>("The cell's stroke."),
    fnd::settable_field<TableCell, &Fields::breakable, "breakable", &unset<fnd::Smart<bool>>>(
        "Whether the cell's rows may break across pages."),
};

static_assert(std::size(TableCell::fields) == TableCell::kind_field &&
                  TableCell::is_repeated_field == TableCell::kind_field + 1,
              "the internal fields come right after the field table");

namespace {

constexpr fnd::ElementTable make_cell_table()
{
    fnd::ElementTable t = fnd::element_table<TableCell>("cell", "Table Cell", "A cell of a table.", TableCell::fields);
    t.element_construct = &grid_ops::construct_cell<TableCell>;
    t.element_set = &grid_ops::set_cell<TableCell>;
    return t;
}

} // namespace

constinit const fnd::ElementTable TableCell::table = make_cell_table();

// --- table.header, table.footer ---

constexpr fnd::FieldTableEntry TableHeader::fields[] = {
    fnd::settable_field<TableHeader, &Fields::repeat, "repeat", &yes>("Whether the header repeats on later pages."),
    fnd::settable_field<TableHeader, &Fields::level, "level", &level_one>("The header's level."),
    fnd::stored_field<TableHeader, &Fields::children>(
        "children", "The header's cells and lines.",
        fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required),
};

constexpr fnd::FieldTableEntry TableFooter::fields[] = {
    fnd::settable_field<TableFooter, &Fields::repeat, "repeat", &yes>("Whether the footer repeats on every page."),
    fnd::stored_field<TableFooter, &Fields::children>(
        "children", "The footer's cells and lines.",
        fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required),
};

namespace {

constexpr fnd::ElementTable make_header_table()
{
    fnd::ElementTable t = fnd::element_table<TableHeader>("header", "Table Header", "A repeatable table header.",
                                                         TableHeader::fields);
    t.element_construct = &grid_ops::construct_header<TableHeader, TableItem, ChildFailures::Every>;
    t.element_set = &grid_ops::set_header<TableHeader>;
    return t;
}

constexpr fnd::ElementTable make_footer_table()
{
    fnd::ElementTable t = fnd::element_table<TableFooter>("footer", "Table Footer", "A repeatable table footer.",
                                                         TableFooter::fields);
    t.element_construct = &grid_ops::construct_footer<TableFooter, TableItem, ChildFailures::Every>;
    t.element_set = &grid_ops::set_footer<TableFooter>;
    return t;
}

} // namespace

constinit const fnd::ElementTable TableHeader::table = make_header_table();
constinit const fnd::ElementTable TableFooter::table = make_footer_table();

// --- table.hline, table.vline ---

constexpr fnd::FieldTableEntry TableHLine::fields[] = {
    fnd::settable_field<TableHLine, &Fields::y, "y", &automatic_index>("The row above which the line lies."),
    fnd::settable_field<TableHLine, &Fields::start, "start", &index_zero>("The first column the line covers."),
    fnd::settable_field<TableHLine, &Fields::end, "end", &no_end>("The column before which the line stops."),
    fnd::settable_field<TableHLine, &Fields::stroke, "stroke", &automatic_stroke>("The line's stroke."),
    fnd::settable_field<TableHLine, &Fields::position, "position", &top_position>(
        "Whether the line lies above or below its row."),
};

constexpr fnd::FieldTableEntry TableVLine::fields[] = {
    fnd::settable_field<TableVLine, &Fields::x, "x", &automatic_index>("The column before which the line lies."),
    fnd::settable_field<TableVLine, &Fields::start, "start", &index_zero>("The first row the line covers."),
    fnd::settable_field<TableVLine, &Fields::end, "end", &no_end>("The row before which the line stops."),
    fnd::settable_field<TableVLine, &Fields::stroke, "stroke", &automatic_stroke>("The line's stroke."),
    fnd::settable_field<TableVLine, &Fields::position, "position", &start_position>(
        "Whether the line lies before or after its column."),
};

namespace {

constexpr fnd::ElementTable make_hline_table()
{
    fnd::ElementTable t = fnd::element_table<TableHLine>("hline", "Table Horizontal Line",
                                                        "A horizontal line in a table.", TableHLine::fields);
    t.element_construct = &grid_ops::construct_line<TableHLine, "y", HLinePosition>;
    t.element_set = &grid_ops::set_line<TableHLine, "y", HLinePosition>;
    return t;
}

constexpr fnd::ElementTable make_vline_table()
{
    fnd::ElementTable t = fnd::element_table<TableVLine>("vline", "Table Vertical Line",
                                                        "A vertical line in a table.", TableVLine::fields);
    t.element_construct = &grid_ops::construct_line<TableVLine, "x", VLinePosition>;
    t.element_set = &grid_ops::set_line<TableVLine, "x", VLinePosition>;
    return t;
}

} // namespace

constinit const fnd::ElementTable TableHLine::table = make_hline_table();
constinit const fnd::ElementTable TableVLine::table = make_vline_table();

// --- table ---

namespace {

struct TableKinds {
    using Elem = TableElem;
    using Cell = TableCell;
    using Header = TableHeader;
    using Footer = TableFooter;
    using HLine = TableHLine;
    using VLine = TableVLine;
    using Child = TableChild;
    static constexpr const char* timing = "table_to_cellgrid";
    static constexpr const char* trace = "table";
    static const GridFamily& family() { return table_family(); }

    static constexpr auto columns = &get_table_columns_ref;
    static constexpr auto rows = &get_table_rows_ref;
    static constexpr auto column_gutter = &get_table_column_gutter_ref;
    static constexpr auto row_gutter = &get_table_row_gutter_ref;
    static constexpr auto align = &get_table_align_2;
    static constexpr auto fill = &get_table_fill;
    static constexpr auto cell_x = &get_table_cell_x;
    static constexpr auto cell_y = &get_table_cell_y;
    static constexpr auto cell_colspan = &get_table_cell_colspan;
    static constexpr auto cell_rowspan = &get_table_cell_rowspan;
    static constexpr auto cell_inset = &get_table_cell_inset;
    static constexpr auto cell_align = &get_table_cell_align;
    static constexpr auto cell_fill = &get_table_cell_fill;
    static constexpr auto cell_stroke = &get_table_cell_stroke;
    static constexpr auto cell_breakable = &get_table_cell_breakable;
    static constexpr auto cell_kind = &get_table_cell_kind;
    static constexpr auto header_repeat = &get_table_header_repeat;
    static constexpr auto header_level = &get_table_header_level;
    static constexpr auto footer_repeat = &get_table_footer_repeat;
    static constexpr auto hline_y = &get_table_hline_y;
    static constexpr auto hline_start = &get_table_hline_start;
    static constexpr auto hline_end = &get_table_hline_end;
    static constexpr auto hline_position = &get_table_hline_position;
    static constexpr auto vline_x = &get_table_vline_x;
    static constexpr auto vline_start = &get_table_vline_start;
    static constexpr auto vline_end = &get_table_vline_end;
    static constexpr auto vline_position = &get_table_vline_position;
};

fnd::CastSpec tracks_info() { return fnd::FieldTraits<TrackSizings>::describe(); }

// Unlike a grid's, a table's cells are padded and stroked unless told otherwise: 5pt on
// every side, and on every side a stroke that sets none of its parts, so that the parts a
// cell leaves open take the defaults of strokes.
CellInset table_inset()
{
    const Rel five{Ratio{}, Length::from_pt(5)};
    return CellInset(RelSides{five, five, five, five});
}

CellStroke table_stroke()
{
    const SideStroke plain = visualize::StrokeValue{};
    return CellStroke(StrokeSides{plain, plain, plain, plain});
}

std::optional<fnd::Value> empty_tracks() { return fnd::Value(fnd::Array()); }

} // namespace

constexpr fnd::FieldTableEntry TableElem::fields[] = {
    fnd::settable_field<TableElem, &Fields::columns, "columns", &no_tracks>("The column sizes."),
    fnd::settable_field<TableElem, &Fields::rows, "rows", &no_tracks>("The row sizes."),
    parameter_only("gutter", "The gaps between rows and columns.", &tracks_info, &empty_tracks),
    fnd::settable_field<TableElem, &Fields::column_gutter, "column-gutter", &no_tracks>("The gaps between columns."),
    fnd::settable_field<TableElem, &Fields::row_gutter, "row-gutter", &no_tracks>("The gaps between rows."),
    fnd::settable_field<TableElem, &Fields::inset, "inset", &table_inset>("How much to pad the cells' content."),
    fnd::settable_field<TableElem, &Fields::align, "align", &auto_align>("How to align the cells' content."),
    fnd::settable_field<TableElem, &Fields::fill, "fill", &no_fill>("How to fill the cells."),
    fnd::settable_field<TableElem, &Fields::stroke, "stroke", &table_stroke>("How to stroke the cells."),
    fnd::stored_field<TableElem, &Fields::children>(
        "children", "The contents of the table cells, plus any extra table lines specified with hline and vline.",
        fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required),
};

namespace {

const void* table_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::FieldCompletionOps completion{&grid_ops::complete_grid<TableElem, &table_to_cellgrid>};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id || id == fnd::FigureContent::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    return nullptr;
}

fnd::Str table_local_name(std::string_view lang, std::optional<std::string_view> region)
{
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("table", language, area));
}

fnd::Scope table_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    for (const fnd::ElementTable* e :
         {&TableCell::table, &TableHLine::table, &TableVLine::table, &TableHeader::table, &TableFooter::table})
        scope.define(fnd::Str(e->name), fnd::Value(fnd::Func(*e)));
    return scope;
}

constexpr fnd::ElementTable make_table_table()
{
    fnd::ElementTable t =
        fnd::element_table<TableElem>("table", "Table", "A table of items.", TableElem::fields);
    t.element_construct = &grid_ops::construct_grid<TableElem, TableChild, ChildFailures::Every>;
    t.element_set = &grid_ops::set_grid<TableElem>;
    t.element_local_name = &table_local_name;
    t.element_scope = &table_scope;
    t.element_capability = &table_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable TableElem::table = make_table_table();

// --- style getters ---

fnd::Smart<GridIndex> get_table_hline_y(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableHLine, "y", fnd::Smart<GridIndex>>(styles);
}
GridIndex get_table_hline_start(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableHLine, "start", GridIndex>(styles);
}
std::optional<GridCount> get_table_hline_end(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableHLine, "end", std::optional<GridCount>>(styles);
}
HLinePosition get_table_hline_position(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableHLine, "position", HLinePosition>(styles);
}
fnd::Smart<GridIndex> get_table_vline_x(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableVLine, "x", fnd::Smart<GridIndex>>(styles);
}
GridIndex get_table_vline_start(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableVLine, "start", GridIndex>(styles);
}
std::optional<GridCount> get_table_vline_end(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableVLine, "end", std::optional<GridCount>>(styles);
}
VLinePosition get_table_vline_position(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableVLine, "position", VLinePosition>(styles);
}
bool get_table_footer_repeat(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableFooter, "repeat", bool>(styles);
}
bool get_table_header_repeat(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableHeader, "repeat", bool>(styles);
}
HeaderLevel get_table_header_level(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableHeader, "level", HeaderLevel>(styles);
}
fnd::Smart<GridIndex> get_table_cell_x(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "x", fnd::Smart<GridIndex>>(styles);
}
fnd::Smart<GridIndex> get_table_cell_y(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "y", fnd::Smart<GridIndex>>(styles);
}
GridCount get_table_cell_colspan(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "colspan", GridCount>(styles);
}
GridCount get_table_cell_rowspan(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "rowspan", GridCount>(styles);
}
fnd::Smart<RelSides> get_table_cell_inset(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "inset", fnd::Smart<RelSides>>(styles);
}
fnd::Smart<Alignment> get_table_cell_align(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "align", fnd::Smart<Alignment>>(styles);
}
fnd::Smart<std::optional<visualize::Paint>> get_table_cell_fill(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "fill", fnd::Smart<std::optional<visualize::Paint>>>(styles);
}
StrokeSides get_table_cell_stroke(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "stroke", StrokeSides>(styles);
}
fnd::Smart<bool> get_table_cell_breakable(const fnd::StyleChain& styles)
{
    return fnd::get_style<TableCell, "breakable", fnd::Smart<bool>>(styles);
}
// The kind is internal, past the field table: it has no default entry, only auto.
fnd::Smart<CellRole> get_table_cell_kind(const fnd::StyleChain& styles)
{
    const auto* found = fnd::style_chain_find<fnd::Smart<CellRole>>(styles, TableCell::table, TableCell::kind_field);
    return found ? *found : fnd::Smart<CellRole>();
}
TrackSizings get_table_columns(const fnd::StyleChain& styles) { return get_table_columns_ref(styles); }
TrackSizings get_table_rows(const fnd::StyleChain& styles) { return get_table_rows_ref(styles); }
TrackSizings get_table_column_gutter(const fnd::StyleChain& styles) { return get_table_column_gutter_ref(styles); }
TrackSizings get_table_row_gutter(const fnd::StyleChain& styles) { return get_table_row_gutter_ref(styles); }
CellAlign get_table_align(const fnd::StyleChain& styles) { return get_table_align_2(styles); }
CellFill get_table_fill_value(const fnd::StyleChain& styles) { return get_table_fill(styles); }
const TrackSizings& get_table_columns_ref(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<TableElem, "columns", TrackSizings>(styles);
}
const TrackSizings& get_table_rows_ref(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<TableElem, "rows", TrackSizings>(styles);
}
const TrackSizings& get_table_column_gutter_ref(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<TableElem, "column-gutter", TrackSizings>(styles);
}
const TrackSizings& get_table_row_gutter_ref(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<TableElem, "row-gutter", TrackSizings>(styles);
}
const CellAlign& get_table_align_2(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<TableElem, "align", CellAlign>(styles);
}
const CellFill& get_table_fill(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<TableElem, "fill", CellFill>(styles);
}

diag::SourceResult<CellGrid> table_to_cellgrid(const fnd::Content& table, fnd::EngineContext& engine,
                                               const fnd::StyleChain& styles)
{
    return grid_resolve::resolve<TableKinds>(table, engine, styles);
}

} // namespace tessary::model
