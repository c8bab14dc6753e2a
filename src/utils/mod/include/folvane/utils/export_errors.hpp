// export_errors.hpp - the texts with which a failed export or import step fails.
//
// Each text is a fixed prefix naming the step ("RTF export failed: ") followed directly
// by the display text of the cause, with nothing added after it. A cause is a converter
// text (taken as it is), an operating-system error ("No such file or directory (os error
// 2)"), or an error value of a lower layer that describes itself with text() or
// message(). On success the value passes through and no text is made.
#pragma once

#include <concepts>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

namespace folvane::utils {

enum class ExportStep {
    // one document
    DocumentPdf,        // "PDF export failed: "
    DocumentRtf,        // "RTF export failed: "
    DocumentRtfWrite,   // "Failed to write RTF output file: "
    DocumentDocxParse,  // "Failed to parse TipTap AST for DOCX export: "
    DocumentDocxCreate, // "Failed to create DOCX output file: "
    DocumentDocxZip,    // "Failed to write DOCX ZIP archive: "
    // the whole book
    ExportsDir,     // "Cannot create exports dir: "
    BookPdf,        // "Full-book PDF export failed: ", and a line on standard error
    BookEpub,       // "Full-book EPUB export failed: "
    BookDocx,       // "Full-book DOCX export failed: "
    BookDocxCreate, // "Cannot create DOCX file: "
    BookDocxPack,   // "DOCX pack failed: "
};

[[nodiscard]] std::string_view export_error_prefix(ExportStep step);

// The prefix of a text import file that could not be read whole as UTF-8 text.
inline constexpr std::string_view read_file_error_prefix = "Failed to read file: ";

// Display texts of the causes.
[[nodiscard]] inline std::string cause_text(std::string text) { return text; }
[[nodiscard]] std::string cause_text(const std::error_code& error);

template <class E>
    requires requires(const E& e) {
        { e.text() } -> std::convertible_to<std::string>;
    }
[[nodiscard]] std::string cause_text(const E& error)
{
    return error.text();
}

template <class E>
    requires(!requires(const E& e) { e.text(); }) && requires(const E& e) {
        { e.message() } -> std::convertible_to<std::string>;
    }
[[nodiscard]] std::string cause_text(const E& error)
{
    return error.message();
}

namespace export_errors_detail {

// The failure text of a step; for the full-book PDF step it also writes
// ">>> FULL BOOK PDF ERROR: <cause>" and a line break to standard error.
[[nodiscard]] std::string export_failure(ExportStep step, std::string_view cause);

template <class T, class E>
[[nodiscard]] std::expected<T, std::string> passed(std::expected<T, E>&& result)
{
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*result);
}

} // namespace export_errors_detail

template <class T, class E>
[[nodiscard]] std::expected<T, std::string> map_export_error(ExportStep step, std::expected<T, E> result)
{
    if (result)
        return export_errors_detail::passed(std::move(result));
    return std::unexpected(export_errors_detail::export_failure(step, cause_text(result.error())));
}

template <class T, class E>
[[nodiscard]] std::expected<T, std::string> map_read_file_error(std::expected<T, E> result)
{
    if (result)
        return export_errors_detail::passed(std::move(result));
    return std::unexpected(std::string(read_file_error_prefix) + cause_text(result.error()));
}

} // namespace folvane::utils
