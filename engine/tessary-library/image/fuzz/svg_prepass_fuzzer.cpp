// svg_prepass_fuzzer.cpp - libFuzzer target: any bytes, checked as an SVG document whose
// links all resolve to one tiny PNG, give the document written out within its limits or
// a load error, never a crash, a hang or a leak.
#include "tessary/image/svg.hpp"

#include <cstdio>
#include <cstdlib>

using namespace tessary::visualize;

namespace {

// A 1 × 1 grey PNG.
constexpr std::uint8_t tiny_png[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00,
    0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81, 0x77, 0xCD, 0x72,
    0xB6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SvgLinkResolver resolve = [](std::string_view) -> std::expected<SvgLinkedImage, std::string> {
        return SvgLinkedImage{tessary::foundations::Bytes::copy_of(tiny_png), EncodedRasterFormat::Png};
    };
    auto prepared = prepare_svg({data, size}, resolve);
    if (prepared && prepared->text.size() > svg_max_bytes) {
        std::fprintf(stderr, "written document past its limit\n");
        std::abort();
    }
    return 0;
}
