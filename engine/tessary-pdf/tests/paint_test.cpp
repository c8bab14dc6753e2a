// paint_test.cpp - colours, gradient stops and placements as the writer receives them.
#include "tessary/pdf_export/paint.hpp"

#include "export_fixtures.hpp"

#include "tessary/visualize/gradient.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tessary::pdf_export {
namespace {

namespace pdf = platform::pdf;
using testing::pt;
using visualize::Color;
using visualize::ColorSpace;
using visualize::ColorVariant;

// A page to convert on, and the context around it.
struct Fixture {
    // The context points at the document and options in this same object, so a Fixture must stay
    // where it was built: a copy would still point into the old one.
    layout::pages::LaidOutDocument document = testing::document_of({testing::page(100, 100)});
    PdfExportOptions options;
    pdf::Document writer{pdf::Settings{}};
    ConversionContext context;
    // Members are initialised in the order they are declared, so the writer has to stand above the
    // surface it opens.
    pdf::Surface surface = writer.start_page(*pdf::PageSettings::make(100, 100));
    // The size is the container's box, used for paints placed relative to the parent. Its sides
    // differ so that swapped axes would show.
    GraphicsState state{{}, {}, layout::Size{pt(100), pt(50)}};

    Fixture()
    {
        context.document = &document;
        context.options = &options;
    }
    // Returns the paint and its alpha apart, as solid colours carry their opacity beside the
    // colour and not in it.
    std::pair<pdf::Paint, std::uint8_t> convert(const visualize::Paint& paint, layout::Size size, bool on_text = false)
    {
        auto out = convert_paint(context, paint, on_text, surface, state, size);
        EXPECT_TRUE(out);
        return *out;
    }
};

// Spreads the colours evenly from 0 to 1: two sit at 0 and 1, three at 0, 0.5 and 1. The angle is
// in radians. With no relative placement given, the conversion chooses one itself.
visualize::Paint gradient(visualize::GradientKind kind, std::vector<Color> colors, ColorSpace space,
                          double angle = 0, std::optional<visualize::RelativeTo> relative = std::nullopt)
{
    visualize::GradientData g;
    g.kind = kind;
    // A single colour is placed at 0 by hand, because dividing by the count less one would be 0 /
    // 0.
    for (std::size_t i = 0; i < colors.size(); ++i)
        g.stops.push_back({colors[i], colors.size() == 1 ? 0.0 : static_cast<double>(i) / (colors.size() - 1)});
    g.space = space;
    g.angle = angle;
    g.relative = relative;
    return *visualize::Paint::from_value(visualize::gradient_value(std::move(g)));
}

// The result refers into the paint, so it must not be kept longer than the paint. Any kind but the
// three gradients, such as a solid colour, throws from the last line.
const std::vector<pdf::Stop>& stops_of(const pdf::Paint& paint)
{
    if (const auto* l = std::get_if<pdf::LinearGradient>(&paint))
        return l->stops;
    if (const auto* r = std::get_if<pdf::RadialGradient>(&paint))
        return r->stops;
    return std::get<pdf::SweepGradient>(paint).stops;
}

TEST(PdfPaint, SolidColours)
{
    Fixture f;
    struct Case {
        const char* name;
        Color color;
        pdf::Color want;
        std::uint8_t alpha;
    };
    // Channels are scaled to 255 and rounded to the nearest: 0.5 is 127.5 and becomes 128, 0.25 is
    // 63.75 and becomes 64. CMYK carries no alpha here, so its alpha is full.
    const Case cases[] = {
        {"luma: grey with its alpha", Color::luma(0.5F, 0.5F), pdf::Grey{128}, 128},
        {"cmyk: opaque", Color::of(ColorVariant::Cmyk, 1, 0, 0.5F, 0), pdf::Cmyk{255, 0, 128, 0}, 255},
        {"rgb", Color::rgb(1, 0, 0, 0.25F), pdf::Srgb{255, 0, 0}, 64},
        {"oklab white becomes sRGB", Color::of(ColorVariant::Oklab, 1, 0, 0, 1), pdf::Srgb{255, 255, 255}, 255},
    };
    for (const auto& c : cases) {
        // A solid colour does not depend on the item's size, so an empty one will do.
        const auto [paint, alpha] = f.convert(visualize::Paint(c.color), layout::Size{});
        EXPECT_EQ(std::get<pdf::Color>(paint), c.want) << c.name;
        EXPECT_EQ(alpha, c.alpha) << c.name;
    }
}

TEST(PdfPaint, GradientStops)
{
    using visualize::GradientKind;
    const Color red = Color::rgb(1, 0, 0), blue = Color::rgb(0, 0, 1);
    const Color cyan = Color::of(ColorVariant::Cmyk, 1, 0, 0, 0), key = Color::of(ColorVariant::Cmyk, 0, 0, 0, 1);
    struct Case {
        const char* name;
        visualize::Paint paint;
        std::size_t count;
        // Which kind of colour the stops must hold. They never mix: one colour outside CMYK turns
        // the whole gradient to sRGB.
        bool cmyk;
    };
    // The counts include the gradient's own two stops: 35 is 2 + 33 and 22 is 2 + 20. For conics
    // the number of mixed stops depends on the colours as well as the space: two equal reds need
    // 4, red to blue in sRGB 20, and in Oklch 200.
    const Case cases[] = {
        {"linear in sRGB: the two stops", gradient(GradientKind::Linear, {red, blue}, ColorSpace::Srgb), 2, false},
        {"linear in Oklch: 1 + 33 + 1", gradient(GradientKind::Linear, {red, blue}, ColorSpace::Oklch), 35, false},
        {"radial in HSL: 1 + 33 + 1", gradient(GradientKind::Radial, {red, blue}, ColorSpace::Hsl), 35, false},
        {"all CMYK: CMYK stops", gradient(GradientKind::Linear, {cyan, key}, ColorSpace::Oklab), 2, true},
        {"one sRGB stop makes all sRGB", gradient(GradientKind::Linear, {cyan, red}, ColorSpace::Oklab), 2, false},
        {"conic in sRGB: 20 mixed stops", gradient(GradientKind::Conic, {red, blue}, ColorSpace::Srgb), 22, false},
        {"conic of equal colours: 4", gradient(GradientKind::Conic, {red, red}, ColorSpace::Srgb), 6, false},
        {"conic in Oklch: 200", gradient(GradientKind::Conic, {red, blue}, ColorSpace::Oklch), 202, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const auto [paint, alpha] = f.convert(c.paint, layout::Size{pt(10), pt(10)});
        EXPECT_EQ(alpha, 255);
        const auto& stops = stops_of(paint);
        // Ends the test on a wrong count, which would make the checks of the single stops
        // meaningless.
        ASSERT_EQ(stops.size(), c.count);
        for (const auto& s : stops) {
            // Compared with the flag, so it works both ways: a CMYK stop in an sRGB case fails
            // just as an sRGB stop in a CMYK case does.
            EXPECT_EQ(std::holds_alternative<pdf::Cmyk>(s.color), c.cmyk);
            EXPECT_GE(s.offset, 0);
            EXPECT_LE(s.offset, 1);
            if (c.cmyk) {
                EXPECT_EQ(s.opacity, 1);
            }
        }
    }
    // The conic's mixed stops at 0.05, 0.10, ... 1.0, then the last stop at 1 again.
    Fixture f;
    // Taken by value: the converted paint is a temporary that ends with this statement, and a
    // reference into it would dangle.
    const auto stops = stops_of(f.convert(gradient(GradientKind::Conic, {red, blue}, ColorSpace::Srgb),
                                          layout::Size{pt(10), pt(10)})
                                    .first);
    // Index 0 is the gradient's first stop, so mixed stop i sits at i / 20: the first at 0.05 and
    // the twentieth at 1.
    EXPECT_NEAR(stops[1].offset, 0.05, 1e-6);
    EXPECT_NEAR(stops[20].offset, 1.0, 1e-6);
    EXPECT_NEAR(stops[21].offset, 1.0, 1e-6);
}

TEST(PdfPaint, LinearPlacement)
{
    using visualize::GradientKind;
    const Color a = Color::rgb(1, 0, 0), b = Color::rgb(0, 0, 1);
    // The end points lie in a unit square and the transform stretches it to the item: at 90
    // degrees on a 10 pt square, (0, 1) lands at (0, 10). At 180 degrees the start moves to x = 1,
    // which keeps both points inside the square.
    struct Case {
        const char* name;
        double degrees;
        layout::Size size;
        float x1, y1, x2, y2;
        pdf::Transform transform;
    };
    const double square = 10;
    const Case cases[] = {
        {"0 degrees", 0, {pt(square), pt(square)}, 0, 0, 1, 0, pdf::Transform::scale(10, 10)},
        {"90 degrees", 90, {pt(square), pt(square)}, 0, 0, 0, 1, pdf::Transform::scale(10, 10)},
        {"180 degrees", 180, {pt(square), pt(square)}, 1, 0, 0, 0, pdf::Transform::scale(10, 10)},
        {"a zero width counts as 1 pt", 0, {pt(0), pt(10)}, 0, 0, 1, 0, pdf::Transform::scale(1, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const auto paint = f.convert(
            gradient(GradientKind::Linear, {a, b}, ColorSpace::Srgb, c.degrees * std::numbers::pi / 180), c.size);
        const auto& l = std::get<pdf::LinearGradient>(paint.first);
        // The points come from an angle in floating point, so they are compared with a tolerance;
        // the transform is compared exactly.
        EXPECT_NEAR(l.x1, c.x1, 1e-5);
        EXPECT_NEAR(l.y1, c.y1, 1e-5);
        EXPECT_NEAR(l.x2, c.x2, 1e-5);
        EXPECT_NEAR(l.y2, c.y2, 1e-5);
        EXPECT_EQ(l.transform, c.transform);
    }
}

TEST(PdfPaint, RelativeToTheParent)
{
    using visualize::GradientKind;
    const Color a = Color::rgb(1, 0, 0), b = Color::rgb(0, 0, 1);
    Fixture f;
    // Puts the item 30 right and 20 down inside its container. Seen from the item, the container's
    // corner is then at (-30, -20).
    f.state.transform = layout::Transform::translate(pt(30), pt(20));
    // On text an unset placement is the parent's: the container's box, back in the item's space.
    const auto on_text = std::get<pdf::LinearGradient>(
        f.convert(gradient(GradientKind::Linear, {a, b}, ColorSpace::Srgb), layout::Size{}, true).first);
    // The item's size is empty, so the scale of 100 by 50 can only come from the container's size
    // in the state.
    EXPECT_EQ(on_text.transform, (pdf::Transform{100, 0, 0, 50, -30, -20}));
    // Under a transform without an inverse the paint is placed on the item instead.
    f.state.transform.sx = layout::Ratio{0};
    f.state.transform.sy = layout::Ratio{0};
    const auto degenerate = std::get<pdf::LinearGradient>(
        f.convert(gradient(GradientKind::Linear, {a, b}, ColorSpace::Srgb, 0, visualize::RelativeTo::Parent),
                  layout::Size{pt(4), pt(2)})
            .first);
    // The item's own 4 by 2 pt with no offset: nothing of the container's box or of the
    // translation is left.
    EXPECT_EQ(degenerate.transform, pdf::Transform::scale(4, 2));
}

TEST(PdfPaint, StrokesAndMixing)
{
    Fixture f;
    visualize::FixedStroke stroke;
    stroke.thickness = pt(2);
    stroke.cap = visualize::LineCap::Round;
    stroke.join = visualize::LineJoin::Bevel;
    // A pattern of 3 pt on and 1 pt off, begun 0.5 pt in. The writer gets the same lengths as
    // plain numbers in points.
    stroke.dash = visualize::FixedDash{{pt(3), pt(1)}, pt(0.5)};
    stroke.miter_limit = 2.5;
    const auto out = make_pdf_stroke(f.context, stroke, false, f.surface, f.state, layout::Size{});
    ASSERT_TRUE(out);
    EXPECT_FLOAT_EQ(out->width, 2);
    EXPECT_FLOAT_EQ(out->miter_limit, 2.5F);
    EXPECT_EQ(out->cap, pdf::LineCap::Round);
    EXPECT_EQ(out->join, pdf::LineJoin::Bevel);
    // Has to hold before the pattern is read, as a stroke may have no dash.
    ASSERT_TRUE(out->dash);
    EXPECT_EQ(out->dash->array, (std::vector<float>{3, 1}));
    EXPECT_FLOAT_EQ(out->dash->offset, 0.5F);

    // The colours are averaged by weight, and two zero weights leave nothing to divide by, so the
    // mix reports an error instead of a colour.
    EXPECT_EQ(mix_two_colors(Color::rgb(0, 0, 0), 0, Color::rgb(1, 1, 1), 0, ColorSpace::Srgb).error(),
              "sum of weights must be positive");
    const auto grey = *mix_two_colors(Color::rgb(0, 0, 0), 1, Color::rgb(1, 1, 1), 1, ColorSpace::Srgb);
    // The result is a colour of the space it was mixed in; equal weights on 0 and 1 give 0.5.
    EXPECT_EQ(grey.variant, ColorVariant::Rgb);
    EXPECT_NEAR(grey.c[0], 0.5, 1e-6);
    // Hues 350 and 10 meet across 0: the mean is 360, not 180.
    const auto hue = *mix_two_colors(Color::of(ColorVariant::Hsl, 350, 1, 0.5F, 1), 1,
                                     Color::of(ColorVariant::Hsl, 10, 1, 0.5F, 1), 1, ColorSpace::Hsl);
    // The hue 10 counts as 370 so that the short way round is taken: (350 + 370) / 2 = 360. The
    // result is not wrapped back to 0, and the tolerance would refuse a 0.
    EXPECT_NEAR(hue.c[0], 360, 1e-3);
}

} // namespace
} // namespace tessary::pdf_export
