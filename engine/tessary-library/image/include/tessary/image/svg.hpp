// svg.hpp - SVG images: the checking pre-pass over the data, and ParsedSvg, the drawing
// rendered once into a one-page PDF that is placed like a PDF page.
//
// The pre-pass decompresses gzip data, checks UTF-8 and XML, counts elements, nesting
// and what `use` references expand to, and writes the document out again with every
// linked image inlined as a data URL, so that the renderer never reaches a file. Only
// the document's own content survives: no external entity is loaded, processing
// instructions and comments are dropped, and data URLs that are not raster images go.
#pragma once

#include "tessary/foundations/values/bytes.hpp"
#include "tessary/loading/data_error.hpp"
#include "tessary/visualize/image/image_format.hpp"
#include "tessary/image/pdf_document.hpp"

#include "platform/memo/hash128.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::visualize {

// The pre-pass's limits: far beyond hand-made or exported drawings.
inline constexpr std::uint64_t svg_max_bytes = 128ULL * 1024 * 1024;  // decompressed, and written out
inline constexpr std::uint64_t svg_max_elements = 1'000'000;          // also after `use` expansion
inline constexpr std::uint32_t svg_max_depth = 1024;

// The bytes of a linked image and the raster format they are read as.
struct SvgLinkedImage {
    foundations::Bytes data;
    EncodedRasterFormat format;
};

// Finds the image an `<image>` element links to (its reference as written, not a data
// URL), or says why not.
using SvgLinkResolver = std::function<std::expected<SvgLinkedImage, std::string>(std::string_view href)>;

struct PreparedSvg {
    std::string text;  // the document written out again
    bool has_filters = false;
};

// The checked document, or the load error ("failed to parse SVG (...)" or "failed to load
// linked image ... in SVG (...)"), placed in the data where an XML fault is.
[[nodiscard]] std::expected<PreparedSvg, loading::DataError> prepare_svg(std::span<const std::uint8_t> data,
                                                                        const SvgLinkResolver& resolve);

// A drawing ready to be placed: its size in SVG units (96 a inch), and its page.
class ParsedSvg {
public:
    ParsedSvg(PdfPageImage page, double width, double height, platform::memo::Hash128 font_hash)
        : m_page(std::move(page)), m_width(width), m_height(height), m_font_hash(font_hash)
    {
    }

    [[nodiscard]] const PdfPageImage& page() const noexcept { return m_page; }
    [[nodiscard]] double width() const noexcept { return m_width; }
    [[nodiscard]] double height() const noexcept { return m_height; }
    // A hash of the font files and the families the text was set with.
    [[nodiscard]] platform::memo::Hash128 font_hash() const noexcept { return m_font_hash; }
    // The SVG bytes the drawing was read from, as they were given (empty until set).
    [[nodiscard]] const foundations::Bytes& source() const noexcept { return m_source; }
    void set_source(foundations::Bytes source) { m_source = std::move(source); }

private:
    PdfPageImage m_page;
    double m_width;
    double m_height;
    platform::memo::Hash128 m_font_hash;
    foundations::Bytes m_source;
};

// The fonts SVG text may use: font files (none: the system's fonts), and the document's
// families, which stand in for generic and missing families.
struct SvgFonts {
    std::vector<std::string> files;
    std::vector<std::string> families;
};

// Renders a prepared document once per distinct text and fonts (memoized).
[[nodiscard]] std::expected<ParsedSvg, loading::DataError> render_prepared_svg(const PreparedSvg& prepared,
                                                                              const SvgFonts& fonts);

} // namespace tessary::visualize
