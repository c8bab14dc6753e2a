// pdf_job.hpp - a book's PDF typeset as one job on the blocking pool.
#pragma once

#include <expected>
#include <functional>
#include <string>

namespace platform::runtime {
class Runtime;
}

namespace folvane::commands::export_presets {

using PdfRender = std::move_only_function<std::expected<void, std::string>()>;

// Runs `render` on the runtime's blocking pool and waits for it. The renderer's failure
// comes back as "PDF export failed: " + its text; a job that threw, or that the runtime
// dropped without running it (it is shutting down), as "PDF task panicked: " + what
// happened.
[[nodiscard]] std::expected<void, std::string> run_pdf_job(platform::runtime::Runtime& runtime, PdfRender render);

} // namespace folvane::commands::export_presets
