// export_errors.cpp - the prefix of each failed export and import step, and the failure
// text made from it and its cause.
#include "folvane/utils/export_errors.hpp"

#include "folvane/lib/os_error.hpp"

#include <cstdio>

namespace folvane::utils {

std::string_view export_error_prefix(ExportStep step)
{
    switch (step) {
    case ExportStep::DocumentPdf:
        return "PDF export failed: ";
    case ExportStep::DocumentRtf:
        return "RTF export failed: ";
    case ExportStep::DocumentRtfWrite:
        return "Failed to write RTF output file: ";
    case ExportStep::DocumentDocxParse:
        return "Failed to parse TipTap AST for DOCX export: ";
    case ExportStep::DocumentDocxCreate:
        return "Failed to create DOCX output file: ";
    case ExportStep::DocumentDocxZip:
        return "Failed to write DOCX ZIP archive: ";
    case ExportStep::ExportsDir:
        return "Cannot create exports dir: ";
    case ExportStep::BookPdf:
        return "Full-book PDF export failed: ";
    case ExportStep::BookEpub:
        return "Full-book EPUB export failed: ";
    case ExportStep::BookDocx:
        return "Full-book DOCX export failed: ";
    case ExportStep::BookDocxCreate:
        return "Cannot create DOCX file: ";
    case ExportStep::BookDocxPack:
        return "DOCX pack failed: ";
    }
    return {};
}

std::string cause_text(const std::error_code& error) { return lib::os_error_text(error); }

namespace export_errors_detail {

std::string export_failure(ExportStep step, std::string_view cause)
{
    if (step == ExportStep::BookPdf) {
        // The console line lets a user who runs the program from a terminal see the
        // engine's cause even when the front-end shortens the message.
        std::fprintf(stderr, ">>> FULL BOOK PDF ERROR: %.*s\n", static_cast<int>(cause.size()), cause.data());
        std::fflush(stderr);
    }
    std::string text(export_error_prefix(step));
    text += cause;
    return text;
}

} // namespace export_errors_detail

} // namespace folvane::utils
