// options.hpp - PdfExportOptions: which pages, which identifier and time, which PDF
// version and standard, and whether the output is tagged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::pdf_export {

// A range of page numbers, 1-based, both ends included; a missing end is open.
struct PageInterval {
    std::optional<std::uint64_t> first;
    std::optional<std::uint64_t> last;
    friend bool operator==(const PageInterval&, const PageInterval&) = default;
};

enum class PdfOutputVersion : std::uint8_t { Pdf14, Pdf15, Pdf16, Pdf17, Pdf20 };

// "PDF 1.4" ... "PDF 2.0".
[[nodiscard]] std::string_view pdf_version_name(PdfOutputVersion version) noexcept;

enum class PdfValidator : std::uint8_t {
    None,
    PdfA1a,
    PdfA1b,
    PdfA2a,
    PdfA2b,
    PdfA2u,
    PdfA3a,
    PdfA3b,
    PdfA3u,
    PdfUa1,
    PdfA4,
    PdfA4f,
    PdfA4e,
};

// "None", "PDF/A-1a", ... "PDF/UA-1", ... "PDF/A-4e".
[[nodiscard]] std::string_view pdf_validator_name(PdfValidator validator) noexcept;

// An offset from UTC in hours and minutes; {0, 0} is UTC itself.
struct UtcOffset {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    friend bool operator==(const UtcOffset&, const UtcOffset&) = default;
};

// A time with its offset from UTC (none: local time), as the metadata writes it.
struct OffsetDateTime {
    std::int32_t year = 1970;
    std::uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::optional<UtcOffset> offset = UtcOffset{};
    friend bool operator==(const OffsetDateTime&, const OffsetDateTime&) = default;
};

struct PdfExportOptions {
    std::optional<std::vector<PageInterval>> page_selection;  // none: every page
    std::optional<std::string> identifier;
    std::optional<OffsetDateTime> creation_time;
    PdfOutputVersion version = PdfOutputVersion::Pdf17;
    PdfValidator validator = PdfValidator::None;
    bool tagged_output = true;
    // Whether the pages' drawings are kept for an export after this one in the process,
    // which then replays the pages laid out as before (page_reuse.hpp). Without, each page's
    // drawing is freed as soon as its content is deflated, a window of pages at a time, so
    // that the export's peak holds none of them; the bytes are the same.
    bool keep_page_drawings = true;
};

[[nodiscard]] PdfExportOptions pdf_options_default();

// Whether the page with the 0-based index is exported.
[[nodiscard]] bool page_selected(const PdfExportOptions& options, std::size_t page_index) noexcept;

} // namespace tessary::pdf_export
