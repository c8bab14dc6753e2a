// embed_error.hpp - EmbedError: why an embedded engine could not be built or compiled,
// and the text the application shows for it.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/diag/file_error.hpp"
#include "tessary/diag/hinted_string.hpp"
#include "tessary/syntax/file_id.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary::as_lib {

struct EmbedError {
    // The variants, in the order of their texts' table.
    enum class Kind : std::uint8_t { Source, File, SourceFileMissing, Hinted, Unspecified };

    Kind kind = Kind::Unspecified;
    diag::Diagnostics diagnostics;            // Source
    diag::FileError file;                     // File
    std::optional<syntax::FileId> missing;    // SourceFileMissing
    std::optional<diag::HintedString> hinted; // Hinted
    std::string text;                         // Unspecified

    [[nodiscard]] static EmbedError source(diag::Diagnostics list);
    [[nodiscard]] static EmbedError file_error(diag::FileError error);
    [[nodiscard]] static EmbedError source_file_missing(syntax::FileId id);
    [[nodiscard]] static EmbedError hinted_string(diag::HintedString hinted);
    [[nodiscard]] static EmbedError unspecified(std::string text);
};

// "Tessary source error: [SourceDiagnostic { ... }]", "Tessary file error: ...",
// "Source file does not exist in collection: ...", "Tessary hinted String: ...",
// "Unspecified: ...!".
[[nodiscard]] std::string embed_error_text(const EmbedError& error);

// The debug notation of a diagnostic list: "[SourceDiagnostic { severity: Error, span:
// Span(1), message: \"...\", trace: [], hints: [] }, ...]".
[[nodiscard]] std::string diagnostics_debug(const diag::Diagnostics& list);

// The debug notation of a hinted string: "HintedString([\"message\", \"hint\"])".
[[nodiscard]] std::string hinted_string_debug(const diag::HintedString& hinted);

} // namespace tessary::as_lib
