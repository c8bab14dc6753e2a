// image.hpp - Image: a loaded image (decoded raster pixels, an SVG drawing, or one page
// of a PDF file)
// with its alternative description and scaling hint, and ImageItem, the frame item that
// places one at a size.
//
// Images are made through make_image, which is memoized on the inputs: equal inputs give
// one shared record, and images hash and compare by those inputs.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/visualize/image/image_format.hpp"
#include "tessary/image/pdf_document.hpp"
#include "tessary/visualize/image/raster.hpp"
#include "tessary/image/svg.hpp"

#include "platform/memo/hash128.hpp"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tessary::visualize {

using ImagePayload = std::variant<DecodedRaster, ParsedSvg, PdfPageImage>;

class Image {
public:
    struct Record {
        ImagePayload kind;
        std::optional<foundations::Str> alt;
        foundations::Smart<ImageScaling> scaling;
        platform::memo::Hash128 hash;  // of the inputs
    };

    explicit Image(std::shared_ptr<const Record> record) : m_record(std::move(record)) {}

    [[nodiscard]] const ImagePayload& kind() const noexcept { return m_record->kind; }
    [[nodiscard]] const std::optional<foundations::Str>& alt() const noexcept { return m_record->alt; }
    [[nodiscard]] const foundations::Smart<ImageScaling>& scaling() const noexcept { return m_record->scaling; }
    [[nodiscard]] platform::memo::Hash128 hash() const noexcept { return m_record->hash; }

    // The raster format it was decoded with, or the vector format.
    [[nodiscard]] ImageDataFormat format() const;
    // Pixels for a raster image, SVG units for a drawing, points for a PDF page.
    [[nodiscard]] double width() const noexcept;
    [[nodiscard]] double height() const noexcept;

    friend bool operator==(const Image& a, const Image& b) noexcept { return a.hash() == b.hash(); }

private:
    std::shared_ptr<const Record> m_record;
};

// The image of a payload; memoized on the payload's inputs, the text and the hint.
[[nodiscard]] Image make_image(ImagePayload kind, std::optional<foundations::Str> alt,
                               foundations::Smart<ImageScaling> scaling);

// "Image(format: Vector(Pdf), width: 200, height: 100, alt: None, scaling: Auto)"
[[nodiscard]] std::string debug_image(const Image& image);

} // namespace tessary::visualize

namespace tessary::layout {

// An image drawn into the rectangle of `size` from the item's position.
struct ImageItem {
    visualize::Image image;
    Size size;
    syntax::Span span = syntax::Span::detached();
};

template <>
struct FrameItemPayload<ImageItem> {
    static constexpr FrameItemKind kind = FrameItemKind::Image;
    static void hash(platform::memo::SipHasher& hasher, const ImageItem& item);
    static void debug(std::string& out, const ImageItem& item);
};

} // namespace tessary::layout
