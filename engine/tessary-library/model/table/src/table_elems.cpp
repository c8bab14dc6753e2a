// table_elems.cpp - the tables of table and its members, the defaults of its family, and
// the table's instance of the cell grid resolution.
#include "tessary/model/table_elems.hpp"

#include "tessary/layout/grid_member_ops.hpp"
#include "tessary/layout/grid_resolve.hpp"
#include "tessary/layout/grid_resolve_impl.hpp"
#include "tessary/text/translations.hpp"

#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;
using namespace layout;

namespace {

fnd::Content new_table_cell(fnd::Content body)
{
    const syntax::Span span = body.span();
    return fnd::content_new<TableCell>(TableCell::Fields{.body = std::move(body)}).spanned(span);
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

// --- the members ---

constexpr fnd::FieldTableOf<TableCell::Fields> TableCell::fields = fnd::field_table<TableCell>();
constexpr fnd::FieldTableOf<TableHeader::Fields> TableHeader::fields = fnd::field_table<TableHeader>();
constexpr fnd::FieldTableOf<TableFooter::Fields> TableFooter::fields = fnd::field_table<TableFooter>();
constexpr fnd::FieldTableOf<TableHLine::Fields> TableHLine::fields = fnd::field_table<TableHLine>();
constexpr fnd::FieldTableOf<TableVLine::Fields> TableVLine::fields = fnd::field_table<TableVLine>();
constexpr fnd::FieldTableOf<TableElem::Fields> TableElem::fields = fnd::field_table<TableElem>();

constinit const fnd::ElementTable TableCell::table = grid_ops::cell_table<TableCell>("Table Cell", "A cell of a table.");
constinit const fnd::ElementTable TableHeader::table =
    fnd::declared_element_table<TableHeader>("header", "Table Header", "A repeatable table header.");
constinit const fnd::ElementTable TableFooter::table =
    fnd::declared_element_table<TableFooter>("footer", "Table Footer", "A repeatable table footer.");
constinit const fnd::ElementTable TableHLine::table =
    fnd::declared_element_table<TableHLine>("hline", "Table Horizontal Line", "A horizontal line in a table.");
constinit const fnd::ElementTable TableVLine::table =
    fnd::declared_element_table<TableVLine>("vline", "Table Vertical Line", "A vertical line in a table.");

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

} // namespace

CellInset TableFamilyTraits::inset()
{
    const Rel five{Ratio{}, Length::from_pt(5)};
    return CellInset(RelSides{five, five, five, five});
}

CellStroke TableFamilyTraits::stroke()
{
    const SideStroke plain = visualize::StrokeValue{};
    return CellStroke(StrokeSides{plain, plain, plain, plain});
}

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
    fnd::ElementTable t = fnd::declared_element_table<TableElem>("table", "Table", "A table of items.");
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
