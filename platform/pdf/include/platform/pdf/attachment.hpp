// attachment.hpp - files embedded in the document, with their media types, descriptions,
// relationships to the document and modification dates.
#pragma once

#include "platform/pdf/metadata.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::pdf {

// A media type as PDF files carry it: "type/subtype", each part non-empty and made of
// ASCII letters, digits, "+", "-" and ".".
class MimeType {
public:
    [[nodiscard]] static std::optional<MimeType> parse(std::string_view text);
    [[nodiscard]] const std::string& text() const noexcept { return m_text; }
    friend bool operator==(const MimeType&, const MimeType&) = default;

private:
    explicit MimeType(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

enum class Relationship : std::uint8_t { Source, Data, Alternative, Supplement, Unspecified };

// Bytes the writer keeps a reference to instead of a copy.
struct SharedBytes {
    std::span<const std::uint8_t> bytes;
    std::shared_ptr<const void> owner;
};

struct Attachment {
    // The name under which the document lists the file, as the author wrote it; readers
    // save the file under its last path component only.
    std::string name;
    std::optional<MimeType> mime_type;
    std::optional<std::string> description;
    Relationship relationship = Relationship::Unspecified;
    SharedBytes data;
    bool store_uncompressed = false;  // else the writer compresses it
    std::uint64_t location = 0;       // the source of the attachment, for validation errors; 0: none
    std::optional<Date> modification_date;
};

// The file name a reader may save an attachment under: the last component of the path,
// without folders, drive letters, "." or ".." and control characters; "attachment" when
// nothing is left.
[[nodiscard]] std::string attachment_file_name(std::string_view path);

} // namespace platform::pdf
