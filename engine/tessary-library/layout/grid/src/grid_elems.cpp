// grid_elems.cpp - the tables of grid and its members, the reading of their gutters, and
// the sorting of children into headers, footers, lines and cells.
#include "tessary/layout/grid_elems.hpp"
#include "tessary/layout/grid_member_ops.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/layout/grid_resolve.hpp"
#include "tessary/layout/grid_resolve_impl.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

// Null until the table family registers itself, so readers have to expect that. Only the address
// is kept.
std::atomic<const GridFamily*> registered_table{nullptr};

// Messages name the members as written: `grid.cell`, `table.hline`.
std::string member(const GridFamily& f, std::string_view m) { return std::string(f.name) + "." + std::string(m); }

// With `grid` as own family and `table` as the other, a misplaced cell reads "cannot use
// `table.cell` as a grid cell", with the hint to use `grid.cell`. Member and role are separate
// because both `hline` and `vline` are called a line.
diag::HintedString misuse(const GridFamily& own, const GridFamily& other, std::string_view m, std::string_view role)
{
    return diag::HintedString(
        utils::SharedText("cannot use `" + member(other, m) + "` as a " + std::string(own.name) + " " +
                          std::string(role)),
        {utils::SharedText("use `" + member(own, m) + "` instead")});
}

} // namespace

// The acquire load pairs with the release store below: a thread that sees the pointer also sees
// the family as it was filled in before registration.
const GridFamily* table_family() noexcept { return registered_table.load(std::memory_order_acquire); }
// The family is not copied, so it has to outlive every later call of `table_family`.
void register_table_family(const GridFamily& family) noexcept { registered_table.store(&family, std::memory_order_release); }

const GridFamily& grid_family()
{
    // Built on the first call, and at the same address from then on. `sort_grid_child` depends on
    // that, as it recognises the grid family by its address.
    static const GridFamily family{"grid",           &GridHeader::table, &GridFooter::table, &GridHLine::table,
                                   &GridVLine::table, &GridCell::table,  &grid_ops::new_cell<GridCell>};
    return family;
}

// Sorts one child by its element. `top` is true for direct children, where headers and footers are
// allowed, and false inside a header or footer. The order of the tests matters, because whatever
// matches none of them is taken as plain content for a cell.
diag::HintedResult<GridChildKind> sort_grid_child(const GridFamily& own, fnd::Content& content, bool top)
{
    const GridFamily* table = table_family();
    const GridFamily& grid = grid_family();
    // The other family of the two; none while the table is not registered.
    const GridFamily* other = &own == &grid ? table : &grid;
    // The null test lets the checks below name the table family even when it isn't registered;
    // they are then simply false.
    auto is = [&](const GridFamily* f, const fnd::ElementTable* GridFamily::*m) {
        return f != nullptr && content.is(*(f->*m));
    };
    // Headers and footers of either family leave the function in this block, so the nesting errors
    // that follow arise only for children inside a header or footer.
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
    // Cells and lines of the other family are refused at both levels, with a hint naming the right
    // member.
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
    // Anything else is wrapped in a new cell of the own family. The caller's `content` is
    // replaced, so after a `Cell` result it is a cell element in either case.
    content = own.new_cell(std::move(content));
    return GridChildKind::Cell;
}

// --- the members ---

diag::SourceResult<std::optional<TrackSizings>> read_column_gutter(fnd::Arguments& args)
{
    // The gutter stays for the row gutter, which takes it.
    fnd::Arguments probe = args;
    // Read from the copy, so `args` still has the shared gutter afterwards. This function
    // therefore has to run before `read_row_gutter`; the other way round, the column gutter would
    // miss the shared value.
    auto gutter = TESSARY_TRY(probe.named<TrackSizings>("gutter"));
    auto own = TESSARY_TRY(args.named<TrackSizings>("column-gutter"));
    // The specific setting wins over the shared one: with a gutter of 5pt and a column gutter of
    // 2pt, columns get 2pt and rows 5pt. With neither, the result is empty.
    return own ? own : gutter;
}

diag::SourceResult<std::optional<TrackSizings>> read_row_gutter(fnd::Arguments& args)
{
    // Taken from `args` itself, and even when a row gutter is given, so the shared argument isn't
    // left over as an unread one.
    auto gutter = TESSARY_TRY(args.named<TrackSizings>("gutter"));
    auto own = TESSARY_TRY(args.named<TrackSizings>("row-gutter"));
    return own ? own : gutter;
}

constexpr fnd::FieldTableOf<GridCell::Fields> GridCell::fields = fnd::field_table<GridCell>();
constexpr fnd::FieldTableOf<GridHeader::Fields> GridHeader::fields = fnd::field_table<GridHeader>();
constexpr fnd::FieldTableOf<GridFooter::Fields> GridFooter::fields = fnd::field_table<GridFooter>();
constexpr fnd::FieldTableOf<GridHLine::Fields> GridHLine::fields = fnd::field_table<GridHLine>();
constexpr fnd::FieldTableOf<GridVLine::Fields> GridVLine::fields = fnd::field_table<GridVLine>();
constexpr fnd::FieldTableOf<GridElem::Fields> GridElem::fields = fnd::field_table<GridElem>();

// `constinit` makes the compiler refuse any initialisation at run time. The element tables are
// thus complete before any dynamic initialiser runs, and their addresses can be used from other
// source files in any order.
constinit const fnd::ElementTable GridCell::table = grid_ops::cell_table<GridCell>("Grid Cell", "A cell of a grid.");
constinit const fnd::ElementTable GridHeader::table =
    fnd::declared_element_table<GridHeader>("header", "Grid Header", "A repeatable grid header.");
constinit const fnd::ElementTable GridFooter::table =
    fnd::declared_element_table<GridFooter>("footer", "Grid Footer", "A repeatable grid footer.");
constinit const fnd::ElementTable GridHLine::table =
    fnd::declared_element_table<GridHLine>("hline", "Grid Horizontal Line", "A horizontal line in a grid.");
constinit const fnd::ElementTable GridVLine::table =
    fnd::declared_element_table<GridVLine>("vline", "Grid Vertical Line", "A vertical line in a grid.");

// --- grid ---

namespace {

// Bundles the grid's own element types, labels and family as one template argument, so that the
// shared `grid_resolve::resolve` can be instantiated for them.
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
};

} // namespace

namespace {

const void* grid_capabilities(fnd::CapabilityId id)
{
    // Both objects are static because the function hands out their addresses as untyped pointers,
    // which have to stay valid after it returns.
    static constexpr fnd::MarkerOps marker{};
    // Binds `grid_to_cellgrid` at compile time as the step that produces the cell grid when a
    // grid's fields are completed.
    static constexpr fnd::FieldCompletionOps completion{&grid_ops::complete_grid<GridElem, &grid_to_cellgrid>};
    if (id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    // Null says that the grid doesn't have the requested capability here.
    return nullptr;
}

constexpr fnd::ElementTable make_grid_table()
{
    // Starts from the declared table and then sets the scope, which holds the grid's members, and
    // the capability lookup. Being `constexpr`, the function can still initialise the `constinit`
    // table below.
    fnd::ElementTable t = fnd::declared_element_table<GridElem>("grid", "Grid", "Arranges content in a grid.");
    t.element_scope = &grid_ops::member_scope<GridCell, GridHLine, GridVLine, GridHeader, GridFooter>;
    t.element_capability = &grid_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable GridElem::table = make_grid_table();

// The non-template entry point to the shared resolution for grids; errors from it go back to the
// caller as they are.
diag::SourceResult<CellGrid> grid_to_cellgrid(const fnd::Content& grid, fnd::EngineContext& engine,
                                              const fnd::StyleChain& styles)
{
    return grid_resolve::resolve<GridKinds>(grid, engine, styles);
}

} // namespace tessary::layout
