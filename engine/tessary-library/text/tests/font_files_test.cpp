// Describing the faces of a packaged font family (fonts-dejavu-core) and checking the
// descriptions against what the font configuration tool (fc-query, package fontconfig)
// reads from the same files: family, weight, slant, width, spacing and character set.
#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_fallback.hpp"
#include "tessary/text/font_index.hpp"

#include "tool_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tessary::text;
namespace fs = std::filesystem;

const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
// A face of colour bitmaps (package fonts-noto-color-emoji), whose character map has
// 32-bit groups.
const fs::path emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

std::vector<std::uint8_t> read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> dejavu_files()
{
    std::vector<fs::path> files;
    if (fs::is_directory(dejavu))
        for (const auto& entry : fs::directory_iterator(dejavu))
            if (entry.path().extension() == ".ttf")
                files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

// The tool's weight scale at the OpenType weights that it maps exactly.
int tool_weight(std::uint16_t weight)
{
    static const std::map<std::uint16_t, int> scale = {{100, 0},   {200, 40},  {300, 50},  {400, 80},
                                                         {500, 100}, {600, 180}, {700, 200}, {800, 205},
                                                         {900, 210}};
    const auto found = scale.find(weight);
    return found == scale.end() ? -1 : found->second;
}

int tool_slant(FontStyle style)
{
    switch (style) {
    case FontStyle::Normal:
        return 0;
    case FontStyle::Italic:
        return 100;
    case FontStyle::Oblique:
        return 110;
    }
    return -1;
}

// The tool's character set ("20-7e a0 ...", hexadecimal) as runs.
CodepointRuns tool_charset(const std::string& text)
{
    std::vector<CodepointRange> ranges;
    for (const std::string& item : split(text, ' ')) {
        if (item.empty())
            continue;
        const auto dash = item.find('-');
        const auto first = static_cast<char32_t>(std::stoul(item.substr(0, dash), nullptr, 16));
        const auto last =
            dash == std::string::npos ? first : static_cast<char32_t>(std::stoul(item.substr(dash + 1), nullptr, 16));
        ranges.push_back({first, last});
    }
    return codepoint_runs_from_ranges(std::move(ranges));
}

// Our coverage without the C0 and C1 controls and DEL, which the tool leaves out of
// every character set.
CodepointRuns without_controls(const CodepointRuns& runs)
{
    std::vector<CodepointRange> ranges;
    std::uint32_t start = 0;
    const auto counts = runs.counts();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::uint32_t end = start + counts[i];
        if (i % 2 == 1)
            for (std::uint32_t c = start; c < end; ++c)
                if (!(c < 0x20 || (c >= 0x7F && c < 0xA0)))
                    ranges.push_back({c, c});
        start = end;
    }
    return codepoint_runs_from_ranges(std::move(ranges));
}

class DejaVuFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dejavu_files().empty()) << "the DejaVu fonts are missing: install the package fonts-dejavu-core";
        ASSERT_TRUE(testing_tools::tool_available("fc-query"))
            << "fc-query is missing: install the package fontconfig";
    }
};

TEST_F(DejaVuFiles, DescriptionsAgreeWithTheFontConfigurationTool)
{
    ASSERT_TRUE(fs::exists(emoji)) << "the emoji font is missing: install the package fonts-noto-color-emoji";
    std::vector<fs::path> files = dejavu_files();
    files.push_back(emoji);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<std::uint8_t> data = read_file(file);
        ASSERT_EQ(FontFace::count_in(data), 1u);
        const auto description = describe_font_data(data, 0);
        ASSERT_TRUE(description.has_value());

        const auto output = testing_tools::tool_output(
            {"fc-query", "-f", "%{family}|%{weight}|%{slant}|%{width}|%{spacing}|%{charset}\n", file.string()});
        ASSERT_TRUE(output.has_value());
        const std::vector<std::string> fields = split(output->substr(0, output->find('\n')), '|');
        ASSERT_EQ(fields.size(), 6u) << *output;

        // The tool lists the typographic family first; trimming the style words off
        // the legacy family name ("DejaVu Sans Condensed", "DejaVu Sans Light") must
        // arrive at the same name.
        EXPECT_EQ(description->family, split(fields[0], ',').front());
        EXPECT_EQ(tool_weight(description->variant.weight), std::stoi(fields[1]));
        // The oblique faces also set the italic bit of fsSelection, which outranks the
        // "Oblique" of their names here; the tool lets the name decide.
        const int slant = std::stoi(fields[2]);
        if (slant == tool_slant(FontStyle::Oblique))
            EXPECT_NE(description->variant.style, FontStyle::Normal);
        else
            EXPECT_EQ(tool_slant(description->variant.style), slant);
        EXPECT_EQ(description->variant.stretch / 10, std::stoi(fields[3]));
        // The tool decides spacing from the glyph advances, not from the post table.
        EXPECT_EQ(description->traits.has(FontTraits::monospace), fields[4] == "100");
        EXPECT_EQ(without_controls(description->coverage), tool_charset(fields[5]));
    }
}

TEST_F(DejaVuFiles, ABookOfTheFamilyChoosesFaces)
{
    FontIndex book;
    for (const fs::path& file : dejavu_files())
        if (const auto description = describe_font_data(read_file(file), 0))
            book.push(*description);

    const auto family_of = [&](std::optional<FontId> id) {
        return id ? book.description(*id).family : std::string("none");
    };
    const auto variant_of = [&](std::optional<FontId> id) {
        return id ? book.description(*id).variant : FontVariant{};
    };

    const auto bold_italic_serif =
        font_book_select_family(book, "dejavu serif", {FontStyle::Italic, 700, 1000});
    EXPECT_EQ(variant_of(bold_italic_serif), (FontVariant{FontStyle::Italic, 700, 1000}));
    const auto condensed = font_book_select_family(book, "dejavu sans", {FontStyle::Normal, 400, 875});
    EXPECT_EQ(variant_of(condensed), (FontVariant{FontStyle::Normal, 400, 875}));
    // The monospaced family has no light face: the regular one is nearest.
    const auto light_mono = font_book_select_family(book, "dejavu sans mono", {FontStyle::Normal, 200, 1000});
    EXPECT_EQ(variant_of(light_mono), (FontVariant{FontStyle::Normal, 400, 1000}));

    // A character of the mathematical alphanumerics, which only the math face covers.
    const FontDescription& mono = book.description(*font_book_select_family(book, "dejavu sans mono", {}));
    EXPECT_EQ(family_of(font_book_select_fallback(book, &mono, {}, "\U0001D4D0")), "DejaVu Math TeX Gyre");
    // A Cyrillic letter that every face covers: the like monospaced face wins.
    const auto cyrillic = font_book_select_fallback(book, &mono, {}, "\u0416");
    EXPECT_EQ(family_of(cyrillic), "DejaVu Sans Mono");
    EXPECT_TRUE(book.description(*cyrillic).traits.has(FontTraits::monospace));
}

} // namespace
