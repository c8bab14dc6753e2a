// raster_codecs.cpp - PNG through libpng, JPEG through libjpeg-turbo, GIF through giflib,
// WebP through libwebp, and EXIF through libexif.
//
// libpng and libjpeg report errors by a long jump out of their callbacks. The functions
// that set the jump target hold no object with a destructor: the buffers they fill are
// owned by their callers, and the codec's state is released after the jump as after
// success. GIF frames are drawn onto the logical screen, clipped to it; only the first
// frame is read, the rest of the file is never looked at.
#include "raster_codecs.hpp"

#include <gif_lib.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <limits>
#include <memory>
#include <cstdio>
#include <cstring>

namespace tessary::visualize::codecs {

// Answers whether the pixel buffers and the extra working memory together fit. The sum is taken in
// 128 bits because header fields can pass 64: sides of 2147483647 at 8 bytes a pixel and two
// buffers come near 2^66. Callers ask before they allocate the pixels.
bool within_budget(std::uint64_t width, std::uint64_t height, std::uint64_t bytes_per_pixel, std::uint64_t buffers,
                   std::uint64_t extra) noexcept
{
    const unsigned __int128 need =
        static_cast<unsigned __int128>(width) * height * bytes_per_pixel * buffers + extra;
    return need <= raster_allocation_budget;
}

namespace {

// Builds the failure whose message is fixed by its flag; the description stays empty.
Failure too_large() { return Failure{true, {}}; }
Failure failed(std::string description) { return Failure{false, std::move(description)}; }

// --- PNG ---

struct PngInput {
    // One object serves as both the read source and the error sink of libpng. `at` does not pass
    // the size of `data`, and an empty message means that libpng reported nothing.
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
    char message[256] = {};
    bool too_large = false;
};

// Shared by the read callback and the check at the start of decode_png, so that truncation reads
// the same whichever of them finds it.
constexpr const char* png_truncated = "unexpected end of file";

extern "C" void png_read_input(png_structp png, png_bytep out, png_size_t n)
{
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // The subtraction cannot wrap, because `at` grows just by amounts that passed this test.
    // png_error does not return: it calls png_fail, which jumps back to png_run, so the copy below
    // is not reached.
    if (n > in->data.size() - in->at)
        png_error(png, png_truncated);
    if (n != 0)  // an empty file has no data pointer to copy from
        std::memcpy(out, in->data.data() + in->at, n);
    in->at += n;
}

// libpng requires an error handler that does not return. The text is copied into the caller's
// PngInput before the jump, cut to 255 characters if longer, and decode_png reads it there.
extern "C" void png_fail(png_structp png, png_const_charp message)
{
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(in->message, sizeof in->message, "%s", message);
    png_longjmp(png, 1);
}

// Replaces the default handler, which would print to stderr.
extern "C" void png_ignore_warning(png_structp, png_const_charp) {}

// Expects the channel count and depth as they are after png_set_expand, when samples are 8 or 16
// bits wide.
BufferLayout png_layout(int channels, int depth) noexcept
{
    const bool wide = depth == 16;
    switch (channels) {
    case 1: return wide ? BufferLayout::Luma16 : BufferLayout::Luma8;
    case 2: return wide ? BufferLayout::LumaA16 : BufferLayout::LumaA8;
    case 3: return wide ? BufferLayout::Rgb16 : BufferLayout::Rgb8;
    default: return wide ? BufferLayout::Rgba16 : BufferLayout::Rgba8;
    }
}

// Fills `out`; false with `in.message` or `in.too_large` set on failure.
bool png_run(png_structp png, png_infop info, PngInput& in, std::uint64_t buffers, Decoded& out,
             std::vector<png_bytep>& rows)
{
    // Must come before the other libpng calls here, because png_fail jumps to this point. `out`,
    // `rows` and `in` belong to decode_png, so what was stored in them before the jump is still
    // there after it, and their destructors run normally.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &in, &png_read_input);
    // No limit on the size but the budget, checked below.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_malloc_max(png, raster_allocation_budget);
    png_read_info(png, info);
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profile_length = 0;
    // The profile belongs to `info` and goes away with it, so its bytes are copied.
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profile_length) != 0 && profile != nullptr)
        out.icc.assign(profile, profile + profile_length);
    // Palettes become RGB, small grays 8 bits, a transparent colour an alpha channel;
    // 16-bit samples stay 16 bits.
    png_set_expand(png);
    png_set_interlace_handling(png);
    // Brings `info` up to date with the transformations requested above. The getters below must
    // come after it: a palette image of 100 pixels a row then reports 3 channels and 300 bytes a
    // row, or 4 and 400 with transparency.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    const int depth = png_get_bit_depth(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    out.pixels.layout = png_layout(channels, depth);
    const std::uint32_t bpp = buffer_layout_bytes_per_pixel(out.pixels.layout);
    // The extra term is the table of row pointers. The second test holds the row size of libpng to
    // the one that the chosen layout implies, since the offsets below and the later turns rely on
    // rows without padding.
    if (!within_budget(width, height, bpp, buffers, std::uint64_t{height} * sizeof(png_bytep)) ||
        row_bytes != std::uint64_t{width} * bpp) {
        in.too_large = true;
        return false;
    }
    out.pixels.width = width;
    out.pixels.height = height;
    out.pixels.samples.resize(row_bytes * height);
    // png_read_image wants a pointer for every row and runs the interlace passes itself. The
    // pointers aim into `samples`, which must not be resized from here on.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out.pixels.samples.data() + y * row_bytes;
    png_read_image(png, rows.data());
    // png_read_end is not called, so libpng does not go on to the chunks after the pixels.
    return true;
}

// --- JPEG ---

struct JpegErrors {
    // Must stay the first member: libjpeg hands back a pointer to the manager, and jpeg_fail casts
    // it to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool too_large = false;
};

struct JpegProgress {
    jpeg_progress_mgr manager;
    JpegErrors* errors = nullptr;
};

// Stands in for the default handler, which would end the process. The message is formatted before
// the jump, while the error's parameters are still in the manager.
extern "C" void jpeg_fail(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Swallows warnings and trace messages. Damage that libjpeg merely warns about therefore does not
// make the decode fail.
extern "C" void jpeg_quiet(j_common_ptr, int) {}

extern "C" void jpeg_count_scans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > jpeg_max_scans) {
        std::snprintf(progress->errors->message, sizeof progress->errors->message, "more than %d scans",
                      jpeg_max_scans);
        std::longjmp(progress->errors->jump, 1);
    }
}

// The memory a progressive decode keeps for every coefficient of the image: 64 of two
// bytes per block of every component.
std::uint64_t jpeg_coefficient_bytes(const jpeg_decompress_struct& cinfo) noexcept
{
    // The term counts for progressive files: 800 x 800 pixels with three full-size components are
    // 100 * 100 blocks each, so 3 * 10000 * 64 * 2 = 3,840,000 bytes on top of the pixels.
    if (!cinfo.progressive_mode && !cinfo.buffered_image)
        return 0;
    std::uint64_t total = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        total += std::uint64_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks *
                 DCTSIZE2 * sizeof(JCOEF);
    return total;
}

bool jpeg_run(jpeg_decompress_struct& cinfo, JpegErrors& errors, std::span<const std::uint8_t> data,
              std::uint64_t buffers, Decoded& out, std::vector<std::uint8_t>& row)
{
    // Set before the decoder is created, because creation can already report an error. As in
    // png_run, the buffers belong to the caller and outlive the jump.
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    // Has to follow the creation, which sets up the memory manager behind `mem`.
    cinfo.mem->max_memory_to_use = static_cast<long>(raster_allocation_budget);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    // ICC profiles travel in APP2 markers, which libjpeg drops unless told to save them before the
    // header is read. The length 0xFFFF keeps each marker whole.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    JOCTET* profile = nullptr;
    unsigned int profile_length = 0;
    // Joins the saved markers into one block from malloc, which is ours to release; it is copied
    // first, so that `out` owns its own bytes.
    if (jpeg_read_icc_profile(&cinfo, &profile, &profile_length) && profile != nullptr) {
        out.icc.assign(profile, profile + profile_length);
        std::free(profile);
    }
    const bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Must be set between reading the header and starting the decompression. libjpeg offers no
    // conversion from CMYK to RGB, so those images, YCCK among them, are read as CMYK and
    // converted below.
    cinfo.out_color_space = gray ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_RGB);
    out.pixels.layout = gray ? BufferLayout::Luma8 : BufferLayout::Rgb8;
    // bpp is the size of a pixel kept, read_bpp that of a pixel as libjpeg delivers it. They
    // differ for CMYK, 3 against 4, which is why rows go through `row` first.
    const std::uint32_t bpp = gray ? 1 : 3;
    const std::uint32_t read_bpp = cmyk ? 4 : bpp;
    // Asked before jpeg_start_decompress, which allocates the coefficient memory. The extra term
    // adds that memory and the one-row buffer.
    if (!within_budget(cinfo.image_width, cinfo.image_height, bpp, buffers,
                       jpeg_coefficient_bytes(cinfo) + std::uint64_t{cinfo.image_width} * read_bpp)) {
        errors.too_large = true;
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const JDIMENSION width = cinfo.output_width;
    const JDIMENSION height = cinfo.output_height;
    out.pixels.width = width;
    out.pixels.height = height;
    out.pixels.samples.resize(std::size_t{width} * height * bpp);
    row.resize(std::size_t{width} * read_bpp);
    // Adobe's CMYK is stored inverted: ink k as 255 - k.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < height) {
        JSAMPROW line = row.data();
        // Taken before the read, which advances output_scanline.
        const JDIMENSION y = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &line, 1) != 1)
            break;
        std::uint8_t* dest = out.pixels.samples.data() + std::size_t{y} * width * bpp;
        if (!cmyk) {
            std::memcpy(dest, row.data(), std::size_t{width} * bpp);
            continue;
        }
        // No colour management here: the plain complement of the inks.
        for (JDIMENSION x = 0; x < width; ++x) {
            const std::uint8_t* p = row.data() + std::size_t{x} * 4;
            // k and ink hold the light that is left, not the ink: an inverted file stores just
            // that, and other files are complemented first. Stored inverted values of 200 for cyan
            // and 128 for black give red 200 * 128 / 255 = 100; plain values of 55 and 127 give
            // the same.
            const unsigned k = inverted ? p[3] : 255U - p[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned ink = inverted ? p[c] : 255U - p[c];
                dest[std::size_t{x} * 3 + c] = static_cast<std::uint8_t>(ink * k / 255U);
            }
        }
    }
    return true;
}

// --- GIF ---

struct GifInput {
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
};

extern "C" int gif_read_input(GifFileType* gif, GifByteType* out, int n)
{
    auto* in = static_cast<GifInput*>(gif->UserData);
    // Hands over what is left when less remains than was asked for. giflib sees the short count
    // and reports the read error itself. A negative n counts as 0.
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), in->data.size() - in->at);
    if (take != 0)  // an empty file has no data pointer to copy from
        std::memcpy(out, in->data.data() + in->at, take);
    in->at += take;
    return static_cast<int>(take);
}

std::string gif_error(int code)
{
    // GifErrorString returns null for codes it does not know, and a std::string must not be built
    // from null.
    const char* text = GifErrorString(code);
    return text != nullptr ? std::string(text) : "unknown GIF error";
}

// Lets a unique_ptr close the file on each of the many early returns of decode_gif. The error from
// closing is dropped, as the outcome is settled by then.
struct GifCloser {
    void operator()(GifFileType* gif) const noexcept
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// Reads the sub-blocks of an extension after its first; appends them to `into` if given.
bool gif_rest_of_extension(GifFileType* gif, std::vector<std::uint8_t>* into)
{
    GifByteType* block = nullptr;
    for (;;) {
        // A sub-block starts with its length, so a block of 3, a, b, c appends a, b, c. A null
        // block marks the end of the extension. The blocks must be read to that end even when
        // nobody wants them, or the next record would be looked for in the middle of the data.
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
        if (block == nullptr)
            return true;
        if (into != nullptr)
            into->insert(into->end(), block + 1, block + 1 + block[0]);
    }
}

// The frame's rows onto the screen, clipped to it; transparent and unmapped indices stay
// transparent.
DecodeResult gif_draw_frame(GifFileType* gif, int transparent, Decoded& out)
{
    const GifImageDesc& frame = gif->Image;
    // A frame's own colour table takes precedence over that of the screen. With neither, nothing
    // is drawn and the screen stays transparent.
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (frame.Width <= 0 || frame.Height <= 0)
        return std::unexpected(failed("the first frame is empty"));
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    auto draw_row = [&](int y) {
        // The sum is signed and tested before it turns into an offset, so that a frame reaching
        // past the screen does not write outside `samples`.
        const long screen_y = long{frame.Top} + y;
        if (screen_y < 0 || screen_y >= long{out.pixels.height})
            return;
        for (int x = 0; x < frame.Width; ++x) {
            const long screen_x = long{frame.Left} + x;
            const int index = line[static_cast<std::size_t>(x)];
            // With no transparent colour the value is NO_TRANSPARENT_COLOR, which is negative and
            // so equals no index. The ColorCount test keeps an index past a short table from
            // reading outside it.
            if (screen_x < 0 || screen_x >= long{out.pixels.width} || index == transparent || colours == nullptr ||
                index >= colours->ColorCount)
                continue;
            std::uint8_t* p = out.pixels.samples.data() + (std::size_t(screen_y) * out.pixels.width + screen_x) * 4;
            const GifColorType c = colours->Colors[index];
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
            p[3] = 255;
        }
    };
    // Interlaced frames come in four passes over every 8th, 8th, 4th and 2nd row.
    static constexpr int starts[] = {0, 4, 2, 1};
    static constexpr int steps[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? starts[pass] : 0;
        const int step = frame.Interlace ? steps[pass] : 1;
        for (int y = start; y < frame.Height; y += step) {
            // Rows come out of one compressed stream, so a row that lies off the screen is still
            // read and dropped in draw_row. A failure midway gives up the whole image, not just
            // the remaining rows.
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                return std::unexpected(failed(gif_error(gif->Error)));
            draw_row(y);
        }
    }
    // `out` is a reference here, so the explicit move is what avoids a copy of the pixels.
    return std::move(out);
}

// --- WebP ---

std::string webp_error(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_SUSPENDED: return "decoding suspended";
    case VP8_STATUS_USER_ABORT: return "decoding aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "not enough data";
    case VP8_STATUS_OK: break;
    }
    return "unknown WebP error";
}

// The body of a chunk of the WebP container (ICCP, EXIF).
std::optional<std::vector<std::uint8_t>> webp_chunk(std::span<const std::uint8_t> data, const char* fourcc)
{
    WebPData input{data.data(), data.size()};
    WebPDemuxer* demux = WebPDemux(&input);
    if (demux == nullptr)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> body;
    WebPChunkIterator chunk;
    if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) {
        // Copied because the result outlives the iterator and the demuxer, both released before
        // the return.
        body.emplace(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    WebPDemuxDelete(demux);
    return body;
}

// --- EXIF ---

struct ExifDataUnref {
    // libexif counts references; this gives back the one that exif_data_new handed out.
    void operator()(ExifData* data) const noexcept { exif_data_unref(data); }
};

// Reads the first component in the byte order of the file. The size is tested against the width of
// the type, since the entry comes from the file: the bytes 00 06 as a big-endian SHORT give 6,
// while a SHORT with one byte gives none.
std::optional<std::uint32_t> exif_integer(ExifEntry* entry, ExifByteOrder order)
{
    if (entry == nullptr || entry->components < 1 || entry->data == nullptr)
        return std::nullopt;
    switch (entry->format) {
    case EXIF_FORMAT_BYTE:
        return entry->size >= 1 ? std::optional<std::uint32_t>(entry->data[0]) : std::nullopt;
    case EXIF_FORMAT_SHORT:
        return entry->size >= 2 ? std::optional<std::uint32_t>(exif_get_short(entry->data, order)) : std::nullopt;
    case EXIF_FORMAT_LONG:
        return entry->size >= 4 ? std::optional<std::uint32_t>(exif_get_long(entry->data, order)) : std::nullopt;
    default: return std::nullopt;
    }
}

// The first rational as a quotient; none when absent or not RATIONAL. A zero denominator
// gives NaN, which no density accepts.
std::optional<double> exif_rational(ExifEntry* entry, ExifByteOrder order)
{
    if (entry == nullptr || entry->format != EXIF_FORMAT_RATIONAL || entry->components < 1 || entry->size < 8 ||
        entry->data == nullptr)
        return std::nullopt;
    const ExifRational r = exif_get_rational(entry->data, order);
    // NaN and none mean different things to exif_facts: a resolution that is there but unusable,
    // and no resolution at all.
    if (r.denominator == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(r.numerator) / static_cast<double>(r.denominator);
}

std::optional<ExifFacts> exif_facts(std::span<const std::uint8_t> block)
{
    // Gathers the orientation and resolution from the primary directory. An empty or missing
    // directory gives none, and the density is then sought in the other headers.
    std::unique_ptr<ExifData, ExifDataUnref> exif(exif_data_new());
    if (!exif)
        return std::nullopt;
    // Following the standard would add its mandatory fields with made-up values (a
    // resolution of 72 among them): read only what the file says.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif.get(), block.data(), static_cast<unsigned int>(block.size()));
    ExifContent* primary = exif->ifd[EXIF_IFD_0];
    if (primary == nullptr || primary->count == 0)
        return std::nullopt;
    const ExifByteOrder order = exif_data_get_byte_order(exif.get());
    ExifFacts facts;
    // A missing tag gives a null entry, which both readers accept. The orientation is not checked
    // for range here; apply_exif_orientation ignores values it does not know.
    facts.orientation = exif_integer(exif_content_get_entry(primary, EXIF_TAG_ORIENTATION), order);
    const auto x = exif_rational(exif_content_get_entry(primary, EXIF_TAG_X_RESOLUTION), order);
    const auto y = exif_rational(exif_content_get_entry(primary, EXIF_TAG_Y_RESOLUTION), order);
    // True as soon as one of the two is present, usable or not. With x = 300/1 and no y the
    // density is 300; with y = 0/0 it stays empty, yet has_resolution keeps read_pixel_density
    // from looking further.
    facts.has_resolution = x || y;
    if (facts.has_resolution) {
        const double a = x.value_or(0.0);
        const double b = y.value_or(0.0);
        // A value that is no number (a zero denominator) or infinite spoils the density.
        const double density = std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN()
                                                               : std::max(a, b);
        if (std::isfinite(density) && density > 0.0)
            facts.density = density;
    }
    return facts;
}

// libexif reads a JPEG file or a block that starts with "Exif\0\0"; PNG and WebP keep
// the bare TIFF structure, which gets that header.
std::vector<std::uint8_t> with_exif_header(std::span<const std::uint8_t> block)
{
    static constexpr std::uint8_t header[6] = {'E', 'x', 'i', 'f', 0, 0};
    std::vector<std::uint8_t> out;
    // A block that already has the header is passed on unchanged. The size is tested first, so a
    // block shorter than six bytes is not compared past its end.
    if (block.size() < 6 || std::memcmp(block.data(), header, 6) != 0)
        out.assign(header, header + 6);
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

} // namespace

DecodeResult decode_png(std::span<const std::uint8_t> data, std::uint64_t buffers)
{
    // The codec would allocate what the chunk claims, up to 2 GiB, and then find the file
    // ends: it fails the same way here, before allocating.
    if (png_header_chunk_past_end(data))
        return std::unexpected(failed(png_truncated));
    PngInput in{data};
    // `in` is registered for errors here and for reading in png_run, so it has to live until the
    // struct is destroyed.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, &png_fail, &png_ignore_warning);
    if (png == nullptr)
        return std::unexpected(failed("out of memory"));
    png_infop info = png_create_info_struct(png);
    Decoded out;
    std::vector<png_bytep> rows;
    // `info` can be null when its allocation failed; png_run is then skipped and the message stays
    // empty, which the last line reports as out of memory.
    const bool ok = info != nullptr && png_run(png, info, in, buffers, out, rows);
    // Runs after success and after a jump alike, and releases the read and info structs together.
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (ok)
        return out;
    if (in.too_large)
        return std::unexpected(too_large());
    return std::unexpected(failed(in.message[0] != '\0' ? in.message : "out of memory"));
}

DecodeResult decode_jpeg(std::span<const std::uint8_t> data, std::uint64_t buffers)
{
    // Zeroed so that jpeg_destroy_decompress finds a null memory manager if the creation fails
    // early.
    jpeg_decompress_struct cinfo{};
    JpegErrors errors;
    // Fills in the defaults, so the two handlers must be replaced after it. The error manager has
    // to be in place before jpeg_run creates the decoder, since creation reports through it.
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &jpeg_fail;
    errors.manager.emit_message = &jpeg_quiet;
    JpegProgress progress;
    progress.manager.progress_monitor = &jpeg_count_scans;
    progress.errors = &errors;
    cinfo.progress = &progress.manager;
    Decoded out;
    std::vector<std::uint8_t> row;
    const bool ok = jpeg_run(cinfo, errors, data, buffers, out, row);
    jpeg_destroy_decompress(&cinfo);
    if (ok)
        return out;
    if (errors.too_large)
        return std::unexpected(too_large());
    return std::unexpected(failed(errors.message));
}

// Walks the records up to the first image, collecting on the way the transparent index and the ICC
// profile that stand before it. The result has the size of the logical screen, not of the frame.
DecodeResult decode_gif(std::span<const std::uint8_t> data, std::uint64_t buffers)
{
    GifInput in{data};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&in, &gif_read_input, &error));
    if (!gif)
        return std::unexpected(failed(gif_error(error)));
    const int screen_width = gif->SWidth;
    const int screen_height = gif->SHeight;
    if (screen_width <= 0 || screen_height <= 0)
        return std::unexpected(failed("the logical screen is empty"));
    // Four bytes a pixel, since the screen is RGBA. The extra 0xFFFF covers the one-row buffer of
    // gif_draw_frame: a frame's width is a 16-bit field and an index takes one byte.
    if (!within_budget(static_cast<std::uint64_t>(screen_width), static_cast<std::uint64_t>(screen_height), 4,
                       buffers, 0xFFFF))
        return std::unexpected(too_large());
    Decoded out;
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return std::unexpected(failed(gif_error(gif->Error)));
        if (record == TERMINATE_RECORD_TYPE)
            return std::unexpected(failed("the file holds no frame"));
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return std::unexpected(failed(gif_error(gif->Error)));
            // An extension without sub-blocks has already ended, so there is nothing to skip.
            if (block == nullptr)
                continue;
            std::vector<std::uint8_t>* keep = nullptr;
            if (code == GRAPHICS_EXT_FUNC_CODE) {
                GraphicsControlBlock control;
                // A malformed control block is ignored and leaves the earlier value; a later valid
                // one replaces it.
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparent = control.TransparentColor;
            } else if (code == APPLICATION_EXT_FUNC_CODE && block[0] == 11 &&
                       std::memcmp(block + 1, "ICCRGBG1012", 11) == 0) {
                // The first sub-block is just the 11-byte identifier. The profile is in those that
                // follow, which gif_rest_of_extension appends. Its length is tested before the
                // comparison reads 11 bytes.
                keep = &out.icc;
            }
            if (!gif_rest_of_extension(gif.get(), keep))
                return std::unexpected(failed(gif_error(gif->Error)));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return std::unexpected(failed(gif_error(gif->Error)));
        out.pixels.width = static_cast<std::uint32_t>(screen_width);
        out.pixels.height = static_cast<std::uint32_t>(screen_height);
        out.pixels.layout = BufferLayout::Rgba8;
        // Zero in the alpha byte makes the screen transparent where the frame does not cover it.
        out.pixels.samples.assign(std::size_t(screen_width) * std::size_t(screen_height) * 4, 0);
        return gif_draw_frame(gif.get(), transparent, out);
    }
}

// Reads the features from the header first, so that the size is held against the budget before the
// pixel buffer is allocated.
DecodeResult decode_webp(std::span<const std::uint8_t> data, std::uint64_t buffers)
{
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
    if (status != VP8_STATUS_OK)
        return std::unexpected(failed(webp_error(status)));
    if (features.width <= 0 || features.height <= 0)
        return std::unexpected(failed("the image is empty"));
    Decoded out;
    // Alpha is kept just when the header declares it, which saves a quarter of the memory
    // otherwise. The layout, bpp and the decode function chosen below have to agree.
    out.pixels.layout = features.has_alpha ? BufferLayout::Rgba8 : BufferLayout::Rgb8;
    const std::uint32_t bpp = features.has_alpha ? 4 : 3;
    if (!within_budget(static_cast<std::uint64_t>(features.width), static_cast<std::uint64_t>(features.height), bpp,
                       buffers))
        return std::unexpected(too_large());
    out.pixels.width = static_cast<std::uint32_t>(features.width);
    out.pixels.height = static_cast<std::uint32_t>(features.height);
    out.pixels.samples.resize(std::size_t{out.pixels.width} * out.pixels.height * bpp);
    const int stride = static_cast<int>(out.pixels.width * bpp);
    const std::uint8_t* done =
        features.has_alpha
            ? WebPDecodeRGBAInto(data.data(), data.size(), out.pixels.samples.data(), out.pixels.samples.size(), stride)
            : WebPDecodeRGBInto(data.data(), data.size(), out.pixels.samples.data(), out.pixels.samples.size(), stride);
    // The simple decoding functions take still images and return null without a status, so the
    // message is chosen from the features read earlier.
    if (done == nullptr)
        return std::unexpected(failed(features.has_animation ? "animated images are not supported" : "bitstream error"));
    if (auto icc = webp_chunk(data, "ICCP"))
        out.icc = std::move(*icc);
    return out;
}

// Finds the block where the format keeps it. A JPEG is handed over whole, because libexif finds
// the segment in it; PNG and WebP blocks are cut out and given the header. GIF has none here, so
// its images are neither turned nor budgeted for a second buffer.
std::optional<ExifFacts> read_exif(std::span<const std::uint8_t> data, EncodedRasterFormat format)
{
    switch (format) {
    case EncodedRasterFormat::Jpg: return exif_facts(data);
    case EncodedRasterFormat::Png:
        if (auto block = png_exif_chunk(data))
            return exif_facts(with_exif_header(*block));
        return std::nullopt;
    case EncodedRasterFormat::Webp:
        if (auto block = webp_chunk(data, "EXIF"))
            return exif_facts(with_exif_header(*block));
        return std::nullopt;
    case EncodedRasterFormat::Gif: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tessary::visualize::codecs
