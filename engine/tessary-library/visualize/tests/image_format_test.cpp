// image_format_test.cpp - the image format casts with their messages, their values cast
// back, and the guesses by extension and by content.
#include "tessary/visualize/image/image_format.hpp"

#include "raster_fixtures.hpp"

#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessary::visualize {
namespace {

namespace fnd = tessary::foundations;

fnd::Value str(const char* s) { return fnd::Value(fnd::Str(s)); }

// Builds the dictionary form of a format, which describes raw pixels. Tests leave out or add
// entries to reach the key checks.
fnd::Value pixels(std::initializer_list<std::pair<const char*, fnd::Value>> entries)
{
    fnd::Dictionary d;
    for (const auto& [key, value] : entries)
        d.insert(fnd::Str(key), value);
    return fnd::Value(std::move(d));
}

// The value cast to an image format (or auto) and turned back into a value; or the error.
std::string image_format_outcome(fnd::Value v)
{
    // The target is the format or auto, the same choice a script argument has, so the error texts
    // end in auto.
    auto cast = fnd::cast_value<fnd::Smart<ImageDataFormat>>(std::move(v));
    if (!cast)
        return "error: " + cast.error().message().str();
    if (cast->is_auto())
        return "auto";
    const fnd::Value back = image_format_to_value(cast->custom());
    auto again = fnd::cast_value<ImageDataFormat>(back);
    // The value made from a format must itself cast to that format. The check on the result comes
    // first because a failed cast has nothing to dereference, and EXPECT lets the remaining rows
    // run.
    EXPECT_TRUE(again && *again == cast->custom()) << fnd::value_repr(back);
    return fnd::value_repr(back);
}

// A value that fits no form at all gets the outer list of choices, while a dictionary with
// something wrong inside gets the inner reason, such as a missing key or an unknown encoding. The
// type found is named for an integer but not for a string, since strings are an accepted type with
// a wrong content.
TEST(ImageFormat, CastsAndTheirMessages)
{
    // A valid dimension, so that a dictionary row fails for the one entry it changes. The height
    // of 4294967296 is one more than 32 unsigned bits can hold.
    const fnd::Value i4(std::int64_t{4});
    const struct {
        fnd::Value value;
        std::string expected;
    } cases[] = {
        {str("png"), "\"png\""},
        {str("jpg"), "\"jpg\""},
        {str("webp"), "\"webp\""},
        {str("svg"), "\"svg\""},
        {str("pdf"), "\"pdf\""},
        {fnd::Value::auto_(), "auto"},
        {pixels({{"encoding", str("luma8")}, {"width", i4}, {"height", i4}}),
         "(encoding: \"luma8\", width: 4, height: 4)"},
        // Names are exact: no "jpeg", no capitals.
        {str("jpeg"),
         "error: expected \"png\", \"jpg\", \"gif\", \"webp\", dictionary, \"svg\", \"pdf\", or auto"},
        {str("PNG"),
         "error: expected \"png\", \"jpg\", \"gif\", \"webp\", dictionary, \"svg\", \"pdf\", or auto"},
        {i4, "error: expected \"png\", \"jpg\", \"gif\", \"webp\", dictionary, \"svg\", \"pdf\", or auto, found integer"},
        {pixels({{"encoding", str("rgb8")}, {"width", i4}}), "error: dictionary does not contain key \"height\""},
        {pixels({{"encoding", str("rgb8")}, {"width", i4}, {"height", i4}, {"depth", i4}}),
         "error: unexpected key \"depth\", valid keys are \"encoding\", \"width\", and \"height\""},
        {pixels({{"encoding", str("rgb8")}, {"width", fnd::Value(std::int64_t{-1})}, {"height", i4}}),
         "error: number must be at least zero"},
        {pixels({{"encoding", str("rgb8")}, {"width", i4}, {"height", fnd::Value(std::int64_t{4294967296})}}),
         "error: number too large"},
        {pixels({{"encoding", str("rgb16")}, {"width", i4}, {"height", i4}}),
         "error: expected \"rgb8\", \"rgba8\", \"luma8\", or \"lumaa8\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image_format_outcome(c.value), c.expected) << fnd::value_repr(c.value);
    EXPECT_EQ(fnd::cast_value<ImageFit>(str("contain")).value(), ImageFit::Contain);
    EXPECT_EQ(fnd::cast_value<ImageFit>(str("fill")).error().message().str(),
              "expected \"cover\", \"contain\", or \"stretch\"");
    EXPECT_EQ(fnd::cast_value<fnd::Smart<ImageScaling>>(str("crisp")).error().message().str(),
              "expected \"smooth\", \"pixelated\", or auto");
}

std::string named(std::optional<ImageDataFormat> format)
{
    return format ? fnd::value_repr(image_format_to_value(*format)) : "none";
}

// The extension is what follows the last dot of the last path part, compared without regard to
// case. A dot in a directory name does not count, nor does a leading one, so .png is a name
// without extension. Here jpeg is accepted, unlike in the cast, and both spellings give jpg; svgz
// gives svg.
TEST(ImageFormat, GuessedByExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpeg", "\"jpg\""}, {"PHOTO.JPG", "\"jpg\""},   {"cover.PNG", "\"png\""},
        {"a/b.gif", "\"gif\""},    {"x.webp", "\"webp\""},    {"d.svgz", "\"svg\""},
        {"d.Pdf", "\"pdf\""},      {"picture", "none"},       {".png", "none"},
        {"dir.png/picture", "none"}, {"archive.tar", "none"}, {"trailing.", "none"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(named(format_from_extension(path)), expected) << path;
}

TEST(ImageFormat, GuessedByContent)
{
    // Copies the characters without the terminating zero, so the lengths in the rows are exact.
    auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    // A gzip header alone is taken as svg, without unpacking. In the row with 2030 spaces the
    // namespace begins at byte 2042 and runs past 2048, which shows that it must lie wholly within
    // the first 2048 bytes. A pdf mark may follow other bytes, here 100 of them. The tiff header
    // and empty data both give none, so the caller has to deal with having no format.
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        const char* expected;
    } cases[] = {
        {"png", testing::make_png({}), "\"png\""},
        {"jpeg", testing::make_jpeg({}), "\"jpg\""},
        {"gzip, whatever it holds", {0x1F, 0x8B, 0, 0}, "\"svg\""},
        {"svg namespace", text(svg), "\"svg\""},
        {"namespace past the window", text(std::string(2048, ' ') + svg), "none"},
        {"namespace across the window's end", text(std::string(2030, ' ') + svg), "none"},
        {"pdf after some bytes", text(std::string(100, 'x') + "%PDF-1.7"), "\"pdf\""},
        {"tiff", {'I', 'I', 42, 0, 8, 0, 0, 0}, "none"},
        {"nothing", {}, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(named(detect_image_format(c.data)), c.expected) << c.name;
}

} // namespace
} // namespace tessary::visualize
