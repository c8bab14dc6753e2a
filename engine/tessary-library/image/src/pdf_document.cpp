// pdf_document.cpp - opening a PDF from memory with the PDF reader, and the display size
// of its pages.
//
// The reader parses lazily and throws on what it cannot read. Everything it needs later
// (the page count, each page's size, whether optional content is declared) is read once
// while the file is opened, inside one try block, so that a fault anywhere in the page
// tree refuses the file as unreadable instead of surfacing while a page is placed.
#include "tessary/image/pdf_document.hpp"

#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include "platform/pdf/page_tree.hpp"
#include "platform/pdf/reader_headers.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace tessary::visualize {

struct LoadedPdf::Record {
    foundations::Bytes data;
    platform::memo::Hash128 hash;
    std::unique_ptr<QPDF> document;
    std::vector<PdfPageSize> pages;
    bool optional_content = false;
    mutable std::mutex lock;
};

const foundations::Bytes& LoadedPdf::data() const noexcept { return m_record->data; }
std::uint64_t LoadedPdf::page_count() const noexcept { return m_record->pages.size(); }
bool LoadedPdf::has_optional_content() const noexcept { return m_record->optional_content; }
PdfPageSize LoadedPdf::page_size(std::uint64_t index) const noexcept { return m_record->pages[index]; }
platform::memo::Hash128 LoadedPdf::hash() const noexcept { return m_record->hash; }
std::mutex& LoadedPdf::lock() const noexcept { return m_record->lock; }
QPDF& LoadedPdf::document() const noexcept { return *m_record->document; }

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The four numbers of a rectangle entry; NaN bounds for a missing or malformed one.
PdfBox box_of(QPDFObjectHandle box)
{
    if (!box.isArray() || box.getArrayNItems() != 4)
        return {nan, nan, nan, nan};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = box.getArrayItem(i);
        v[i] = item.isNumber() ? item.getNumericValue() : nan;
    }
    return {v[0], v[1], v[2], v[3]};
}

std::int64_t rotation_of(QPDFObjectHandle rotate)
{
    if (!rotate.isInteger())
        return 0;
    return rotate.getIntValue();
}

platform::memo::Hash128 hash_bytes(const foundations::Bytes& data)
{
    platform::memo::SipHasher h;
    h.write_u64(data.size());
    h.write(data.view());
    return h.finish128();
}

} // namespace

PdfPageSize pdf_page_display_size(PdfBox media, PdfBox crop, std::int64_t rotation) noexcept
{
    // A bound that is not a number is taken from the other box; a pair of such bounds
    // leaves NaN, which makes the page degenerate below.
    const auto pick = [](double own, double other) { return std::isnan(own) ? other : own; };
    const double mx0 = std::min(pick(media.x0, crop.x0), pick(media.x1, crop.x1));
    const double mx1 = std::max(pick(media.x0, crop.x0), pick(media.x1, crop.x1));
    const double my0 = std::min(pick(media.y0, crop.y0), pick(media.y1, crop.y1));
    const double my1 = std::max(pick(media.y0, crop.y0), pick(media.y1, crop.y1));
    const double cx0 = std::min(pick(crop.x0, media.x0), pick(crop.x1, media.x1));
    const double cx1 = std::max(pick(crop.x0, media.x0), pick(crop.x1, media.x1));
    const double cy0 = std::min(pick(crop.y0, media.y0), pick(crop.y1, media.y1));
    const double cy1 = std::max(pick(crop.y0, media.y0), pick(crop.y1, media.y1));
    const double width = std::max(std::min(mx1, cx1) - std::max(mx0, cx0), 0.0);
    const double height = std::max(std::min(my1, cy1) - std::max(my0, cy0), 0.0);

    // A4, for a page without a usable visible area: an empty overlap, a bound that is not
    // finite, or a side a 32-bit float cannot hold.
    constexpr double tiny = 1.0 / 4096.0;
    constexpr double largest = std::numeric_limits<float>::max();
    const auto usable = [&](double side) {
        return std::isfinite(side) && side <= largest && std::fabs(static_cast<float>(side)) > tiny;
    };
    PdfPageSize size{595.2756F, 841.8898F};
    if (usable(width) && usable(height))
        size = PdfPageSize{static_cast<float>(std::max(width, 1.0)), static_cast<float>(std::max(height, 1.0))};

    const std::int64_t turn = ((rotation % 360) + 360) % 360;
    if (turn == 90 || turn == 270)
        std::swap(size.width, size.height);
    return size;
}

std::expected<LoadedPdf, PdfLoadFailure> open_pdf_document(foundations::Bytes data)
{
    auto record = std::make_shared<LoadedPdf::Record>();
    record->data = data;
    record->hash = hash_bytes(data);
    try {
        record->document = std::make_unique<QPDF>();
        QPDF& pdf = *record->document;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(false);
        // The bytes stay alive in the record for as long as the document does.
        pdf.processMemoryFile("image.pdf", reinterpret_cast<const char*>(record->data.view().data()),
                              record->data.size(), nullptr);
        if (pdf.isEncrypted())
            return std::unexpected(PdfLoadFailure::Encrypted);
        for (const QPDFObjectHandle& page : pdf.getAllPages()) {
            const PdfBox media = box_of(platform::pdf::inherited_page_entry(page, "/MediaBox"));
            QPDFObjectHandle crop_entry = platform::pdf::inherited_page_entry(page, "/CropBox");
            const PdfBox crop = crop_entry.isNull() ? media : box_of(crop_entry);
            record->pages.push_back(
                pdf_page_display_size(media, crop, rotation_of(platform::pdf::inherited_page_entry(page, "/Rotate"))));
        }
        QPDFObjectHandle root = pdf.getRoot();
        record->optional_content = root.isDictionary() && root.hasKey("/OCProperties");
    } catch (const QPDFExc& failure) {
        if (failure.getErrorCode() == qpdf_e_password)
            return std::unexpected(PdfLoadFailure::Encrypted);
        return std::unexpected(PdfLoadFailure::Unreadable);
    } catch (const std::exception&) {
        return std::unexpected(PdfLoadFailure::Unreadable);
    }
    return LoadedPdf(std::move(record));
}

std::expected<LoadedPdf, PdfLoadFailure> load_pdf_document(foundations::Bytes data)
{
    using Result = std::expected<LoadedPdf, PdfLoadFailure>;
    // Kept until the process ends and never destroyed: the reader's own statics are
    // gone by the time ours would be, and a document closed after them crashes.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result>();
    return cache.call(hash_bytes(data), [&]() -> Result {
        const auto timing = utils::timing_scope_if_enabled("load pdf document", std::nullopt);
        return open_pdf_document(data);
    });
}

std::optional<PdfPageImage> pdf_page_image(const LoadedPdf& document, std::uint64_t index)
{
    if (index >= document.page_count())
        return std::nullopt;
    return PdfPageImage(document, index, document.page_size(index));
}

} // namespace tessary::visualize
