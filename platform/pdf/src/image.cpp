// image.cpp - raster images: JPEG headers, pixel sources, and their image XObjects.
//
// Design notes:
//  1. An image's object number is handed out when a page first draws it; its soft mask
//     and its own colour profile are numbered at finish, in the order the images were
//     first drawn, so the same drawing calls give the same file.
//  2. Pixel images are compressed at finish on the data-parallel pool, one task an
//     image; the objects are then written in order on the calling thread.
//  3. An Adobe JPEG (one with an APP14 marker) of four components stores its samples
//     inverted; its Decode array inverts them back, so it does not show as a negative.
#include "writer_state.hpp"

#include "pdf_syntax.hpp"

#include "platform/memo/sip_hasher.hpp"
#include "platform/runtime/data_parallel_pool.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace platform::pdf {

// Turns JPEG files and pixel sources into image XObjects. Both factories fill a Record that is
// only read afterwards, and its identity decides which images count as the same. Drawing registers
// the image with the document, which reserves an object number on first use, and writes the
// operators that place it on the page. At finish, write_images fills the reserved objects: JPEG
// bytes go in unchanged, while pixel samples are packed first and may bring a soft mask. It must
// run after the last draw, because it walks the list that drawing builds.
struct JpegData {
    FontData data;
    std::optional<FontData> icc;
    int components = 3;
    bool adobe = false;
};

// What an Image points to. The payload's alternative tells the two kinds apart; alpha stays false
// for a JPEG.
struct Image::Record {
    std::uint32_t width = 0, height = 0;
    bool interpolate = false;
    bool alpha = false;
    memo::Hash128 identity;
    std::variant<JpegData, std::shared_ptr<const PixelSource>> payload;
};

namespace {

// Big-endian, as JPEG stores its numbers: bytes 01 2C give 300. There is no bounds check, so the
// caller must know that at + 1 is inside the span.
std::uint16_t read_u16(std::span<const std::uint8_t> d, std::size_t at) { return (d[at] << 8) | d[at + 1]; }

bool is_frame_marker(std::uint8_t m) noexcept
{
    // C4, C8 and CC lie inside the range but are not frames: they mark Huffman tables, a reserved
    // extension and arithmetic coding conditions.
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

struct JpegHeader {
    std::uint32_t width = 0, height = 0;
    int components = 0;
    bool adobe = false;
};

// Walks the marker segments up to the first frame header and returns there, so an Adobe marker
// counts only when it comes before the frame.
[[nodiscard]] std::expected<JpegHeader, std::string> read_jpeg_header(std::span<const std::uint8_t> d)
{
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return std::unexpected(std::string("not a JPEG file"));
    JpegHeader header;
    std::size_t at = 2;
    while (at + 4 <= d.size()) {
        if (d[at] != 0xFF) {
            ++at;  // fill or stray bytes between segments
            continue;
        }
        const std::uint8_t marker = d[at + 1];
        if (marker == 0xFF) {
            // Moves one byte only, because the second FF may itself begin the real marker.
            ++at;
            continue;
        }
        // These markers stand alone with no length field; reading one would take the next marker's
        // bytes for a length.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // After the end of the image or the start of a scan no frame header is looked for:
        // entropy-coded data follows a scan header, not plain segments.
        if (marker == 0xD9 || marker == 0xDA)
            break;
        const std::size_t length = read_u16(d, at + 2);
        // The length counts its own two bytes. Below 2, the subtraction for the segment would wrap
        // round. A length of 17 gives a segment of 15 bytes, and the walk moves on by 19.
        if (length < 2 || at + 2 + length > d.size())
            break;
        const auto segment = d.subspan(at + 4, length - 2);
        if (marker == 0xEE && segment.size() >= 5 && std::equal(segment.begin(), segment.begin() + 5, "Adobe"))
            header.adobe = true;
        if (is_frame_marker(marker)) {
            // The frame header holds the sample precision in one byte, height and width in two
            // each, then the component count: six bytes in all, with height before width.
            if (segment.size() < 6)
                return std::unexpected(std::string("unsupported JPEG (truncated frame header)"));
            if (segment[0] != 8)
                return std::unexpected(fmt::format("unsupported JPEG ({}-bit samples)", segment[0]));
            header.height = read_u16(segment, 1);
            header.width = read_u16(segment, 3);
            header.components = segment[5];
            if (header.components != 1 && header.components != 3 && header.components != 4)
                return std::unexpected(fmt::format("unsupported JPEG ({} components)", header.components));
            // JPEG lets the height be zero here and be stated after the first scan; this reader
            // stops before that, so such a file is refused.
            if (header.width == 0 || header.height == 0)
                return std::unexpected(std::string("unsupported JPEG (no stated size)"));
            return header;
        }
        at += 2 + length;
    }
    return std::unexpected(std::string("JPEG has no frame header"));
}

std::string_view as_text(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The colour space operand: the image's own profile when it fits, else the writer's
// grey or sRGB space, or device CMYK.
std::string color_space(DocumentState& doc, std::optional<std::span<const std::uint8_t>> icc, int components)
{
    std::string out;
    // A profile whose colour space does not match the component count is passed over, and the
    // image falls back to the spaces below.
    if (icc && icc_profile_fits(*icc, components)) {
        const char* alternate = components == 1 ? "DeviceGray" : components == 3 ? "DeviceRGB" : "DeviceCMYK";
        const std::uint32_t profile =
            doc.add(doc.stream(fmt::format("/N {} /Alternate /{}", components, alternate), as_text(*icc), true));
        out = "[/ICCBased ";
        detail::write_ref(out, profile);
        out += "]";
        return out;
    }
    if (components == 4)
        return "/DeviceCMYK";
    detail::write_ref(out, components == 1 ? doc.grey_space_ref() : doc.srgb_space_ref());
    return out;
}

std::string image_entries(const Image::Record& r, const std::string& space)
{
    return fmt::format("/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace {} /BitsPerComponent 8{}",
                       r.width, r.height, space, r.interpolate ? " /Interpolate true" : "");
}

// The compressed samples of a pixel image; the alpha only when it is there.
struct Encoded {
    std::string color;
    std::optional<std::string> alpha;
};

// Runs on pool threads as well as the calling one, so it reads the source alone and leaves the
// document's state untouched.
Encoded encode_pixels(const PixelSource& source, bool compress)
{
    auto pack = [compress](std::span<const std::uint8_t> bytes) {
        std::string out;
        if (compress)
            detail::deflate(as_text(bytes), out);
        else
            out = as_text(bytes);
        return out;
    };
    // Widened before multiplying: 70000 by 70000 pixels is 4.9 billion, more than 32 bits hold.
    const std::uint64_t pixels = std::uint64_t{source.width()} * source.height();
    const int components = source.color_space() == ImageColorSpace::Grey ? 1 : 3;
    const auto color = source.color_channel();
    // Rows must be packed without padding: 10 by 10 RGB pixels are exactly 300 bytes.
    if (color.size() != pixels * components)
        throw std::logic_error("a pixel source's colour channel has the wrong length");
    Encoded encoded{pack(color), std::nullopt};
    if (const auto alpha = source.alpha_channel()) {
        if (alpha->size() != pixels)
            throw std::logic_error("a pixel source's alpha channel has the wrong length");
        encoded.alpha = pack(*alpha);
    }
    return encoded;
}

// The flag only adds the filter entry; the data must already be deflated when it is set. The
// length is that of the bytes as stored.
detail::Object stream_object(std::string entries, std::string data, bool deflated)
{
    std::string dict = "<< " + entries;
    if (deflated)
        dict += " /Filter /FlateDecode";
    dict += fmt::format(" /Length {} >>", data.size());
    return {std::move(dict), std::move(data)};
}

} // namespace

bool icc_profile_fits(std::span<const std::uint8_t> profile, int components) noexcept
{
    // An ICC header takes 128 bytes and names the data colour space in bytes 16 to 19, padded with
    // spaces, hence "RGB " with its blank. The size test must come before the subspan.
    if (profile.size() < 128)
        return false;
    const std::string_view space = as_text(profile.subspan(16, 4));
    switch (components) {
    case 1: return space == "GRAY";
    case 3: return space == "RGB ";
    case 4: return space == "CMYK";
    default: return false;
    }
}

std::expected<Image, std::string> Image::from_jpeg(FontData data, std::optional<FontData> icc, bool interpolate)
{
    auto header = read_jpeg_header(data.bytes);
    if (!header)
        return std::unexpected(std::move(header).error());
    memo::SipHasher h;
    // The hash covers all that shapes the output. Each byte run follows its length, so bytes
    // cannot shift between the file and the profile and give the same hash input. The interpolate
    // flag counts too: one JPEG drawn smooth and plain becomes two objects.
    h.write_u8(0);
    h.write_u64(data.bytes.size());
    h.write(data.bytes);
    h.write_u8(icc ? 1 : 0);
    if (icc) {
        h.write_u64(icc->bytes.size());
        h.write(icc->bytes);
    }
    h.write_u8(interpolate ? 1 : 0);
    auto record = std::make_shared<Record>();
    record->width = header->width;
    record->height = header->height;
    record->interpolate = interpolate;
    record->identity = h.finish128();
    // Moves the data away, so it has to follow the hashing above.
    record->payload = JpegData{std::move(data), std::move(icc), header->components, header->adobe};
    return Image(std::move(record));
}

// The identity is taken as given and not checked against the pixels. Sources that differ in
// samples, profile or interpolation need different ones, or the first drawn stands in for both.
Image Image::from_pixels(std::shared_ptr<const PixelSource> source, bool interpolate, memo::Hash128 identity)
{
    auto record = std::make_shared<Record>();
    record->width = source->width();
    record->height = source->height();
    record->interpolate = interpolate;
    record->alpha = source->alpha_channel().has_value();
    record->identity = identity;
    record->payload = std::move(source);
    return Image(std::move(record));
}

std::uint32_t Image::width() const noexcept { return m_record->width; }
std::uint32_t Image::height() const noexcept { return m_record->height; }
bool Image::interpolate() const noexcept { return m_record->interpolate; }
bool Image::has_alpha() const noexcept { return m_record->alpha; }
memo::Hash128 Image::identity() const noexcept { return m_record->identity; }

std::size_t DocumentState::image_use(const Image& image)
{
    // The index offered is the position the image will take in the list, so the push must follow
    // at once to keep map and list in step. The third distinct image gets 2, and drawing it again
    // returns 2.
    const auto [it, inserted] = image_index.try_emplace(image.identity(), images.size());
    if (inserted) {
        images.push_back({image, alloc()});
        // Must mirror the choice in color_space: four components without a fitting profile end up
        // as device CMYK.
        if (const auto* jpeg = std::get_if<JpegData>(&image.record().payload);
            jpeg != nullptr && jpeg->components == 4 &&
            !(jpeg->icc && icc_profile_fits(jpeg->icc->bytes, 4)))
            cmyk_used = true;
    }
    return it->second;
}

void Surface::draw_image(const Image& image, float width, float height)
{
    if (m_state->draws_nothing() || !(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0))
        return;
    SurfaceState& s = *m_state;
    DocumentState& doc = m_document->state();
    // Comes before the draft test, so a draft is marked as well.
    doc.not_replayable();
    if (doc.base != nullptr)
        return;  // a draft's page is drawn at its turn
    const std::size_t index = doc.image_use(image);
    const std::string name = fmt::format("Im{}", index);
    s.resources.xobjects[name] = doc.images[index].ref;
    // Each location is listed once, however many images with alpha are drawn there.
    if (image.has_alpha() && std::ranges::find(doc.transparency, s.location) == doc.transparency.end())
        doc.transparency.push_back(s.location);
    if (image.interpolate() && std::ranges::find(doc.smooth_images, s.location) == doc.smooth_images.end())
        doc.smooth_images.push_back(s.location);
    // PDF paints an image into the unit square with its top at y = 1. The negative height and the
    // shift put the top at y = 0 and the bottom at y = height: 200 by 100 gives "200 0 0 -100 0
    // 100 cm". The q and Q pair keeps this matrix from later content.
    s.content += "q\n";
    detail::write_number(s.content, width);
    s.content += " 0 0 ";
    detail::write_number(s.content, -height);
    s.content += " 0 ";
    detail::write_number(s.content, height);
    s.content += " cm\n";
    detail::write_name(s.content, name);
    s.content += " Do\nQ\n";
}

namespace detail {

void write_images(DocumentState& doc)
{
    // The pixel images' samples, compressed in parallel.
    std::vector<const PixelSource*> sources;
    // Gathers the sources in the order of doc.images, which the writing loop below relies on to
    // match results to images.
    for (const ImageUse& use : doc.images)
        if (const auto* pixels = std::get_if<std::shared_ptr<const PixelSource>>(&use.image.record().payload))
            sources.push_back(pixels->get());
    std::vector<Encoded> encoded;
    const bool compress = doc.settings.compress;
    // A pool is set up only for two or more images, with at most 8 asked for; a single one is
    // encoded on the calling thread.
    if (sources.size() > 1) {
        runtime::DataParallelPool pool(runtime::DataParallelOptions{std::min<unsigned>(sources.size(), 8)});
        encoded = pool.map(std::span(sources), [compress](const PixelSource* source) {
            return encode_pixels(*source, compress);
        });
    } else if (sources.size() == 1) {
        encoded.push_back(encode_pixels(*sources.front(), compress));
    }

    std::size_t next_pixels = 0;
    for (const ImageUse& use : doc.images) {
        const Image::Record& r = use.image.record();
        if (const auto* jpeg = std::get_if<JpegData>(&r.payload)) {
            std::optional<std::span<const std::uint8_t>> icc;
            if (jpeg->icc)
                icc = jpeg->icc->bytes;
            std::string entries = image_entries(r, color_space(doc, icc, jpeg->components)) + " /Filter /DCTDecode";
            if (jpeg->components == 4 && jpeg->adobe)
                entries += " /Decode [1 0 1 0 1 0 1 0]";
            entries += fmt::format(" /Length {}", jpeg->data.bytes.size());
            doc.set(use.ref, {"<< " + entries + " >>", std::string(as_text(jpeg->data.bytes))});
            continue;
        }
        const PixelSource& source = *std::get<std::shared_ptr<const PixelSource>>(r.payload);
        // Advances for pixel images only. With pixel, JPEG, pixel in the list, the two pixel
        // images take results 0 and 1.
        Encoded& samples = encoded[next_pixels++];
        const int components = source.color_space() == ImageColorSpace::Grey ? 1 : 3;
        std::string entries = image_entries(r, color_space(doc, source.icc_profile(), components));
        if (samples.alpha) {
            // The mask is added before the image's dictionary is complete, since its number goes
            // into that dictionary. It comes after the colour space, so swapping the two would
            // change the numbering.
            const std::uint32_t mask = doc.add(stream_object(
                fmt::format("/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8{}",
                            r.width, r.height, r.interpolate ? " /Interpolate true" : ""),
                std::move(*samples.alpha), compress));
            entries += " /SMask ";
            write_ref(entries, mask);
        }
        doc.set(use.ref, stream_object(std::move(entries), std::move(samples.color), compress));
    }
}

} // namespace detail

} // namespace platform::pdf
