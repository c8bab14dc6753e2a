// png_chunks.cpp - a walk over the chunks of a PNG file, for the facts kept beside the
// image data (the pHYs density, the eXIf block) and the JFIF density of JPEG files.
//
// The walk reads only chunk headers: it stops at a truncated chunk, at a length that
// passes the end, and at IEND; the pHYs chunk counts only before the first IDAT. A
// separate check finds a length that passes the end before the first IDAT, on which the
// decode fails at once.
#include "raster_codecs.hpp"

#include <algorithm>
#include <cstring>

namespace tessary::visualize::codecs {

namespace {

constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t be32(const std::uint8_t* p) noexcept
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Calls visit(type, body) for each chunk until it answers false or the chunks end.
template <typename Visit>
void walk_chunks(std::span<const std::uint8_t> data, Visit&& visit) noexcept
{
    if (data.size() < 8 || std::memcmp(data.data(), png_signature, 8) != 0)
        return;
    std::size_t at = 8;
    // Length, type, body and CRC: 12 bytes besides the body.
    while (data.size() - at >= 12) {
        const std::uint32_t length = be32(data.data() + at);
        if (length > data.size() - at - 12)
            return;
        const std::string_view type(reinterpret_cast<const char*>(data.data() + at + 4), 4);
        if (!visit(type, data.subspan(at + 8, length)) || type == "IEND")
            return;
        at += 12 + std::size_t{length};
    }
}

} // namespace

std::optional<double> png_physical_density(std::span<const std::uint8_t> data) noexcept
{
    std::optional<double> density;
    walk_chunks(data, [&](std::string_view type, std::span<const std::uint8_t> body) {
        if (type == "IDAT")
            return false;
        if (type != "pHYs")
            return true;
        // Pixels per unit on x and y, then the unit: 1 is the metre.
        if (body.size() >= 9 && body[8] == 1) {
            const double per_metre = std::max(be32(body.data()), be32(body.data() + 4));
            const double ppi = per_metre * 0.0254;
            if (ppi > 0.0)
                density = ppi;
        }
        return false;
    });
    return density;
}

std::optional<std::span<const std::uint8_t>> png_exif_chunk(std::span<const std::uint8_t> data) noexcept
{
    std::optional<std::span<const std::uint8_t>> found;
    walk_chunks(data, [&](std::string_view type, std::span<const std::uint8_t> body) {
        if (type != "eXIf")
            return true;
        found = body;
        return false;
    });
    return found;
}

bool png_header_chunk_past_end(std::span<const std::uint8_t> data) noexcept
{
    if (data.size() < 8 || std::memcmp(data.data(), png_signature, 8) != 0)
        return false;
    std::size_t at = 8;
    // The length and type; the body and CRC after them.
    while (data.size() - at >= 8) {
        const std::uint32_t length = be32(data.data() + at);
        const std::string_view type(reinterpret_cast<const char*>(data.data() + at + 4), 4);
        if (type == "IDAT" || type == "IEND")
            return false;
        if (length > data.size() - at - 8)
            return true;
        at += 8 + std::size_t{length};
        if (data.size() - at < 4)
            return false;
        at += 4;
    }
    return false;
}

std::optional<std::optional<double>> jfif_density(std::span<const std::uint8_t> d) noexcept
{
    // Start of image, the APP0 marker and its length, "JFIF\0", version 1.
    if (d.size() < 18 || d[0] != 0xFF || d[1] != 0xD8 || d[2] != 0xFF || d[3] != 0xE0 || d[4] != 0x00)
        return std::nullopt;
    if (std::memcmp(d.data() + 6, "JFIF\0", 5) != 0 || d[11] != 1)
        return std::nullopt;
    if (((std::uint32_t{d[4]} << 8) | d[5]) < 16)
        return std::nullopt;
    const double x = (std::uint32_t{d[14]} << 8) | d[15];
    const double y = (std::uint32_t{d[16]} << 8) | d[17];
    const double dots = std::max(x, y);
    double ppi = 0.0;
    if (d[13] == 1)
        ppi = dots;
    else if (d[13] == 2)
        ppi = dots * 2.54;
    else
        return std::nullopt;
    return ppi > 0.0 ? std::optional<double>(ppi) : std::optional<double>();
}

} // namespace tessary::visualize::codecs
