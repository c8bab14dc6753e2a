// table_functions.cpp - the table functions of the pdf module: a table's summary, and a
// cell marked as a header cell (with its level and scope) or as a data cell.
//
// Each reads its named arguments before the positional one, rejects leftovers, and gives
// back the table or cell with the field set; a cell argument that is not a table cell
// becomes the body of a new one.
#include "tessary/pdf/table_functions.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/layout/grid_values.hpp"
#include "tessary/model/table_elems.hpp"

namespace tessary::pdf {

namespace fnd = foundations;

namespace {

// Implements three functions that annotate tables and cells, and describes them to the function
// system. A call takes its arguments, checks that none are left over, writes one field through a
// mutable view and returns the content as a value. The two cell functions share a helper that
// wraps ordinary content in a new table cell, so both can write the cell's kind without checking
// the type again. The parameter lists are separate from the code that reads the arguments, so a
// change to one has to be matched in the other.
fnd::CastSpec table_functions_content_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
fnd::CastSpec table_functions_str_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Str); }
fnd::CastSpec table_functions_int_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Int); }
// These two defaults belong to the parameter description. header_cell_call applies its own
// fallbacks and does not read them, so both places must be changed together.
fnd::Value table_functions_level_default() { return fnd::Value(std::int64_t{1}); }
fnd::Value table_functions_scope_default() { return fnd::Value(fnd::Str("column")); }

// The cell argument: a table cell as it is, other content as the body of a new cell.
diag::SourceResult<fnd::Content> table_functions_cell(fnd::Arguments& args)
{
    fnd::Content cell = TESSARY_TRY(args.expect<fnd::Content>("cell"));
    // An existing cell is passed through so that its other fields survive. Wrapping it would put a
    // cell inside a cell, and the kind would land on the outer one.
    if (cell.is(model::TableCell::table))
        return cell;
    // For pdf.data-cell[note], the content "note" becomes the body of a fresh cell and the
    // remaining fields keep their initial values.
    return fnd::content_new<model::TableCell>(fnd::FieldsOf<model::TableCell>{.body = std::move(cell)});
}

// Sets the summary on a table and returns that table. The span is kept with the table argument so
// that a wrong element is reported at the argument itself.
diag::SourceResult<fnd::Value> table_summary_call(fnd::EngineContext&, fnd::Arguments& args)
{
    auto summary = TESSARY_TRY(args.named<fnd::Str>("summary"));
    auto [table, span] = TESSARY_TRY(args.expect_spanned<fnd::Content>("table"));
    // This check must come before the mutable access below, which treats the content as a table
    // element.
    if (!table.is(model::TableElem::table))
        return std::unexpected(diag::hinted_error_at(span, diag::HintedString("expected table")));
    TESSARY_TRY(args.finish());
    // The optional is stored as it came, so a call without a summary leaves the table with none,
    // even if it carried one before.
    fnd::content_fields_mut<model::TableElem>(table).summary = std::optional<fnd::Str>(std::move(summary));
    return fnd::Value(std::move(table));
}

// Marks a cell as a header with a level and a scope. With level: 2 and scope: "row", the role is
// built as a level 2 header and its scope is then set to the row. With neither argument, the level
// is that of a default HeaderLevel and the scope is Column.
diag::SourceResult<fnd::Value> header_cell_call(fnd::EngineContext&, fnd::Arguments& args)
{
    auto level = TESSARY_TRY(args.named<layout::HeaderLevel>("level"));
    auto scope = TESSARY_TRY(args.named<layout::HeaderCellScope>("scope"));
    fnd::Content cell = TESSARY_TRY(table_functions_cell(args));
    // Leftover arguments are rejected before the cell is changed, so a failing call writes nothing
    // to it.
    TESSARY_TRY(args.finish());
    layout::CellRole role = layout::CellRole::header(level.value_or(layout::HeaderLevel{}).value);
    role.scope = scope.value_or(layout::HeaderCellScope::Column);
    // The whole role is replaced, so a kind the cell already had, including its level and scope,
    // is lost.
    fnd::content_fields_mut<model::TableCell>(cell).kind = fnd::Smart<layout::CellRole>(role);
    return fnd::Value(std::move(cell));
}

// Differs from the header version in taking no options: the role is fixed, and it overrides a
// header role set earlier on the same cell.
diag::SourceResult<fnd::Value> data_cell_call(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Content cell = TESSARY_TRY(table_functions_cell(args));
    TESSARY_TRY(args.finish());
    fnd::content_fields_mut<model::TableCell>(cell).kind = fnd::Smart<layout::CellRole>(layout::CellRole::data());
    return fnd::Value(std::move(cell));
}

constexpr std::string_view table_cell_docs =
    "The table cell.\n\nThis can be content or a call to `table.cell`.";

// The table entry has no default and is read with expect, so it must be given; summary is read
// with named and may be left out.
constexpr fnd::ParamSpec table_summary_params[] = {
    {"summary", "", &table_functions_str_spec, nullptr, false, true, false, false, false},
    {"table", "The table.", &table_functions_content_spec, nullptr, true, false, false, true, false},
};
// The level is described as a plain integer although the call casts it to HeaderLevel. The scope
// takes its description from the HeaderCellScope type, so the accepted values are not repeated
// here.
constexpr fnd::ParamSpec header_cell_params[] = {
    {"level", "The nesting level of this header cell.", &table_functions_int_spec, &table_functions_level_default,
     false, true, false, false, false},
    {"scope", "What track of the table this header cell applies to.", &fnd::describe_of<layout::HeaderCellScope>,
     &table_functions_scope_default, false, true, false, false, false},
    {"cell", table_cell_docs, &table_functions_content_spec, nullptr, true, false, false, true, false},
};
constexpr fnd::ParamSpec data_cell_params[] = {
    {"cell", table_cell_docs, &table_functions_content_spec, nullptr, true, false, false, true, false},
};

} // namespace

// Ties the script name and help text to the parameter list, the result type and the function that
// runs. The result is described as content because the call returns the table itself.
const fnd::FuncTable table_summary_function{
    "table-summary", "Table Summary",
    "A summary of the purpose and structure of a complex table.\n\n"
    "The summary is available to assistive technology when exporting to PDF, not to sighted readers. It is meant "
    "for instructions to navigate the table, not for an alternative description or the table's key takeaway, "
    "which belong in the surrounding text or a figure caption; use it only for tables complex enough to need it. "
    "The summary stays exclusive to PDF export.\n\n"
    "This interface is temporary: calling the function requires enabling the `a11y-extras` feature flag.\n\n"
    "```example\n#pdf.table-summary(summary: \"Names in the first column, ages in the second.\",\n"
    "  table(columns: 2, [Name], [Age], [Ada], [36]))\n```",
    {}, table_summary_params, &table_functions_content_spec, &table_summary_call};
// The parameter list and the call must belong together here: header_cell_call reads exactly the
// level, scope and cell that header_cell_params describes.
const fnd::FuncTable header_cell_function{
    "header-cell", "Header Cell",
    "Explicitly defines a cell as a header cell.\n\n"
    "All cells of `table.header` are header cells that apply to the columns below them. Use this function for a "
    "header column whose cells apply to their rows (scope \"row\"), for a cell of the header that labels both its "
    "row and its column (scope \"both\"), and for a header cell in a row without other header cells.\n\n"
    "This interface is temporary: calling the function requires enabling the `a11y-extras` feature flag.\n\n"
    "```example\n#table(columns: 2, pdf.header-cell(scope: \"row\")[Name], [Ada])\n```",
    {}, header_cell_params, &table_functions_content_spec, &header_cell_call};
// Shares the cell's help text with the header function, but lists the cell as its sole parameter,
// so a level or scope given here is left over and rejected.
const fnd::FuncTable data_cell_function{
    "data-cell", "Data Cell",
    "Explicitly defines this cell as a data cell.\n\n"
    "Every cell is either a header cell or a data cell: the cells of `table.header` are header cells, all others "
    "data cells. This function marks a cell of a header that is not a header cell.\n\n"
    "This interface is temporary: calling the function requires enabling the `a11y-extras` feature flag.\n\n"
    "```example\n#table(columns: 2, table.header([Name], pdf.data-cell[note]), [Ada], [36])\n```",
    {}, data_cell_params, &table_functions_content_spec, &data_cell_call};

} // namespace tessary::pdf
