// png_encode.cpp - decoded pixels written as PNG by libpng, with the ICC profile.
#include "tessary/svg/image_data_url.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace tessary::svg {

namespace {

// Both user pointers of libpng, the one for output and the one for errors, point at the same sink
// in encode_png, so the callbacks can reach it without globals.
struct PngSink {
    std::vector<std::uint8_t> bytes;
    std::string error;
};

void png_sink_write(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // libpng hands over the file in many pieces, so each call appends.
    sink->bytes.insert(sink->bytes.end(), data, data + length);
}

// Needed although it does nothing: given a null flush function, libpng falls back to its default,
// which treats the output pointer as a FILE.
void png_sink_flush(png_structp) {}

// An error handler of libpng must not return. This one saves the message first, then jumps back to
// the setjmp in encode_png, which reads it from the sink.
void png_sink_error(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    sink->error = message != nullptr ? message : "unknown failure";
    png_longjmp(png, 1);
}

// Drops warnings, which libpng would otherwise print to stderr.
void png_sink_warning(png_structp, png_const_charp) {}

struct PngLayout {
    int color_type = PNG_COLOR_TYPE_RGBA;
    int bit_depth = 8;
};

// Gives no layout for the float formats, as PNG has no float samples; encode_png picks their
// 16-bit layout itself.
std::optional<PngLayout> png_layout_of(visualize::BufferLayout layout)
{
    using visualize::BufferLayout;
    switch (layout) {
    case BufferLayout::Luma8: return PngLayout{PNG_COLOR_TYPE_GRAY, 8};
    case BufferLayout::LumaA8: return PngLayout{PNG_COLOR_TYPE_GRAY_ALPHA, 8};
    case BufferLayout::Rgb8: return PngLayout{PNG_COLOR_TYPE_RGB, 8};
    case BufferLayout::Rgba8: return PngLayout{PNG_COLOR_TYPE_RGBA, 8};
    case BufferLayout::Luma16: return PngLayout{PNG_COLOR_TYPE_GRAY, 16};
    case BufferLayout::LumaA16: return PngLayout{PNG_COLOR_TYPE_GRAY_ALPHA, 16};
    case BufferLayout::Rgb16: return PngLayout{PNG_COLOR_TYPE_RGB, 16};
    case BufferLayout::Rgba16: return PngLayout{PNG_COLOR_TYPE_RGBA, 16};
    case BufferLayout::Rgb32F:
    case BufferLayout::Rgba32F: break;
    }
    return std::nullopt;
}

// Floating-point samples as 16-bit big-endian ones, clamped to 0..1.
std::vector<std::uint8_t> png_float_to_16(const visualize::PixelBuffer& pixels)
{
    std::vector<std::uint8_t> out;
    out.reserve(pixels.samples.size() / 2);
    // Each 4-byte float becomes 2 bytes; a trailing group of fewer than 4 bytes is left out.
    for (std::size_t i = 0; i + 4 <= pixels.samples.size(); i += 4) {
        float f = 0;
        std::memcpy(&f, pixels.samples.data() + i, sizeof f);
        // NaN is the one value unequal to itself. std::clamp would pass it through, and converting
        // it to an integer is undefined, so it becomes 0.
        const float clamped = f != f ? 0.0F : std::clamp(f, 0.0F, 1.0F);
        // Adding 0.5 rounds to nearest: 0.5 gives 32768, stored as 0x80 0x00, and 1.0 gives
        // 65535.5, which truncates to 65535.
        const auto v = static_cast<std::uint16_t>(clamped * 65535.0F + 0.5F);
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return out;
}

} // namespace

std::expected<std::vector<std::uint8_t>, std::string> encode_png(const visualize::PixelBuffer& pixels,
                                                               const std::optional<foundations::Bytes>& icc)
{
    const bool floats =
        pixels.layout == visualize::BufferLayout::Rgb32F || pixels.layout == visualize::BufferLayout::Rgba32F;
    // The float test must come first, because png_layout_of is dereferenced unchecked and returns
    // nothing for those two layouts.
    const PngLayout layout = floats ? PngLayout{pixels.layout == visualize::BufferLayout::Rgb32F ? PNG_COLOR_TYPE_RGB
                                                                                                 : PNG_COLOR_TYPE_RGBA,
                                                16}
                                    : *png_layout_of(pixels.layout);
    const std::vector<std::uint8_t> converted = floats ? png_float_to_16(pixels) : std::vector<std::uint8_t>{};
    const std::vector<std::uint8_t>& samples = floats ? converted : pixels.samples;
    const std::size_t channels = layout.color_type == PNG_COLOR_TYPE_GRAY         ? 1
                                 : layout.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                 : layout.color_type == PNG_COLOR_TYPE_RGB        ? 3
                                                                                  : 4;
    // An Rgb8 image 2 pixels wide has rows of 2 * 3 * 1 = 6 bytes; as Rgb32F it has 2 * 3 * 2 = 12
    // after conversion to 16 bits.
    const std::size_t row_bytes = static_cast<std::size_t>(pixels.width) * channels * (layout.bit_depth / 8);
    // Keeps the row pointers below inside the buffer. Surplus bytes are accepted and ignored.
    if (pixels.width == 0 || pixels.height == 0 || samples.size() < row_bytes * pixels.height)
        return std::unexpected(std::string("the pixels do not fill the image"));

    PngSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, &png_sink_error, &png_sink_warning);
    if (png == nullptr)
        return std::unexpected(std::string("cannot start the PNG encoder"));
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return std::unexpected(std::string("cannot start the PNG encoder"));
    }
    // Built before setjmp, so that a jump out of libpng does not skip the vector's destructor. The
    // pointers lead into the samples, which must not change until the rows are written.
    std::vector<png_const_bytep> rows(pixels.height);
    for (std::uint32_t y = 0; y < pixels.height; ++y)
        rows[y] = samples.data() + static_cast<std::size_t>(y) * row_bytes;
    // Returns 0 when first passed; a libpng error in the calls below comes back here with 1, and
    // both structs are freed before the saved message is returned.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return std::unexpected(sink.error);
    }
    png_set_write_fn(png, &sink, &png_sink_write, &png_sink_flush);
    png_set_IHDR(png, info, pixels.width, pixels.height, layout.bit_depth, layout.color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The profile has to be set before png_write_info, which writes the chunks that precede the
    // pixels. An empty profile counts as none.
    if (icc && !icc->view().empty())
        png_set_iCCP(png, info, "icc", PNG_COMPRESSION_TYPE_BASE, icc->view().data(),
                     static_cast<png_uint_32>(icc->view().size()));
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), pixels.height);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // A member of a local is not moved implicitly, so without std::move the whole file would be
    // copied.
    return std::move(sink.bytes);
}

} // namespace tessary::svg
