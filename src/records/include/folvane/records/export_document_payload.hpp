// export_document_payload.hpp - the single argument of the one-document export.
//
// It carries the open section in the forms the editor can produce (which of them a
// format needs is the export command's check), the titles, the target and the book.
// Keys are snake_case; an object is read by key, an array by position (every position
// present, an optional one may hold null).
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace folvane::records {

struct ExportContent {
    std::optional<std::string> html;
    std::optional<std::string> md;
    std::optional<nlohmann::ordered_json> json; // the editor's document tree, untyped; only null is absent

    friend bool operator==(const ExportContent&, const ExportContent&) = default;
};

struct ExportDocumentPayload {
    std::string format; // "pdf", "epub", "docx", "rtf", "md" or "html"
    std::string book_title;
    std::string section_title;
    ExportContent content;
    std::optional<std::string> output_path;
    std::optional<std::string> book_id;

    friend bool operator==(const ExportDocumentPayload&, const ExportDocumentPayload&) = default;
};

template <>
struct RecordFields<ExportContent> {
    static constexpr std::string_view name = "ExportContent";
    static constexpr auto fields = std::make_tuple(field("html", &ExportContent::html),
                                                   field("md", &ExportContent::md),
                                                   field("json", &ExportContent::json));
};

template <>
struct RecordFields<ExportDocumentPayload> {
    using P = ExportDocumentPayload;
    static constexpr std::string_view name = "ExportDocumentPayload";
    static constexpr auto fields = std::make_tuple(
        field("format", &P::format), field("book_title", &P::book_title), field("section_title", &P::section_title),
        field("content", &P::content), field("output_path", &P::output_path), field("book_id", &P::book_id));
};

[[nodiscard]] std::expected<ExportDocumentPayload, std::string>
export_document_payload_from_json(const nlohmann::ordered_json& json);

} // namespace folvane::records
