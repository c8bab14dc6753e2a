// validation.hpp - the writer's violations of a PDF standard as the export's diagnostics.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/pdf_export/context.hpp"
#include "tessary/pdf_export/options.hpp"

#include "platform/pdf/validation.hpp"

#include <optional>
#include <vector>

namespace tessary::pdf_export {

// One diagnostic per error, in the writer's order, each with its message, hints and the
// span of its location (detached when it has none).
[[nodiscard]] diag::Diagnostics convert_validation_errors(const std::vector<platform::pdf::ValidationError>& errors,
                                                          const ConversionContext& context, PdfValidator validator);

// The writer's standard for a validator; none for None.
[[nodiscard]] std::optional<platform::pdf::Standard> writer_standard(PdfValidator validator) noexcept;

} // namespace tessary::pdf_export
