// pdf_document.hpp - LoadedPdf: a PDF file opened from memory so that its pages can be
// shown as images, and PdfPageImage: one page of it with its display size in points.
//
// The reader runs without recovery: a file it cannot read as written is refused, not
// repaired. Every encrypted file is refused as encrypted, also one that opens without a
// password. The reader's document is not safe for concurrent reads, so every use of it
// goes through with_document, which holds the document's lock.
#pragma once

#include "tessary/foundations/values/bytes.hpp"

#include "platform/memo/hash128.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QPDF;

namespace tessary::visualize {

enum class PdfLoadFailure : std::uint8_t {
    Encrypted,   // encrypted or password-protected
    Unreadable,  // anything else: malformed, truncated, not a PDF
};

// A page's visible size in points, turned for a quarter-turn rotation.
struct PdfPageSize {
    float width = 0;
    float height = 0;
    friend bool operator==(PdfPageSize, PdfPageSize) = default;
};

class LoadedPdf {
public:
    struct Record;

    explicit LoadedPdf(std::shared_ptr<const Record> record) : m_record(std::move(record)) {}

    [[nodiscard]] const foundations::Bytes& data() const noexcept;
    [[nodiscard]] std::uint64_t page_count() const noexcept;
    // Whether the document declares optional content groups.
    [[nodiscard]] bool has_optional_content() const noexcept;
    // The display size of the page with this zero-based index (below page_count()).
    [[nodiscard]] PdfPageSize page_size(std::uint64_t index) const noexcept;
    // A hash of the file's bytes.
    [[nodiscard]] platform::memo::Hash128 hash() const noexcept;
    [[nodiscard]] bool same_document(const LoadedPdf& other) const noexcept { return m_record == other.m_record; }

    // Runs `use(QPDF&)` while holding the document's lock.
    template <typename Use>
    decltype(auto) with_document(Use&& use) const
    {
        std::lock_guard<std::mutex> held(lock());
        return std::forward<Use>(use)(document());
    }

private:
    [[nodiscard]] std::mutex& lock() const noexcept;
    [[nodiscard]] QPDF& document() const noexcept;

    std::shared_ptr<const Record> m_record;
};

// Opens the document; memoized on the bytes while cached.
[[nodiscard]] std::expected<LoadedPdf, PdfLoadFailure> load_pdf_document(foundations::Bytes data);
// The same, not memoized: for the fuzz target and benchmarks.
[[nodiscard]] std::expected<LoadedPdf, PdfLoadFailure> open_pdf_document(foundations::Bytes data);

// One page of a document, as an image.
class PdfPageImage {
public:
    PdfPageImage(LoadedPdf document, std::uint64_t page, PdfPageSize size)
        : m_document(std::move(document)), m_page(page), m_size(size)
    {
    }

    [[nodiscard]] const LoadedPdf& document() const noexcept { return m_document; }
    [[nodiscard]] std::uint64_t page() const noexcept { return m_page; }
    [[nodiscard]] float width() const noexcept { return m_size.width; }
    [[nodiscard]] float height() const noexcept { return m_size.height; }

private:
    LoadedPdf m_document;
    std::uint64_t m_page;
    PdfPageSize m_size;
};

// The page of zero-based `index`, none when the document has no such page.
[[nodiscard]] std::optional<PdfPageImage> pdf_page_image(const LoadedPdf& document, std::uint64_t index);

// A rectangle as the file writes it: two corners, in any order.
struct PdfBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// The display size of a page: the overlap of its media and crop boxes, at least 1 point
// a side; A4 for a page whose overlap is empty or whose bounds are not usable numbers;
// width and height exchanged when the rotation (in degrees, any multiple of 360 added)
// is a quarter turn.
[[nodiscard]] PdfPageSize pdf_page_display_size(PdfBox media, PdfBox crop, std::int64_t rotation) noexcept;

} // namespace tessary::visualize
