// export.hpp - export_pdf: the one way from a laid-out document to the bytes of a PDF.
//
// The export runs on the caller's thread and changes neither the document nor the
// options. It gives the whole file or, when any step fails, only diagnostics (severity
// error); the caller writes the bytes.
#pragma once

#include "tessary/layout/pages/laid_out_document.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/pdf_export/options.hpp"

#include <cstdint>
#include <vector>

namespace tessary::pdf_export {

[[nodiscard]] diag::SourceResult<std::vector<std::uint8_t>> export_pdf(const layout::pages::LaidOutDocument& document,
                                                                      const PdfExportOptions& options);

// The steps of the export in their order; export_pdf wraps it in the "pdf" timing scope.
[[nodiscard]] diag::SourceResult<std::vector<std::uint8_t>> convert_document(const layout::pages::LaidOutDocument& document,
                                                                            const PdfExportOptions& options);

} // namespace tessary::pdf_export
