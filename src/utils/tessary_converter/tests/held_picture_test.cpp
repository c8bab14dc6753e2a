// Pictures the document holds, made ready for a word processor: the pixel size read
// from the file's header, and the size the picture is shown at.
#include "folvane/utils/tessary_converter/held_picture.hpp"

#include "folvane/utils/base64.hpp"
#include "folvane/utils/testing/picture_fixtures.hpp"

#include <gtest/gtest.h>

namespace folvane::utils::tessary_converter {
namespace {

// Takes ints so that values above 0x7F can be listed in braces without a narrowing error. Zero
// bytes are kept, because each value is appended as one char and no C string is involved.
std::string byte_string(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

TEST(HeldPicture, PixelSizesFromTheHeaders)
{
    // In a PNG the width is the four bytes at offset 16 and the height the four at 20, which is
    // why the row with a side of 0 swaps out bytes 16 to 19. The APP0 length 0x0010 counts its own
    // two bytes, leaving 14 of filler.
    const std::string png = base64_decode(testing::two_colour_png_base64).value();
    // A JPEG opens with markers of its own before the frame header: an APP0 segment of 16
    // bytes, then a frame of 48 rows of 640 pixels.
    const std::string app0 = byte_string({0xFF, 0xE0, 0x00, 0x10}) + std::string(14, 'J');
    // Length 0x0011, precision 8, then height before width: 0x0030 is 48 and 0x0280 is 640. The
    // length claims 17 bytes but only 7 are given, so the size has to come out without the rest of
    // the segment.
    const std::string frame = byte_string({0x00, 0x11, 0x08, 0x00, 0x30, 0x02, 0x80});
    // GIF sides are little-endian: 0x2C, 0x01 is 300. The 0xC4 segment sits among the frame marker
    // codes but holds tables, so it must be stepped over by its length of 4.
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
    } cases[] = {
        {"PNG", png, std::pair{200u, 100u}},
        {"PNG with a side of 0", png.substr(0, 16) + byte_string({0, 0, 0, 0}) + png.substr(20), std::nullopt},
        {"GIF", "GIF89a" + byte_string({0x2C, 0x01, 0x20, 0x00}), std::pair{300u, 32u}},
        {"baseline JPEG", byte_string({0xFF, 0xD8}) + app0 + byte_string({0xFF, 0xC0}) + frame, std::pair{640u, 48u}},
        {"progressive JPEG after fill bytes", byte_string({0xFF, 0xD8, 0xFF, 0xFF, 0xC2}) + frame, std::pair{640u, 48u}},
        {"JPEG whose tables come first", byte_string({0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x04, 1, 2, 0xFF, 0xC1}) + frame,
         std::pair{640u, 48u}},
        {"JPEG cut short in its frame", byte_string({0xFF, 0xD8}) + app0 + byte_string({0xFF, 0xC0, 0x00, 0x11, 0x08}),
         std::nullopt},
        {"JPEG with a segment running past the end", byte_string({0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF}), std::nullopt},
        {"WebP", "RIFF\x10\0\0\0WEBPVP8 ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = image_pixel_size(c.bytes);
        // The dereference of c.size below relies on this check, which leaves the whole test on a
        // mismatch.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size)
            EXPECT_EQ(std::pair(size->width, size->height), *c.size);
    }
}

TEST(HeldPicture, ShownAtItsSizeWithinTheBox)
{
    const std::string png = testing::two_colour_png_source();
    // The default box is far larger than the pictures, so only rows that pass their own box are
    // limited by it.
    const auto shown = [&](nlohmann::ordered_json attrs, std::int64_t box_width = 100000,
                           std::int64_t box_height = 100000) -> std::string {
        const auto picture = held_picture({{"type", "image"}, {"attrs", std::move(attrs)}}, box_width, box_height);
        return picture ? std::to_string(picture->width) + "x" + std::to_string(picture->height) + " " + picture->kind
                             + (picture->description.empty() ? "" : " " + picture->description)
                       : "none";
    };
    // Worked row: 100 by 1000 pixels is 1500x15000 twips; a box height of 3000 divides both sides
    // by 5, giving 300x3000.
    const struct {
        const char* name;
        std::string got;
        std::string expected;
    } cases[] = {
        {"its own size, 15 twips to the pixel", shown({{"src", png}, {"alt", "Sea"}}), "3000x1500 png Sea"},
        {"a height alone keeps the proportions", shown({{"src", png}, {"height", "20px"}}), "600x300 png"},
        {"both sides as given", shown({{"src", png}, {"width", 10}, {"height", 40}}), "150x600 png"},
        {"a size in other units is its own", shown({{"src", png}, {"width", "50%"}}), "3000x1500 png"},
        {"held to the box's width", shown({{"src", png}}, 1000), "1000x500 png"},
        {"held to the box's height", shown({{"src", png}, {"width", 100}, {"height", 1000}}, 100000, 3000),
         "300x3000 png"},
        {"a blank description is none", shown({{"src", png}, {"alt", "  "}}), "3000x1500 png"},
        {"data that is not Base64", shown({{"src", "data:image/png,abc"}}), "none"},
        {"broken Base64", shown({{"src", "data:image/png;base64,%%%"}}), "none"},
        {"a picture by address", shown({{"src", "https://example.com/a.png"}}), "none"},
        {"no source", shown({{"alt", "x"}}), "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

} // namespace
} // namespace folvane::utils::tessary_converter
