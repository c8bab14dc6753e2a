// table_functions.hpp - pdf.table-summary, pdf.header-cell and pdf.data-cell: what a
// tagged PDF needs to know of complex tables, recorded in the table's and cells' fields.
//
// The pdf module binds them only with the feature bit feature_pdf_tables of the library;
// the program builds its library without it.
#pragma once

namespace tessary::foundations {
struct FuncTable;
}

namespace tessary::pdf {

extern const foundations::FuncTable table_summary_function;
extern const foundations::FuncTable header_cell_function;
extern const foundations::FuncTable data_cell_function;

} // namespace tessary::pdf
