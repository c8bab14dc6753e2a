// raster_fixtures.cpp - the fixtures' encoders over libpng, libjpeg, giflib and libwebp.
#include "raster_fixtures.hpp"

#include <gif_lib.h>
#include <lcms2.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tessary::visualize::testing {

namespace {

// Writes the highest byte first: 0x01020304 becomes 1, 2, 3, 4. The shift has to be signed,
// because the loop ends when it drops below zero.
void put_be32(ByteVec& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_be16(ByteVec& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// One PNG chunk with its length and CRC.
void put_chunk(ByteVec& out, const char* type, const ByteVec& body)
{
    // The length counts the body alone, without the type or the CRC.
    put_be32(out, static_cast<std::uint32_t>(body.size()));
    // Type and body are joined first because the CRC covers both, but not the length in front of
    // them.
    ByteVec typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_be32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// libpng calls this for each piece of output; the pointer is the one handed to png_set_write_fn.
extern "C" void png_write_out(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<ByteVec*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// There is nothing to flush in a vector. It is still passed, because libpng replaces a null flush
// function with one that takes the pointer for a FILE.
extern "C" void png_flush_out(png_structp) {}

// The chunks of `png` with `extra` inserted before the chunk of type `before`.
ByteVec insert_chunk(const ByteVec& png, const char* before, const char* type, const ByteVec& body)
{
    // The eight signature bytes are not a chunk and are copied as they are.
    ByteVec out(png.begin(), png.begin() + 8);
    std::size_t at = 8;
    bool done = false;
    // Twelve bytes are the smallest chunk: length, type and CRC of four each, around an empty
    // body.
    while (at + 12 <= png.size()) {
        // Bytes are widened to 32 unsigned bits before shifting, since they would otherwise be
        // promoted to a signed int.
        const std::uint32_t length = (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                                     (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        // Image data may be split over several IDAT chunks; the flag keeps the new chunk from
        // being added before each of them.
        if (!done && std::memcmp(png.data() + at + 4, before, 4) == 0) {
            put_chunk(out, type, body);
            done = true;
        }
        out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at),
                   png.begin() + static_cast<std::ptrdiff_t>(at + 12 + length));
        // For an IHDR with its 13-byte body this moves from 8 to 33.
        at += 12 + length;
    }
    return out;
}

} // namespace

// libpng writes the header, profile and pixels; the other chunks are spliced into the finished
// bytes, so their bodies reach the decoder exactly as the test gave them.
ByteVec make_png(const PngOptions& o)
{
    ByteVec out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it must be set before the first
    // call that writes.
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("libpng could not write the fixture");
    png_set_write_fn(png, &out, &png_write_out, &png_flush_out);
    // Indexed by the channel count, which must be 1 to 4; slot 0 only fills the gap.
    static constexpr int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                    PNG_COLOR_TYPE_RGBA};
    png_set_IHDR(png, info, o.width, o.height, o.bit_depth, types[o.channels], PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The profile has to be set before png_write_info, which writes it ahead of the image data.
    if (o.icc)
        png_set_iCCP(png, info, "fixture", 0, o.icc->data(), static_cast<png_uint_32>(o.icc->size()));
    png_write_info(png, info);
    const std::size_t sample = o.bit_depth == 16 ? 2 : 1;
    ByteVec row(o.width * o.channels * sample);
    for (std::uint32_t y = 0; y < o.height; ++y) {
        for (std::uint32_t x = 0; x < o.width; ++x) {
            for (int c = 0; c < o.channels; ++c) {
                // The mask wraps large sums: x = 6, y = 3, channel 0 gives 240 + 21 = 261, stored
                // as 5.
                const unsigned v = (x * 40 + y * 7 + c) & 0xFF;
                const std::size_t at = (x * o.channels + c) * sample;
                if (sample == 2) {
                    // Multiplying by 257 repeats the byte in both halves: 48 becomes 12336, or
                    // 0x3030.
                    const unsigned wide = v * 257;
                    row[at] = static_cast<std::uint8_t>(wide >> 8);
                    row[at + 1] = static_cast<std::uint8_t>(wide);
                } else {
                    row[at] = static_cast<std::uint8_t>(v);
                }
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Each insertion lands directly before the first IDAT, so with both set the pHYs chunk
    // precedes the eXIf chunk.
    if (o.phys)
        out = insert_chunk(out, "IDAT", "pHYs", *o.phys);
    if (o.exif)
        out = insert_chunk(out, "IDAT", "eXIf", *o.exif);
    if (o.phys_after)
        out = insert_chunk(out, "IEND", "pHYs", *o.phys_after);
    return out;
}

ByteVec make_srgb_profile()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    // The first call, without a buffer, only reports the size needed; the second fills the vector.
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    ByteVec out(size);
    cmsSaveProfileToMem(profile, out.data(), &size);
    cmsCloseProfile(profile);
    return out;
}

ByteVec png_header_only(std::uint32_t width, std::uint32_t height)
{
    ByteVec out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ByteVec ihdr;
    put_be32(ihdr, width);
    put_be32(ihdr, height);
    // With the two sizes the body is 13 bytes and the whole chunk 25, which a raster test relies
    // on when it cuts the file behind the header.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
    put_chunk(out, "IHDR", ihdr);
    // The header of the image data, whose body is never reached.
    put_chunk(out, "IDAT", {0x78, 0x9C});
    put_chunk(out, "IEND", {});
    return out;
}

ByteVec make_tiff_block(const ExifFields& f)
{
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t value;  // the value, or the offset of the rational
    };
    std::vector<Entry> entries;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rationals;
    // The number of entries must be known first, because it fixes where the rationals begin: at 26
    // with one entry, at 50 with three.
    const std::uint32_t count = (f.orientation ? 1 : 0) + (f.x_resolution ? 1 : 0) + (f.y_resolution ? 1 : 0);
    // Header 8, count 2, entries 12 each, next-IFD offset 4, then the rationals.
    std::uint32_t data_at = 8 + 2 + count * 12 + 4;
    // A SHORT sits in the first two bytes of the four-byte value field, hence the shift:
    // orientation 6 is written as 0, 6, 0, 0. It comes first because TIFF wants entries in
    // ascending tag order.
    if (f.orientation)
        entries.push_back({0x0112, 3, std::uint32_t{*f.orientation} << 16});
    for (const auto& [tag, value] : {std::pair{0x011A, f.x_resolution}, std::pair{0x011B, f.y_resolution}}) {
        if (!value)
            continue;
        // A rational is too big for the value field, so the entry holds its offset. The pairs are
        // written later in this same order, eight bytes each, which keeps the offsets right.
        entries.push_back({static_cast<std::uint16_t>(tag), 5, data_at});
        rationals.push_back(*value);
        data_at += 8;
    }
    ByteVec out = {'M', 'M', 0, 42};
    // The offset of the IFD, which follows the eight-byte header directly.
    put_be32(out, 8);
    put_be16(out, static_cast<std::uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        put_be16(out, e.tag);
        put_be16(out, e.type);
        put_be32(out, 1);
        put_be32(out, e.value);
    }
    // No further IFD follows.
    put_be32(out, 0);
    for (const auto& [num, den] : rationals) {
        put_be32(out, num);
        put_be32(out, den);
    }
    return out;
}

ByteVec make_jpeg(const JpegOptions& o)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager must be in place before the compressor is created. Its standard handler
    // ends the process on a fatal error instead of returning.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and leaves it to the caller to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = o.width;
    cinfo.image_height = o.height;
    cinfo.input_components = 3;
    // Must be set before jpeg_set_defaults, which picks its settings from the input colour space.
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (o.progressive)
        jpeg_simple_progression(&cinfo);
    // The JFIF fields come after the defaults, which would overwrite them.
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = static_cast<UINT8>(o.density_unit);
    cinfo.X_density = o.x_density;
    cinfo.Y_density = o.y_density;
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers may only be written between the start of compression and the first scanline.
    if (o.exif) {
        ByteVec app1 = {'E', 'x', 'i', 'f', 0, 0};
        app1.insert(app1.end(), o.exif->begin(), o.exif->end());
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned int>(app1.size()));
    }
    if (o.icc)
        jpeg_write_icc_profile(&cinfo, o.icc->data(), static_cast<unsigned int>(o.icc->size()));
    // One row serves for the whole image. With an odd width the middle column is white: width 5
    // gives two black pixels and three white ones.
    ByteVec row(o.width * 3);
    for (std::uint32_t x = 0; x < o.width; ++x)
        for (int c = 0; c < 3; ++c)
            row[x * 3 + c] = x < o.width / 2 ? 0 : 255;
    // libjpeg advances next_scanline itself as it accepts lines.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copied before the buffer is freed; size is final only after jpeg_finish_compress.
    ByteVec out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

namespace {

// Returning the full count tells giflib that everything was written.
extern "C" int gif_write_out(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<ByteVec*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

struct GifFrame {
    int left, top, width, height;
    int colour;       // the index every pixel gets
    int transparent;  // the GCB's transparent index, or NO_TRANSPARENT_COLOR
    // Counted from the frame's own corner, not the screen's; -1 matches no pixel.
    int hole_x = -1, hole_y = -1;  // one pixel of index 0
};

ByteVec make_gif(int screen_width, int screen_height, const std::vector<GifFrame>& frames)
{
    ByteVec out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, &gif_write_out, &error);
    const GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Selects GIF89a, which the graphics control extension needs, and must precede the screen
    // descriptor, since the version is written with it.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screen_width, screen_height, 2, 0, map);
    for (const GifFrame& f : frames) {
        GraphicsControlBlock control{};
        control.TransparentColor = f.transparent;
        GifByteType ext[4];
        // The extension applies to the image that follows it, so it is written before each image
        // descriptor.
        const size_t length = EGifGCBToExtension(&control, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), ext);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
        std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x)
                line[static_cast<std::size_t>(x)] =
                    static_cast<GifPixelType>(x == f.hole_x && y == f.hole_y ? 0 : f.colour);
            EGifPutLine(gif, line.data(), f.width);
        }
    }
    // Closing writes the trailer, so the bytes are complete only from here on.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

} // namespace

ByteVec make_two_frame_gif()
{
    // The hole at (1, 1) of the first frame lies at (2, 2) on the screen, because the frame itself
    // starts at (1, 1).
    return make_gif(4, 3, {{1, 1, 2, 2, 1, 0, 1, 1}, {0, 0, 4, 3, 2, NO_TRANSPARENT_COLOR}});
}

// Only (1, 1) and (2, 1) of the green frame lie on the 3 × 2 screen.
ByteVec make_overflowing_gif() { return make_gif(3, 2, {{1, 1, 4, 4, 3, NO_TRANSPARENT_COLOR}}); }

ByteVec make_webp(int width, int height, bool alpha)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * (alpha ? 4 : 3)));
    // The bytes repeat as 255, 0, 0 or, with alpha, as 255, 0, 0, 128.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % (alpha ? 4 : 3)) == 0 ? 255 : (alpha && i % 4 == 3 ? 128 : 0);
    std::uint8_t* encoded = nullptr;
    // Lossless encoding lets the tests compare samples exactly.
    const std::size_t size = alpha ? WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &encoded)
                                   : WebPEncodeLosslessRGB(pixels.data(), width, height, width * 3, &encoded);
    ByteVec out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

} // namespace tessary::visualize::testing
