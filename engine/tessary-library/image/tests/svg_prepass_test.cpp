// The checks an SVG document passes before it is drawn: gzip, UTF-8, XML faults placed in
// the data, entity expansion, element counts, nesting and `use` expansion, and the
// inlining of linked and data-URL images with their errors.
#include "raster_fixtures.hpp"

#include "tessary/image/svg.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

using namespace tessary;
using namespace tessary::visualize;
namespace fixtures = tessary::visualize::testing;

// The span borrows the characters of `text`, so the string must outlive every use of the result. A
// temporary passed inside a call to `prepare_svg` lives until the end of that full expression,
// which is long enough for the call.
std::span<const std::uint8_t> bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string gzip(const std::string& text)
{
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // `deflateBound` needs the initialised stream, and its upper bound lets one `deflate` call
    // with `Z_FINISH` complete without a loop. The string is cut to `total_out` afterwards, since
    // the bound is usually larger than the result.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string base64(const std::vector<std::uint8_t>& data)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Testing `i + 2 < size` rather than `i < size - 2` keeps the unsigned arithmetic from
    // wrapping on inputs shorter than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        for (int shift : {18, 12, 6, 0})
            out += alphabet[(v >> shift) & 63];
    }
    // After the loop zero, one or two bytes remain; with zero, neither branch runs and no padding
    // is added. One byte 0x4D becomes 0x4D0000, whose top two six-bit groups are 19 and 16, giving
    // "TQ==".
    if (i + 1 == data.size()) {
        const std::uint32_t v = data[i] << 16;
        out += std::string{alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == data.size()) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        out += std::string{alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
    }
    return out;
}

// Left unclosed, so each user appends its content and "</svg>". The xlink prefix is declared here
// because some documents write `xlink:href`, which would otherwise use an unbound prefix.
const std::string svg_open = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                             "width='10' height='10'>";

// `count` nested groups around nothing.
std::string nested(std::size_t count)
{
    // The root svg counts as a level too, so `count` groups nest `count + 1` deep. That is why
    // `svg_max_depth - 1` groups are accepted and `svg_max_depth` groups are refused.
    std::string out = svg_open;
    for (std::size_t i = 0; i < count; ++i)
        out += "<g>";
    for (std::size_t i = 0; i < count; ++i)
        out += "</g>";
    return out + "</svg>";
}

// Each group uses the one before it twice: 2^levels elements once instanced.
std::string doubling_uses(int levels)
{
    // The text grows by one group per level while the copies double: 8 levels stand for 256 rects
    // and 20 levels for 1,048,576. The groups sit in `defs` and nothing draws them, yet the
    // expansion is still expected to count.
    std::string out = svg_open + "<defs><rect id='l0'/>";
    for (int i = 1; i <= levels; ++i)
        out += "<g id='l" + std::to_string(i) + "'><use href='#l" + std::to_string(i - 1) + "'/><use href='#l" +
               std::to_string(i - 1) + "'/></g>";
    return out + "</defs></svg>";
}

// The pre-pass's outcome: the text written out, or the error with its place.
std::string outcome(const std::string& data, const SvgLinkResolver& resolve)
{
    // Success and failure both become one string, so a table row needs a single expected value for
    // either.
    auto prepared = prepare_svg(bytes(data), resolve);
    if (prepared)
        return prepared->text;
    std::string out = prepared.error().message;
    // Line and column are printed as held, counted from zero. For "<svg>\n<g></svg>" the place is
    // @1:5, the second line at the name in the closing tag. Errors without a place get no suffix.
    if (const auto& lc = prepared.error().pos.line_col)
        out += " @" + std::to_string(lc->line) + ":" + std::to_string(lc->column);
    return out;
}

TEST(SvgPrepass, ChecksAndWritesTheDocument)
{
    // No document in this test links an image, so a call to this resolver would put its message
    // into an outcome that expects something else.
    const SvgLinkResolver no_links = [](std::string_view) -> std::expected<SvgLinkedImage, std::string> {
        return std::unexpected("no links here");
    };
    // The written form spells `<g/>` as an open and close pair and keeps the escapes, while the
    // apostrophe needs none inside double quotes.
    const std::string small = "<?xml version='1.0'?><!-- drawn by hand --><svg a=\"x&amp;&lt;'\">t&gt;<g/></svg>";
    const std::string written = "<svg a=\"x&amp;&lt;'\">t&gt;<g></g></svg>";
    struct Case {
        const char* name;
        std::string data;
        std::string expected;
    };
    // The broken gzip row keeps 12 bytes, enough for the ten-byte header to be recognised before
    // the data runs out. In the entity bomb `a` is 64 characters and each later entity repeats the
    // previous one 16 times, so one `&e;` means 4,194,304 characters from a document of under 400.
    // Its place, column 348, is the first `&e;` in the content.
    const Case cases[] = {
        {"comments and the declaration go", small, written},
        {"gzip", gzip(small), written},
        {"broken gzip", gzip(small).substr(0, 12), "failed to parse SVG (file is not compressed correctly)"},
        {"Latin-1", "<svg>caf\xE9</svg>", "failed to parse SVG (file is not valid utf-8)"},
        {"a bad closing tag", "<svg>\n<g></svg>", "failed to parse SVG (found closing tag 'svg' instead of 'g') @1:5"},
        {"unclosed", "<svg><g>", "failed to parse SVG (unclosed element 'g') @0:8"},
        {"internal entities expand",
         "<!DOCTYPE svg [<!ENTITY c 'red'>]><svg fill='&c;'>&c;</svg>", "<svg fill=\"red\">red</svg>"},
        {"external entities are never read",
         "<!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><svg>&x;</svg>", "<svg></svg>"},
        {"an entity bomb",
         "<!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'>"
         "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
         "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
         "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
         "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>]><svg>&e;&e;&e;&e;</svg>",
         "failed to parse SVG (limit on input amplification factor (from DTD and entities) breached) @0:348"},
        {"nesting at the limit", nested(svg_max_depth - 1), outcome(nested(svg_max_depth - 1), no_links)},
        {"nesting past the limit", nested(svg_max_depth), "failed to parse SVG (file is too large)"},
        {"a use cycle", svg_open + "<g id='a'><use href='#b'/></g><g id='b'><use xlink:href='#a'/></g></svg>",
         "failed to parse SVG (file is too large)"},
        {"a use of itself", svg_open + "<use id='a' href='#a'/></svg>", "failed to parse SVG (file is too large)"},
        {"uses that expand past the limit", doubling_uses(20), "failed to parse SVG (file is too large)"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, since all rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.data, no_links), c.expected);
    }
    // Few doublings stay well within the limit.
    EXPECT_TRUE(prepare_svg(bytes(doubling_uses(8)), no_links).has_value());
    EXPECT_FALSE(prepare_svg(bytes(nested(svg_max_depth - 1)), no_links)->text.empty());
}

TEST(SvgPrepass, InlinesLinkedImages)
{
    const std::vector<std::uint8_t> png = fixtures::make_png({});
    const std::vector<std::uint8_t> huge = fixtures::png_header_only(30000, 30000);
    const std::vector<std::uint8_t> jpeg = fixtures::make_jpeg({});
    // Filled by the resolver through its reference capture, so it must be cleared before a check
    // that looks at which links were asked for.
    std::vector<std::string> asked;
    const SvgLinkResolver resolve = [&](std::string_view href) -> std::expected<SvgLinkedImage, std::string> {
        asked.emplace_back(href);
        if (href == "a.png")
            return SvgLinkedImage{foundations::Bytes::copy_of(png), EncodedRasterFormat::Png};
        // JPEG bytes labelled as PNG: the expected data URL carries the resolver's label with the
        // bytes unchanged.
        if (href == "photo.png")
            return SvgLinkedImage{foundations::Bytes::copy_of(jpeg), EncodedRasterFormat::Png};
        if (href == "huge.png")
            return SvgLinkedImage{foundations::Bytes::copy_of(huge), EncodedRasterFormat::Png};
        // This text reappears inside the parentheses of the reported error, so "gone.png" yields
        // "searched at /gone.png".
        return std::unexpected("file not found, searched at /" + std::string(href));
    };
    const auto image = [](const std::string& href) { return svg_open + "<image xlink:href='" + href + "'/></svg>"; };
    // The same root element as `svg_open`, but with the double quotes the writer uses.
    const std::string written_open = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/"
                                     "xlink\" width=\"10\" height=\"10\">";
    struct Case {
        const char* name;
        std::string data;
        std::string expected;
    };
    // A dropped data URL loses only its attribute: the `image` element stays and no error is
    // raised. Errors quote the whole reference, even a long data URL.
    const Case cases[] = {
        {"a link is inlined", image("a.png"),
         written_open + "<image xlink:href=\"data:image/png;base64," + base64(png) + "\"></image></svg>"},
        // The extension decides the kind; the bytes must still decode as what they are.
        {"a JPEG named .png", image("photo.png"),
         written_open + "<image xlink:href=\"data:image/png;base64," + base64(jpeg) + "\"></image></svg>"},
        {"a raster data URL stays", image("data:image/png;base64," + base64(png)),
         written_open + "<image xlink:href=\"data:image/png;base64," + base64(png) + "\"></image></svg>"},
        {"other data URLs go", image("data:image/svg+xml;base64,PHN2Zy8+"), written_open + "<image></image></svg>"},
        {"a missing file", image("gone.png"),
         "failed to load linked image gone.png in SVG (file not found, searched at /gone.png)"},
        {"a huge link", image("huge.png"), "failed to load linked image huge.png in SVG (file is too large)"},
        {"a huge data URL", image("data:image/png;base64," + base64(huge)),
         "failed to load linked image data:image/png;base64," + base64(huge) + " in SVG (file is too large)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.data, resolve), c.expected);
    }

    // Only the first broken link is tried and reported.
    asked.clear();
    EXPECT_EQ(outcome(svg_open + "<image href='one.png'/><image href='two.png'/></svg>", resolve),
              "failed to load linked image one.png in SVG (file not found, searched at /one.png)");
    EXPECT_EQ(asked, std::vector<std::string>{"one.png"});
    // `use` references are not links.
    asked.clear();
    // Had "#r" reached the resolver, it would have failed there and been recorded, so both checks
    // guard against it.
    EXPECT_TRUE(prepare_svg(bytes(svg_open + "<rect id='r'/><use href='#r'/></svg>"), resolve).has_value());
    EXPECT_TRUE(asked.empty());
}

TEST(SvgPrepass, NotesFilters)
{
    const SvgLinkResolver none = [](std::string_view) -> std::expected<SvgLinkedImage, std::string> {
        return std::unexpected("");
    };
    // An empty filter that no element refers to is enough to set the flag.
    EXPECT_TRUE(prepare_svg(bytes(svg_open + "<filter id='f'/></svg>"), none)->has_filters);
    EXPECT_FALSE(prepare_svg(bytes(svg_open + "</svg>"), none)->has_filters);
}

} // namespace
