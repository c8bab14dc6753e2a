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

// Built on the first call and returned by reference ever after, so the family keeps one address
// for the whole run. The registration below calls it during static initialisation; the member
// tables it points to are constinit and therefore already complete by then.
const GridFamily& table_family()
{
    // The entries are matched by position, and the five tables in the middle are pointers of one
    // type. Swapping two of them would still compile and would give a member the wrong role.
    static const GridFamily family{"table",           &TableHeader::table, &TableFooter::table, &TableHLine::table,
                                   &TableVLine::table, &TableCell::table,  &grid_ops::new_cell<TableCell>};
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

// constinit makes the build fail if a table cannot be computed at compile time, which keeps these
// tables ready before code that runs at start-up.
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

// The table's side of the shared grid code: resolve takes its element types, labels and family
// from here, so the algorithm itself names no table type.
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
};

} // namespace

CellInset TableFamilyTraits::inset()
{
    // The relative part is zero, so the inset shows as "0% + 5pt" on all four sides.
    const Rel five{Ratio{}, Length::from_pt(5)};
    return CellInset(RelSides{five, five, five, five});
}

CellStroke TableFamilyTraits::stroke()
{
    const SideStroke plain = visualize::StrokeValue{};
    return CellStroke(StrokeSides{plain, plain, plain, plain});
}

namespace {

// The result is untyped: a caller has to read it as the type that belongs to the id it asked for.
// An id that is not listed gives null.
const void* table_capabilities(fnd::CapabilityId id)
{
    // Static storage keeps the returned addresses valid after the call. The three marker
    // capabilities share one object.
    static constexpr fnd::MarkerOps marker{};
    // The resolver is bound as a template argument, so completing a table's fields goes through
    // table_to_cellgrid.
    static constexpr fnd::FieldCompletionOps completion{&grid_ops::complete_grid<TableElem, &table_to_cellgrid>};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id || id == fnd::FigureContent::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    return nullptr;
}

fnd::Str table_local_name(std::string_view lang, std::optional<std::string_view> region)
{
    // A language code that is not recognised falls back to English instead of failing.
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("table", language, area));
}

// Starts from the declared table and replaces three of its hooks. It must stay constexpr, because
// TableElem::table is constinit.
constexpr fnd::ElementTable make_table_table()
{
    fnd::ElementTable t = fnd::declared_element_table<TableElem>("table", "Table", "A table of items.");
    t.element_local_name = &table_local_name;
    t.element_scope = &grid_ops::member_scope<TableCell, TableHLine, TableVLine, TableHeader, TableFooter>;
    t.element_capability = &table_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable TableElem::table = make_table_table();

diag::SourceResult<CellGrid> table_to_cellgrid(const fnd::Content& table, fnd::EngineContext& engine,
                                               const fnd::StyleChain& styles)
{
    return grid_resolve::resolve<TableKinds>(table, engine, styles);
}

} // namespace tessary::model
