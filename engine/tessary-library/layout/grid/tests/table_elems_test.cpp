// What sets the table apart from its twin, the grid: its defaults, the roles its cells
// are given, the internal fields its set rules reset, its capabilities and its debug text.
#include "grid_outcomes.hpp"
#include "tessary/foundations/elements/internal_member.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <gtest/gtest.h>

namespace {

namespace fnd = tessary::foundations;
namespace layout = tessary::layout;
namespace model = tessary::model;
using tessary::library::testing::set_outcome;
using layout::testing::resolve_markup;

// The field of the element `b` read with the styles of the set rule `rule` (if any).
std::string read_with_styles(std::string_view rule, std::string_view element, std::string_view field)
{
    // With a rule, the source is `#set <rule>`, then the binding, then `#b`. Showing `b` after the
    // rule gives the module content for the rule's styles to wrap.
    const std::string source = (rule.empty() ? std::string() : "#set " + std::string(rule) + "\n") + "#let b = " +
                               std::string(element) + "\n#b";
    auto run = tessary::eval::testing::run_files_with(tessary::library::testing::global_library(), source);
    if (!run->module)
        return run->errors_text();
    const fnd::Content& content = run->module->content();
    const fnd::Styles none;
    // A source without a rule may yield plain content rather than a styled element, and then the
    // chain is built over the empty `none`. Both `none` and the module behind `run` are still
    // alive when the chain is read below.
    const fnd::StyleChain chain(content.is(fnd::StyledElem::table) ? fnd::styled_styles(content) : none);
    // The element comes from the scope, not from the shown content, so it is not wrapped in the
    // rule's styles. They can reach the lookup only through `chain`.
    const fnd::Content b = run->module->scope().get("b")->value.as_content();
    const auto id = b.element().element_field_id(field);
    // A misspelt field gives its own text, so it cannot pass for a field that exists but has no
    // value.
    if (!id)
        return "no field";
    // The lookup starts from the element's own value, goes on to the styles and ends at the
    // field's default. Values with sides are folded on the way, so one result can draw on all
    // three.
    const auto value = b.element().fields[*id].field_get_or_style(b, chain);
    return value ? fnd::value_repr(*value) : "unset";
}

TEST(TableElems, DefaultsPadAndStrokeEveryCell)
{
    // The inset row with `x: 2pt` shows the fold side by side: the element gives top 1pt, the rule
    // gives left and right 2pt, and bottom is left to the default 5pt. In the row with a function
    // the fold stops there, so only top is present and the other sides stay missing.
    const struct {
        std::string_view rule, element, field, expected;
    } cases[] = {
        {"", "table()", "inset", "0% + 5pt"},
        {"", "grid()", "inset", "(:)"},
        // A stroke without parts: every part comes from the cell or the defaults of strokes.
        {"", "table()", "stroke", "1pt + black"},
        {"", "grid()", "stroke", "(:)"},
        {"", "table(stroke: red + 2pt)", "stroke", "2pt + rgb(\"#ff4136\")"},
        // An unset side of the table's own value takes the default's partless stroke.
        {"", "table(stroke: (left: none))", "stroke",
         "(\n  left: none,\n  top: 1pt + black,\n  right: 1pt + black,\n  bottom: 1pt + black,\n)"},
        {"table(stroke: none)", "table(stroke: red + 2pt)", "stroke", "2pt + rgb(\"#ff4136\")"},
        {"table(stroke: none)", "table()", "stroke", "none"},
        {"table(inset: (x: 2pt))", "table(inset: (top: 1pt))", "inset",
         "(\n  left: 0% + 2pt,\n  top: 0% + 1pt,\n  right: 0% + 2pt,\n  bottom: 0% + 5pt,\n)"},
        // A function replaces whatever lies further out, the default included.
        {"table(inset: (x, y) => 1pt)", "table(inset: (top: 1pt))", "inset", "(top: 0% + 1pt)"},
        {"", "table()", "fill", "none"},
        {"", "table()", "align", "auto"},
        {"", "table()", "columns", "()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_with_styles(c.rule, c.element, c.field), c.expected) << c.rule << " / " << c.element;
}

// The resolved cells carry the table's defaults; the grid's stay bare.
TEST(TableElems, ResolvedCellsTakeTheDefaults)
{
    const auto table = resolve_markup("table([a])");
    const auto grid = resolve_markup("grid([a])");
    // Both are checked before the dereferences below; on failure the texts of the two runs say
    // why.
    ASSERT_TRUE(table.grid && grid.grid) << table.text << grid.text;
    const layout::Cell& t = *layout::testing::resolved_grid(*table.grid).cell_at(0, 0);
    const layout::Cell& g = *layout::testing::resolved_grid(*grid.grid).cell_at(0, 0);
    const layout::Rel five{layout::Ratio{}, layout::Length::from_pt(5)};
    // The body of a resolved cell is the cell element itself, with its settled fields written
    // back, so the inset can be read from there. The table's default has reached all four sides,
    // while the grid's value is a given one whose sides are all empty, not auto.
    EXPECT_EQ(*fnd::content_fields<model::TableCell>(t.body).inset,
              fnd::Smart<layout::RelSides>({five, five, five, five}));
    EXPECT_EQ(*fnd::content_fields<layout::GridCell>(g.body).inset, fnd::Smart<layout::RelSides>(layout::RelSides{}));
    // The table's partless strokes draw with the defaults of strokes; the grid draws none.
    for (const auto* side : {&t.stroke.left, &t.stroke.top, &t.stroke.right, &t.stroke.bottom}) {
        // The assertion must come first, because the line below goes through the pointer, then the
        // optional, then the stroke handle it holds.
        ASSERT_TRUE(side->has_value());
        EXPECT_EQ(***side, tessary::visualize::FixedStroke{});
    }
    EXPECT_TRUE(layout::drawn_sides_equal(g.stroke, layout::DrawnSides{}));
}

// Gives the kinds of a table's resolved cells in entry order, separated by spaces, or the run's
// text if no grid came out, so that a failed call shows its reason in the comparison. It suits
// table calls only, since each cell body is read as a `TableCell`.
std::string roles(std::string_view call)
{
    const auto r = resolve_markup(call);
    if (!r.grid)
        return r.text;
    std::string out;
    for (const layout::CellEntry& e : layout::testing::resolved_grid(*r.grid).entries) {
        const auto* cell = std::get_if<layout::Cell>(&e);
        // An entry may be something other than a cell; such an entry has no kind of its own and is
        // skipped.
        if (!cell)
            continue;
        out += out.empty() ? "" : " ";
        const auto& kind = fnd::content_fields<model::TableCell>(cell->body).kind;
        fnd::FieldTraits<fnd::Smart<layout::CellRole>>::debug(out, kind);
    }
    return out;
}

TEST(TableElems, CellsLearnTheirRowGroup)
{
    // Loose cells become Data, and cells in a header carry the level given there, as with `level:
    // 3`. In `columns: 2, [a]` the one child takes the first slot, so the second is filled in and
    // stays Auto. `rows: 1cm` has no children at all, yet still yields one filler cell.
    const struct {
        std::string_view call, expected;
    } cases[] = {
        {"table(table.header([h]), [d], table.footer([f]))",
         "Custom(Header(1, Column)) Custom(Data) Custom(Footer)"},
        {"table(table.header(level: 3, [h]), [d])", "Custom(Header(3, Column)) Custom(Data)"},
        // The cell that fills an empty header is a header cell of level 1, whatever the level.
        {"table(table.header(level: 2), table.footer())", "Custom(Header(1, Column)) Custom(Footer)"},
        // The cells that fill the slots left over belong to no group.
        {"table(columns: 2, [a])", "Custom(Data) Auto"},
        {"table(rows: 1cm)", "Auto"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roles(c.call), c.expected) << c.call;
}

// A role the cell was made with is its own; resolution leaves it.
TEST(TableElems, AGivenRoleStays)
{
    auto run = tessary::eval::testing::run_files_with(tessary::library::testing::global_library(), "#let c = [x]");
    ASSERT_TRUE(run->module) << run->errors_text();
    fnd::Content cell = model::table_family().new_cell(run->module->scope().get("c")->value.as_content());
    // Level 2 with scope Row differs from the Data role that a loose cell would receive, and from
    // the Column scope seen on cells in header groups, so a replaced role could not go unnoticed.
    fnd::content_fields_mut<model::TableCell>(cell).kind = fnd::Smart<layout::CellRole>(
        layout::CellRole{layout::CellRole::Kind::Header, 2, layout::HeaderCellScope::Row});
    // The cell is a direct child of the table, outside any header or footer, which is the place
    // where resolution would otherwise hand out the data role.
    fnd::Content table = fnd::content_new<model::TableElem>(
        model::TableElem::Fields{.children = {model::TableChild{layout::GridChildKind::Cell, cell}}});
    tessary::diag::RecursionTrack route;
    // The engine works on the sink and world of `run` and on the local `route`, so all of them
    // have to outlive the call to `table_to_cellgrid`.
    fnd::EngineContext engine{run->sink, route, &run->world, &tessary::eval::eval_routines()};
    const fnd::Styles none;
    // The chain is empty, so no style can supply a kind and the result depends on the cell alone.
    auto grid = model::table_to_cellgrid(table, engine, fnd::StyleChain(none));
    ASSERT_TRUE(grid);
    const auto& kind = fnd::content_fields<model::TableCell>(grid->cell_at(0, 0)->body).kind;
    // `custom()` is meaningful only for a kind that is not auto, hence the assertion ahead of it.
    ASSERT_FALSE(kind.is_auto());
    EXPECT_EQ(kind.custom(), (layout::CellRole{layout::CellRole::Kind::Header, 2, layout::HeaderCellScope::Row}));
}

// A cell given outside every group takes the data role only when neither the cell nor the
// styles give it a kind; the styles' kind is read through the kind's getter.
TEST(TableElems, TheRoleFillsOnlyAKindLeftOpen)
{
    using layout::CellRole;
    const CellRole header{CellRole::Kind::Header, 2, layout::HeaderCellScope::Row};
    const CellRole footer = CellRole::footer();
    auto run = tessary::eval::testing::run_files_with(tessary::library::testing::global_library(), "#let c = [x]");
    ASSERT_TRUE(run->module) << run->errors_text();
    // The three rows follow the order of precedence: the cell's own kind, then the styles' kind,
    // then Data. In the last row both are given, and the footer on the cell beats the header in
    // the styles.
    const struct {
        const char* name;
        std::optional<CellRole> own;     // the cell's own kind
        std::optional<CellRole> styled;  // the kind the styles give
        CellRole want;
    } cases[] = {
        {"neither", std::nullopt, std::nullopt, CellRole::data()},
        {"the styles'", std::nullopt, header, header},
        {"the cell's over the styles'", footer, header, footer},
    };
    for (const auto& c : cases) {
        // The assertions in this loop carry no message of their own, so the trace tells which row
        // failed. A failed ASSERT leaves the whole test, and later rows do not run.
        SCOPED_TRACE(c.name);
        fnd::Content cell = model::table_family().new_cell(run->module->scope().get("c")->value.as_content());
        // Without an own kind the field is left as `new_cell` made it, which is auto.
        if (c.own)
            fnd::content_fields_mut<model::TableCell>(cell).kind = fnd::Smart<CellRole>(*c.own);
        fnd::Content table = fnd::content_new<model::TableElem>(
            model::TableElem::Fields{.children = {model::TableChild{layout::GridChildKind::Cell, cell}}});
        // Built afresh for each row, so a kind styled in one row cannot leak into the next.
        fnd::Styles styles;
        if (c.styled)
            fnd::set_internal<model::TableCell, "kind">(styles, fnd::Smart<CellRole>(*c.styled));
        tessary::diag::RecursionTrack route;
        fnd::EngineContext engine{run->sink, route, &run->world, &tessary::eval::eval_routines()};
        auto grid = model::table_to_cellgrid(table, engine, fnd::StyleChain(styles));
        ASSERT_TRUE(grid);
        const auto& kind = fnd::content_fields<model::TableCell>(grid->cell_at(0, 0)->body).kind;
        ASSERT_FALSE(kind.is_auto());
        EXPECT_TRUE(kind.custom() == c.want);
    }
}

// The scope a header cell labels, as tagged exports give it.
TEST(TableElems, HeaderCellScopeCast)
{
    // Returns the debug form on success and the error message on failure, so one string comparison
    // covers both outcomes.
    auto cast = [](fnd::Value v) -> std::string {
        auto scope = fnd::cast_value<layout::HeaderCellScope>(std::move(v));
        if (!scope)
            return std::string(scope.error().message().view());
        std::string out;
        fnd::FieldTraits<layout::HeaderCellScope>::debug(out, *scope);
        return out;
    };
    EXPECT_EQ(cast(fnd::Value(fnd::Str("row"))), "Row");
    EXPECT_EQ(cast(fnd::Value(fnd::Str("both"))), "Both");
    // Names are matched by exact case. A string with the wrong spelling gets the list of accepted
    // names only, while a value of another type also has its type named, as the integer below
    // does.
    EXPECT_EQ(cast(fnd::Value(fnd::Str("Row"))), "expected \"both\", \"column\", or \"row\"");
    EXPECT_EQ(cast(fnd::Value(std::int64_t{1})), "expected \"both\", \"column\", or \"row\", found integer");
}

// Every set rule on cells resets the internal fields, even one without arguments.
TEST(TableElems, CellSetRulesResetTheInternalFields)
{
    // The resets come after the arguments that were written, as the row with `x: 1` shows. A table
    // cell has two internal fields, the kind (Auto) and the repeated flag (false); a grid cell has
    // only the flag. In the last row the argument is refused, and 1:25 is the place of the `0` in
    // `#set grid.cell(colspan: 0)`, counting columns from 1.
    const struct {
        std::string_view rule, expected;
    } cases[] = {
        {"table.cell()", "Styles [Set(cell.internal: Auto), Set(cell.internal: false)]"},
        {"table.cell(x: 1)", "Styles [Set(cell.x: Custom(1)), Set(cell.internal: Auto), Set(cell.internal: false)]"},
        {"grid.cell()", "Styles [Set(cell.internal: false)]"},
        {"grid.cell(colspan: 0)", "1:25: number must be positive\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set_outcome(c.rule), c.expected) << c.rule;
}

TEST(TableElems, Capabilities)
{
    // Table and grid agree on being taggable and on completing their fields; they part on being
    // locatable and on counting as figure content. A table cell has none of the four.
    const struct {
        const fnd::ElementTable* element;
        bool locatable, always_located, completes, figure_content;
    } cases[] = {
        {&model::TableElem::table, true, true, true, true},
        {&layout::GridElem::table, false, true, true, false},
        {&model::TableCell::table, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::element_can(*c.element, fnd::Locatable::id), c.locatable) << c.element->name;
        EXPECT_EQ(fnd::element_can(*c.element, fnd::Taggable::id), c.always_located) << c.element->name;
        EXPECT_EQ(fnd::element_can(*c.element, fnd::FieldCompletion::id), c.completes) << c.element->name;
        EXPECT_EQ(fnd::element_can(*c.element, fnd::FigureContent::id), c.figure_content) << c.element->name;
    }
}

TEST(TableElems, LocalName)
{
    // The function pointer is null for elements without a local name, as for the grid below, so it
    // has to be checked before it is called.
    ASSERT_NE(model::TableElem::table.element_local_name, nullptr);
    EXPECT_EQ(model::TableElem::table.element_local_name("en", std::nullopt).view(), "Table");
    EXPECT_EQ(model::TableElem::table.element_local_name("de", std::nullopt).view(), "Tabelle");
    EXPECT_EQ(layout::GridElem::table.element_local_name, nullptr);
}

TEST(TableElems, DebugFormsNameTheInternalFields)
{
    const auto table = resolve_markup("table(columns: 2, [a])");
    ASSERT_TRUE(table.grid) << table.text;
    // This element went through resolution, so `columns: 2` appears as two Auto tracks, the grid
    // field is filled and the cell's kind is Custom(Data). Only the start, the end and a few
    // pieces between are compared, which leaves the other fields free to change.
    const std::string completed = fnd::element_debug_text(*table.grid);
    EXPECT_TRUE(completed.starts_with("TableElem { columns: Some(TrackSizings([Auto, Auto]))")) << completed;
    EXPECT_NE(completed.find(", summary: None, grid: Some(CellGrid { entries: [Cell(Cell { body: TableCell {"),
              std::string::npos)
        << completed;
    EXPECT_NE(completed.find("kind: Custom(Data), is_repeated: false }"), std::string::npos) << completed;
    EXPECT_TRUE(completed.ends_with(", footer: None, has_gutter: false }) }")) << completed;

    auto run = tessary::eval::testing::run_files_with(tessary::library::testing::global_library(),
                                                       "#let t = table([a])\n#let g = grid([a])");
    ASSERT_TRUE(run->module) << run->errors_text();
    // Elements taken from the scope were only constructed, never resolved: the grid field is still
    // None and the cell's kind still Auto.
    const std::string fresh = fnd::element_debug_text(run->module->scope().get("t")->value.as_content());
    EXPECT_TRUE(fresh.ends_with(", summary: None, grid: None }")) << fresh;
    EXPECT_NE(fresh.find("kind: Auto, is_repeated: false }"), std::string::npos) << fresh;
    const std::string grid = fnd::element_debug_text(run->module->scope().get("g")->value.as_content());
    // In the grid's text the `grid` field follows the children directly, with no `summary` before
    // it.
    EXPECT_TRUE(grid.ends_with("is_repeated: false }))], grid: None }")) << grid;
}

// Tables whose fields agree but whose styles resolved them apart do not hash alike.
TEST(TableElems, CompletedGridsHashApart)
{
    // Each call starts a new hasher, so a result depends on the one element and not on what was
    // hashed earlier.
    auto hash = [](const fnd::Content& c) {
        platform::memo::SipHasher h;
        fnd::content_hash(h, c);
        return h.finish128();
    };
    const auto one = resolve_markup("table([a], [b])");
    // The second argument is a set rule. The call itself is the same as above, so the two columns
    // come from the styles alone and show up in the resolved grid.
    const auto two = resolve_markup("table([a], [b])", "table(columns: 2)");
    ASSERT_TRUE(one.grid && two.grid) << one.text << two.text;
    EXPECT_NE(hash(*one.grid), hash(*two.grid));
    // A separate run of the same source must give the same hash, so nothing particular to one run,
    // such as an address, may enter it.
    const auto again = resolve_markup("table([a], [b])");
    EXPECT_EQ(hash(*one.grid), hash(*again.grid));
}

} // namespace
