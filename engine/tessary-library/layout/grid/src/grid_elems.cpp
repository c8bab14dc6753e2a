// grid_elems.cpp - the tables, constructors and set entries of grid and its members, and
// the sorting of children into headers, footers, lines and cells.
#include "tessary/layout/grid_elems.hpp"
#include "tessary/layout/grid_member_ops.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/element_sequence.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/layout/grid_resolve.hpp"
#include "tessary/layout/grid_resolve_impl.hpp"

#include "tessary/foundations/element_helpers.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;
using namespace grid_ops;

namespace {

std::atomic<const GridFamily*> registered_table{nullptr};

fnd::Content new_grid_cell(fnd::Content body)
{
    const syntax::Span span = body.span();
    return fnd::content_new<GridCell>(GridCell::Fields{std::move(body)}).spanned(span);
}

// Messages name the members as written: `grid.cell`, `table.hline`.
std::string member(const GridFamily& f, std::string_view m) { return std::string(f.name) + "." + std::string(m); }

diag::HintedString misuse(const GridFamily& own, const GridFamily& other, std::string_view m, std::string_view role)
{
    return diag::HintedString(
        utils::SharedText("cannot use `" + member(other, m) + "` as a " + std::string(own.name) + " " +
                          std::string(role)),
        {utils::SharedText("use `" + member(own, m) + "` instead")});
}

} // namespace

const GridFamily* table_family() noexcept { return registered_table.load(std::memory_order_acquire); }
void register_table_family(const GridFamily& family) noexcept { registered_table.store(&family, std::memory_order_release); }

const GridFamily& grid_family()
{
    static const GridFamily family{"grid",           &GridHeader::table, &GridFooter::table, &GridHLine::table,
                                   &GridVLine::table, &GridCell::table,  &new_grid_cell};
    return family;
}

diag::HintedResult<GridChildKind> sort_grid_child(const GridFamily& own, fnd::Content& content, bool top)
{
    const GridFamily* table = table_family();
    const GridFamily& grid = grid_family();
    // The other family of the two; none while the table is not registered.
    const GridFamily* other = &own == &grid ? table : &grid;
    auto is = [&](const GridFamily* f, const fnd::ElementTable* GridFamily::*m) {
        return f != nullptr && content.is(*(f->*m));
    };
    if (top) {
        if (is(other, &GridFamily::header))
            return std::unexpected(misuse(own, *other, "header", "header"));
        if (is(other, &GridFamily::footer))
            return std::unexpected(misuse(own, *other, "footer", "footer"));
        if (is(&own, &GridFamily::header))
            return GridChildKind::Header;
        if (is(&own, &GridFamily::footer))
            return GridChildKind::Footer;
    }
    if (is(&grid, &GridFamily::header))
        return std::unexpected(diag::HintedString("cannot place a grid header within another header or footer"));
    if (is(table, &GridFamily::header))
        return std::unexpected(diag::HintedString("cannot place a table header within another header or footer"));
    if (is(&grid, &GridFamily::footer))
        return std::unexpected(diag::HintedString("cannot place a grid footer within another footer or header"));
    if (is(table, &GridFamily::footer))
        return std::unexpected(diag::HintedString("cannot place a table footer within another footer or header"));
    if (is(other, &GridFamily::cell))
        return std::unexpected(misuse(own, *other, "cell", "cell"));
    if (is(other, &GridFamily::hline))
        return std::unexpected(misuse(own, *other, "hline", "line"));
    if (is(other, &GridFamily::vline))
        return std::unexpected(misuse(own, *other, "vline", "line"));
    if (is(&own, &GridFamily::hline))
        return GridChildKind::HLine;
    if (is(&own, &GridFamily::vline))
        return GridChildKind::VLine;
    if (is(&own, &GridFamily::cell))
        return GridChildKind::Cell;
    content = own.new_cell(std::move(content));
    return GridChildKind::Cell;
}

// --- grid.cell ---

constexpr fnd::FieldTableEntry GridCell::fields[] = {
    fnd::stored_field<GridCell, &Fields::body>("body", "The cell's body.",
                                                fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::settable_field<GridCell, &Fields::x, "x", &automatic_index>("The cell's column, from zero."),
    fnd::settable_field<GridCell, &Fields::y, "y", &automatic_index>("The cell's row, from zero."),
    fnd::settable_field<GridCell, &Fields::colspan, "colspan", &count_one>("The columns the cell spans."),
    fnd::settable_field<GridCell, &Fields::rowspan, "rowspan", &count_one>("The rows the cell spans."),
    fnd::settable_field<GridCell, &Fields::inset, "inset", &unset<fnd::Smart<RelSides>>>("The cell's inset."),
    fnd::settable_field<GridCell, &Fields::align, "align", &unset<fnd::Smart<Alignment>>>("The cell's alignment."),
    fnd::settable_field<GridCell, &Fields::fill, "fill", &unset<fnd::Smart<std::optional<visualize::Paint>>>>(
        "The cell's fill."),
    fnd::settable_field<GridCell, &Fields::stroke, "stroke", &unset<StrokeSides>>("The cell's stroke."),
    fnd::settable_field<GridCell, &Fields::breakable, "breakable", &unset<fnd::Smart<bool>>>(
        "Whether the cell's rows may break across pages."),
};

static_assert(std::size(GridCell::fields) == GridCell::is_repeated_field,
              "the internal field comes right after the field table");

namespace {

constexpr fnd::ElementTable make_cell_table()
{
    fnd::ElementTable t = fnd::element_table<GridCell>("cell", "Grid Cell", "A cell of a grid.", GridCell::fields);
    t.element_construct = &grid_ops::construct_cell<GridCell>;
    t.element_set = &grid_ops::set_cell<GridCell>;
    return t;
}

} // namespace

constinit const fnd::ElementTable GridCell::table = make_cell_table();

// --- grid.header, grid.footer ---

constexpr fnd::FieldTableEntry GridHeader::fields[] = {
    fnd::settable_field<GridHeader, &Fields::repeat, "repeat", &yes>("Whether the header repeats on later pages."),
    fnd::settable_field<GridHeader, &Fields::level, "level", &level_one>("The header's level."),
    fnd::stored_field<GridHeader, &Fields::children>(
        "children", "The header's cells and lines.",
        fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required),
};

constexpr fnd::FieldTableEntry GridFooter::fields[] = {
    fnd::settable_field<GridFooter, &Fields::repeat, "repeat", &yes>("Whether the footer repeats on every page."),
    fnd::stored_field<GridFooter, &Fields::children>(
        "children", "The footer's cells and lines.",
        fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required),
};

namespace {

constexpr fnd::ElementTable make_header_table()
{
    fnd::ElementTable t = fnd::element_table<GridHeader>("header", "Grid Header", "A repeatable grid header.",
                                                         GridHeader::fields);
    t.element_construct = &grid_ops::construct_header<GridHeader, GridItem, ChildFailures::First>;
    t.element_set = &grid_ops::set_header<GridHeader>;
    return t;
}

constexpr fnd::ElementTable make_footer_table()
{
    fnd::ElementTable t = fnd::element_table<GridFooter>("footer", "Grid Footer", "A repeatable grid footer.",
                                                         GridFooter::fields);
    t.element_construct = &grid_ops::construct_footer<GridFooter, GridItem, ChildFailures::First>;
    t.element_set = &grid_ops::set_footer<GridFooter>;
    return t;
}

} // namespace

constinit const fnd::ElementTable GridHeader::table = make_header_table();
constinit const fnd::ElementTable GridFooter::table = make_footer_table();

// --- grid.hline, grid.vline ---

constexpr fnd::FieldTableEntry GridHLine::fields[] = {
    fnd::settable_field<GridHLine, &Fields::y, "y", &automatic_index>("The row above which the line lies."),
    fnd::settable_field<GridHLine, &Fields::start, "start", &index_zero>("The first column the line covers."),
    fnd::settable_field<GridHLine, &Fields::end, "end", &no_end>("The column before which the line stops."),
    fnd::settable_field<GridHLine, &Fields::stroke, "stroke", &automatic_stroke>("The line's stroke."),
    fnd::settable_field<GridHLine, &Fields::position, "position", &top_position>(
        "Whether the line lies above or below its row."),
};

constexpr fnd::FieldTableEntry GridVLine::fields[] = {
    fnd::settable_field<GridVLine, &Fields::x, "x", &automatic_index>("The column before which the line lies."),
    fnd::settable_field<GridVLine, &Fields::start, "start", &index_zero>("The first row the line covers."),
    fnd::settable_field<GridVLine, &Fields::end, "end", &no_end>("The row before which the line stops."),
    fnd::settable_field<GridVLine, &Fields::stroke, "stroke", &automatic_stroke>("The line's stroke."),
    fnd::settable_field<GridVLine, &Fields::position, "position", &start_position>(
        "Whether the line lies before or after its column."),
};

namespace {

constexpr fnd::ElementTable make_hline_table()
{
    fnd::ElementTable t = fnd::element_table<GridHLine>("hline", "Grid Horizontal Line",
                                                        "A horizontal line in a grid.", GridHLine::fields);
    t.element_construct = &grid_ops::construct_line<GridHLine, "y", HLinePosition>;
    t.element_set = &grid_ops::set_line<GridHLine, "y", HLinePosition>;
    return t;
}

constexpr fnd::ElementTable make_vline_table()
{
    fnd::ElementTable t = fnd::element_table<GridVLine>("vline", "Grid Vertical Line",
                                                        "A vertical line in a grid.", GridVLine::fields);
    t.element_construct = &grid_ops::construct_line<GridVLine, "x", VLinePosition>;
    t.element_set = &grid_ops::set_line<GridVLine, "x", VLinePosition>;
    return t;
}

} // namespace

constinit const fnd::ElementTable GridHLine::table = make_hline_table();
constinit const fnd::ElementTable GridVLine::table = make_vline_table();

// --- grid ---

namespace {

struct GridKinds {
    using Elem = GridElem;
    using Cell = GridCell;
    using Header = GridHeader;
    using Footer = GridFooter;
    using HLine = GridHLine;
    using VLine = GridVLine;
    using Child = GridChild;
    static constexpr const char* timing = "grid_to_cellgrid";
    static constexpr const char* trace = "grid";
    static const GridFamily& family() { return grid_family(); }

    template <typename E, fnd::FieldName Name>
    static constexpr auto by_value = grid_resolve::style_getter<E, Name>;
    template <typename E, fnd::FieldName Name>
    static constexpr auto by_ref = grid_resolve::style_getter_ref<E, Name>;
    static constexpr auto columns = by_ref<GridElem, "columns">;
    static constexpr auto rows = by_ref<GridElem, "rows">;
    static constexpr auto column_gutter = by_ref<GridElem, "column-gutter">;
    static constexpr auto row_gutter = by_ref<GridElem, "row-gutter">;
    static constexpr auto align = by_ref<GridElem, "align">;
    static constexpr auto fill = by_ref<GridElem, "fill">;
    static constexpr auto cell_x = by_value<GridCell, "x">;
    static constexpr auto cell_y = by_value<GridCell, "y">;
    static constexpr auto cell_colspan = by_value<GridCell, "colspan">;
    static constexpr auto cell_rowspan = by_value<GridCell, "rowspan">;
    static constexpr auto cell_inset = by_value<GridCell, "inset">;
    static constexpr auto cell_align = by_value<GridCell, "align">;
    static constexpr auto cell_fill = by_value<GridCell, "fill">;
    static constexpr auto cell_stroke = by_value<GridCell, "stroke">;
    static constexpr auto cell_breakable = by_value<GridCell, "breakable">;
    static constexpr auto header_repeat = by_value<GridHeader, "repeat">;
    static constexpr auto header_level = by_value<GridHeader, "level">;
    static constexpr auto footer_repeat = by_value<GridFooter, "repeat">;
    static constexpr auto hline_y = by_value<GridHLine, "y">;
    static constexpr auto hline_start = by_value<GridHLine, "start">;
    static constexpr auto hline_end = by_value<GridHLine, "end">;
    static constexpr auto hline_position = by_value<GridHLine, "position">;
    static constexpr auto vline_x = by_value<GridVLine, "x">;
    static constexpr auto vline_start = by_value<GridVLine, "start">;
    static constexpr auto vline_end = by_value<GridVLine, "end">;
    static constexpr auto vline_position = by_value<GridVLine, "position">;
};

fnd::CastSpec tracks_info() { return fnd::FieldTraits<TrackSizings>::describe(); }
std::optional<fnd::Value> empty_tracks() { return fnd::Value(fnd::Array()); }

} // namespace

constexpr fnd::FieldTableEntry GridElem::fields[] = {
    fnd::settable_field<GridElem, &Fields::columns, "columns", &no_tracks>("The column sizes."),
    fnd::settable_field<GridElem, &Fields::rows, "rows", &no_tracks>("The row sizes."),
    parameter_only("gutter", "The gaps between rows and columns.", &tracks_info, &empty_tracks),
    fnd::settable_field<GridElem, &Fields::column_gutter, "column-gutter", &no_tracks>("The gaps between columns."),
    fnd::settable_field<GridElem, &Fields::row_gutter, "row-gutter", &no_tracks>("The gaps between rows."),
    fnd::settable_field<GridElem, &Fields::inset, "inset", &no_inset>("How much to pad the cells' content."),
    fnd::settable_field<GridElem, &Fields::align, "align", &auto_align>("How to align the cells' content."),
    fnd::settable_field<GridElem, &Fields::fill, "fill", &no_fill>("How to fill the cells."),
    fnd::settable_field<GridElem, &Fields::stroke, "stroke", &no_stroke>("How to stroke the cells."),
    fnd::stored_field<GridElem, &Fields::children>(
        "children", "The contents of the grid cells, plus any extra grid lines specified with hline and vline.",
        fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required),
};

namespace {

const void* grid_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::FieldCompletionOps completion{&grid_ops::complete_grid<GridElem, &grid_to_cellgrid>};
    if (id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    return nullptr;
}

fnd::Scope grid_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    for (const fnd::ElementTable* e :
         {&GridCell::table, &GridHLine::table, &GridVLine::table, &GridHeader::table, &GridFooter::table})
        scope.define(fnd::Str(e->name), fnd::Value(fnd::Func(*e)));
    return scope;
}

constexpr fnd::ElementTable make_grid_table()
{
    fnd::ElementTable t =
        fnd::element_table<GridElem>("grid", "Grid", "Arranges content in a grid.", GridElem::fields);
    t.element_construct = &grid_ops::construct_grid<GridElem, GridChild, ChildFailures::First>;
    t.element_set = &grid_ops::set_grid<GridElem>;
    t.element_scope = &grid_scope;
    t.element_capability = &grid_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable GridElem::table = make_grid_table();

diag::SourceResult<CellGrid> grid_to_cellgrid(const fnd::Content& grid, fnd::EngineContext& engine,
                                              const fnd::StyleChain& styles)
{
    return grid_resolve::resolve<GridKinds>(grid, engine, styles);
}

} // namespace tessary::layout
