// raster_soak_test.cpp - a mutation soak of the raster front end: the fixtures of every
// format, their bytes flipped, cut, repeated and spliced, decoded as every format. A run
// takes a fixed 4000 mutations (the same ones every time); for a longer soak by hand, under
// the sanitizers, FOLVANE_SOAK_SECONDS gives a time instead:
//   FOLVANE_SOAK_SECONDS=300 tessary_visualize_raster_tests --gtest_filter='RasterSoak.*'
// The libFuzzer target in fuzz/ does the same with coverage guidance where clang builds.
#include "tessary/visualize/image/raster.hpp"

#include "raster_fixtures.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

namespace tessary::visualize {
namespace {

using testing::ByteVec;

ByteVec mutate(const ByteVec& seed, std::mt19937_64& random)
{
    ByteVec out = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !out.empty(); ++e) {
        const std::size_t at = random() % out.size();
        switch (random() % 5) {
        case 0: out[at] ^= static_cast<std::uint8_t>(1U << (random() % 8)); break;
        case 1: out[at] = static_cast<std::uint8_t>(random()); break;
        case 2: out.resize(at); break;
        case 3: out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(at, 64))); break;
        default:
            // Big-endian sizes are where decoders trust the file: make one huge.
            for (std::size_t i = at; i < std::min(out.size(), at + 4); ++i)
                out[i] = 0xFF;
        }
    }
    return out;
}

TEST(RasterSoak, MutatedFilesNeverCrash)
{
    const char* seconds_text = std::getenv("FOLVANE_SOAK_SECONDS");
    const auto seconds = std::chrono::seconds(seconds_text ? std::atoi(seconds_text) : 0);
    constexpr std::uint64_t fixed_runs = 4000;
    const std::vector<ByteVec> seeds = {
        testing::make_png({.width = 5, .height = 3, .channels = 4, .phys = ByteVec(9, 1)}),
        testing::make_png({.width = 2, .height = 2, .bit_depth = 16, .channels = 1}),
        testing::make_jpeg({.width = 16, .height = 8, .exif = testing::make_tiff_block({.orientation = 6})}),
        testing::make_jpeg({.width = 16, .height = 16, .progressive = true}),
        testing::make_two_frame_gif(),
        testing::make_webp(4, 4, true),
    };
    const RasterDataFormat formats[] = {EncodedRasterFormat::Png, EncodedRasterFormat::Jpg, EncodedRasterFormat::Gif,
                                        EncodedRasterFormat::Webp};
    std::mt19937_64 random(20261217);
    const auto end = std::chrono::steady_clock::now() + seconds;
    std::uint64_t runs = 0;
    while (seconds_text ? std::chrono::steady_clock::now() < end : runs < fixed_runs) {
        const ByteVec data = mutate(seeds[random() % seeds.size()], random);
        const auto bytes = foundations::Bytes::copy_of(data);
        for (const RasterDataFormat& format : formats) {
            const auto decoded = decode_raster_image(bytes, format, std::nullopt);
            if (decoded) {
                const PixelBuffer& p = decoded->pixels();
                ASSERT_EQ(p.samples.size(), std::size_t{p.width} * p.height * buffer_layout_bytes_per_pixel(p.layout));
            }
        }
        ++runs;
    }
    RecordProperty("runs", static_cast<int>(runs));
}

} // namespace
} // namespace tessary::visualize
