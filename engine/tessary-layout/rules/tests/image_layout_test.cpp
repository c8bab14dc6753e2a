/*
 * Checks the frame that image_frame builds for an image: its size, and where and how large the
 * image is drawn in it. Synthetic rasters of a chosen pixel size and density go through the three
 * fit modes and through regions that may expand on either axis. The helper placed() finds the
 * drawn item again, inside a clipping group if there is one, so clipped and unclipped results are
 * compared in the same coordinates. An image without pixels, the SVG unit and the registration of
 * the rule are checked apart.
 */
#include "tessary/layout/rules/paged_rules.hpp"

#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/image/image_elem.hpp"
#include "tessary/image/svg.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace vis = tessary::visualize;

AbsLength image_layout_pt(double v) { return AbsLength::pt(v); }

// An RGB raster of the given pixel size, with a stated DPI when given. Images are shared
// by their inputs, so the density is written into the (unread) encoded bytes as well.
vis::Image raster(std::uint32_t width, std::uint32_t height, std::optional<double> dpi = std::nullopt)
{
    // Rgb8 takes three bytes a pixel, so 200 by 100 needs 60000. The width is widened first, so
    // the product is computed in size_t and not in 32 bits.
    vis::PixelBuffer pixels{width, height, vis::BufferLayout::Rgb8,
                            std::vector<std::uint8_t>(std::size_t{width} * height * 3, 0x80)};
    // The density is cast to a single byte and so has to stay below 256: 144 fits, and no density
    // is written as 0. The last field carries the real value.
    vis::DecodedRaster decoded(vis::DecodedRaster::Record{
        foundations::Bytes::from_vector({static_cast<std::uint8_t>(dpi.value_or(0))}), vis::PixelFormat{vis::PixelLayout::Rgb8, width, height}, std::move(pixels),
        std::nullopt, std::nullopt, dpi});
    return vis::make_image(std::move(decoded), std::nullopt, {});
}

// The frame's one image item (directly, or inside the clipping group) and where it is.
struct Placed {
    Point position;
    Size size;
    bool clipped = false;
};

// Expects exactly one entry, either the image or a group around it. It uses EXPECT and not ASSERT
// because a fatal assertion can't return a value from a non-void function.
Placed placed(const Frame& frame)
{
    EXPECT_EQ(frame.entry_count(), 1U);
    const FrameEntry& entry = frame.entries()[0];
    if (const GroupItem* group = entry.item.as_group()) {
        // A group counts as clipping only if it really carries a clip path.
        EXPECT_TRUE(group->clip.has_value());
        Placed inner = placed(group->frame);
        // Positions inside a group are relative to that group, so its own offset is added to get
        // back to the outer frame.
        inner.position = Point{inner.position.x + entry.position.x, inner.position.y + entry.position.y};
        // Set after the recursive call, which reports false for the image item itself.
        inner.clipped = true;
        return inner;
    }
    const ImageItem* item = entry.item.as<ImageItem>();
    EXPECT_NE(item, nullptr);
    return Placed{entry.position, item ? item->size : Size{}, false};
}

void expect_near(AbsLength got, double points, const char* what)
{
    EXPECT_NEAR(got.to_pt(), points, 1e-6) << what;
}

// The raster is 200 by 100 pixels, a ratio of 2 to 1, in every case; density, fit and region vary.
TEST(ImageLayout, SizesFitsAndClipsARaster)
{
    struct Case {
        const char* name;
        std::optional<double> dpi;
        vis::ImageFit fit;
        Region region;
        double frame_w, frame_h, x, y, drawn_w, drawn_h;
        bool clipped;
    };
    // Room to spare and no expansion, so the natural size shows. The region called both forces 300
    // by 300 pt on either axis, where the three fits differ.
    const Region none{Size{image_layout_pt(500), image_layout_pt(500)}, {false, false}};
    const Region both{Size{image_layout_pt(300), image_layout_pt(300)}, {true, true}};
    // Natural size is pixels times 72 over the density, so 200 pixels at 144 dpi give 100 pt.
    // Filling 300 by 300, cover needs the height of 300 and so a width of 600, which starts at
    // (300 - 600) / 2 = -150. Contain takes the width of 300 and a height of 150, which starts at
    // (300 - 150) / 2 = 75.
    const Case cases[] = {
        {"natural size at 72 dpi", std::nullopt, vis::ImageFit::Cover, none, 200, 100, 0, 0, 200, 100, false},
        {"half size at 144 dpi", 144.0, vis::ImageFit::Cover, none, 100, 50, 0, 0, 100, 50, false},
        {"shrunk into a narrow region", std::nullopt, vis::ImageFit::Cover, Region{Size{image_layout_pt(100), image_layout_pt(500)}, {false, false}},
         100, 50, 0, 0, 100, 50, false},
        {"expanding horizontally", std::nullopt, vis::ImageFit::Cover, Region{Size{image_layout_pt(400), image_layout_pt(500)}, {true, false}},
         400, 200, 0, 0, 400, 200, false},
        {"expanding vertically", std::nullopt, vis::ImageFit::Cover, Region{Size{image_layout_pt(500), image_layout_pt(100)}, {false, true}},
         200, 100, 0, 0, 200, 100, false},
        {"cover overflows and clips", std::nullopt, vis::ImageFit::Cover, both, 300, 300, -150, 0, 600, 300, true},
        {"contain centres", std::nullopt, vis::ImageFit::Contain, both, 300, 300, 0, 75, 300, 150, false},
        {"stretch distorts", std::nullopt, vis::ImageFit::Stretch, both, 300, 300, 0, 0, 300, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = rules::image_frame(raster(200, 100, c.dpi), c.fit, c.region, syntax::Span::detached());
        expect_near(frame.size().x, c.frame_w, "frame width");
        expect_near(frame.size().y, c.frame_h, "frame height");
        const Placed p = placed(frame);
        expect_near(p.position.x, c.x, "x");
        expect_near(p.position.y, c.y, "y");
        expect_near(p.size.x, c.drawn_w, "drawn width");
        expect_near(p.size.y, c.drawn_h, "drawn height");
        EXPECT_EQ(p.clipped, c.clipped);
    }
}

// The exact size is left open here. isfinite rejects infinity as well as NaN, so neither can reach
// the layout from a division by a zero extent.
TEST(ImageLayout, DegenerateExtentsStayFinite)
{
    // An image with no pixels has no ratio: every quotient that is not a number counts 0.
    for (const bool expand : {false, true}) {
        const Frame frame = rules::image_frame(raster(0, 0), vis::ImageFit::Contain,
                                               Region{Size{image_layout_pt(100), image_layout_pt(100)}, {expand, false}},
                                               syntax::Span::detached());
        EXPECT_TRUE(std::isfinite(frame.size().x.to_raw()));
        EXPECT_TRUE(std::isfinite(frame.size().y.to_raw()));
    }
}

// An SVG unit is 1/96 inch and a point 1/72, so 96 units come out as 72 pt and 48 units as 36 pt.
TEST(ImageLayout, SvgUnitsAreNinetySixAnInch)
{
    const std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="48"><rect width="96" height="48"/></svg>)";
    auto svg = vis::render_prepared_svg(vis::PreparedSvg{text, false}, vis::SvgFonts{});
    ASSERT_TRUE(svg.has_value());
    const vis::Image image = vis::make_image(*svg, std::nullopt, {});
    // The region is larger than the drawing and does not expand, so the frame keeps the natural
    // size.
    const Frame frame = rules::image_frame(image, vis::ImageFit::Cover, Region{Size{image_layout_pt(500), image_layout_pt(500)}, {false, false}},
                                           syntax::Span::detached());
    expect_near(frame.size().x, 72, "width");
    expect_near(frame.size().y, 36, "height");
}

TEST(ImageLayout, TheImageRuleIsRegisteredForPagedOutput)
{
    foundations::NativeRuleTable table;
    rules::register_layout_rules(table);
    EXPECT_NE(table.find(vis::ImageElem::table, foundations::Target::Paged), nullptr);
}

} // namespace
