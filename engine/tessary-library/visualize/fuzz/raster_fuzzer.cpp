// raster_fuzzer.cpp - libFuzzer target: any bytes, decoded as each raster format (the
// first byte picks raw pixel dimensions too), give an image within the budget or a
// message, never a crash or a leak.
#include "tessary/visualize/image/raster.hpp"

#include <cstdio>
#include <cstdlib>

using namespace tessary::visualize;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = tessary::foundations::Bytes::copy_of({data, size});
    const RasterDataFormat formats[] = {
        EncodedRasterFormat::Png,
        EncodedRasterFormat::Jpg,
        EncodedRasterFormat::Gif,
        EncodedRasterFormat::Webp,
        PixelFormat{PixelLayout::Rgb8, size > 0 ? data[0] : 1U, 3},
    };
    for (const RasterDataFormat& format : formats) {
        const auto decoded = decode_raster_image(bytes, format, std::nullopt);
        if (!decoded)
            continue;
        const PixelBuffer& p = decoded->pixels();
        if (p.samples.size() != std::size_t{p.width} * p.height * buffer_layout_bytes_per_pixel(p.layout)) {
            std::fprintf(stderr, "pixel buffer of the wrong size\n");
            std::abort();
        }
    }
    (void)detect_raster_format({data, size});
    return 0;
}
