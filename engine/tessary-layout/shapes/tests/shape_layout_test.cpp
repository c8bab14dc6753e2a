/*
 * Tests the layout of rectangles, squares, circles and ellipses: frame sizes with and without a
 * body, fills and outlines, strokes on single sides, outsets, insets and the curves built for the
 * outlines. Builder helpers start from default fields, let a callback change them and wrap the
 * result as content, which run lays out with fresh engine state and no styles. Since layout may
 * nest shapes in groups, drawn walks the frame recursively and reports positions relative to the
 * outermost frame.
 */
#include "tessary/layout/shapes/shape_layout.hpp"

#include "tessary/visualize/shape.hpp"
#include "tessary/visualize/shape_elems.hpp"

#include "test_support.hpp"

#include <functional>

namespace {

using namespace shapes_test;
namespace vis = tessary::visualize;

using Layouter = diag::SourceResult<Frame> (*)(const fnd::Content&, fnd::EngineContext&, introspection::LocationSplitter&,
                                               const fnd::StyleChain&, const Region&);

// The callback edits the fields before they are moved into the content. It may be left out, and
// the check is needed because calling an empty std::function throws.
fnd::Content rect_with(std::function<void(vis::RectFields&)> edit = {})
{
    vis::RectFields f{};
    if (edit)
        edit(f);
    return fnd::content_new<vis::RectElem>(std::move(f));
}

// Circle and ellipse share one fields type, so the table alone picks the element. It is compared
// by address: the circle's own table gives a circle, any other an ellipse.
fnd::Content ellipse_like(const fnd::ElementTable& table, std::function<void(vis::EllipseFields&)> edit = {})
{
    vis::EllipseFields f{};
    if (edit)
        edit(f);
    return &table == &vis::CircleElem::table ? fnd::content_new<vis::CircleElem>(std::move(f))
                                              : fnd::content_new<vis::EllipseElem>(std::move(f));
}

fnd::Content square_with(std::function<void(vis::RectFields&)> edit = {})
{
    vis::RectFields f{};
    if (edit)
        edit(f);
    return fnd::content_new<vis::SquareElem>(std::move(f));
}

// Refers to a shape without owning it, so the frame it was collected from must stay alive as long
// as this is used.
struct Drawn {
    const vis::Shape* shape;
    Point position;  // in the outer frame
};

// Every shape of the frame and of its groups, depth first, with its position.
void collect(const Frame& frame, Point origin, std::vector<Drawn>& out)
{
    for (const FrameEntry& entry : frame.entries()) {
        // Offsets add up on the way down: a shape at (2, 3) inside a group at (10, 10) is reported
        // at (12, 13). Entries that are neither shapes nor groups are left out.
        const Point at{origin.x + entry.position.x, origin.y + entry.position.y};
        if (const auto* shape = entry.item.as<vis::Shape>())
            out.push_back({shape, at});
        else if (const GroupItem* group = entry.item.as_group())
            collect(group->frame, at, out);
    }
}

std::vector<Drawn> drawn(const Frame& frame)
{
    std::vector<Drawn> out;
    collect(frame, Point{}, out);
    return out;
}

// Keeps the order of drawn and drops the positions, for checks that only look at paint.
std::vector<const vis::Shape*> shapes_of(const Frame& frame)
{
    std::vector<const vis::Shape*> out;
    for (const Drawn& d : drawn(frame))
        out.push_back(d.shape);
    return out;
}

diag::SourceResult<Frame> run(Layouter layout, const fnd::Content& element, Region r)
{
    Engine engine;
    Locator locator;
    fnd::Styles none;
    return layout(element, engine.context, locator.splitter, fnd::StyleChain(none), r);
}

vis::Paint blue() { return vis::Paint(vis::Color::rgb(0, 0, 1)); }

} // namespace

TEST(ShapeLayout, SizesShapesWithAndWithoutBodies)
{
    // The default inset adds 10pt per axis, so this 50 by 12 body makes a rectangle of 60 by 22. A
    // square takes the larger of the two, 60, for both sides.
    const fnd::Content body = sized_block(50, 12, false);
    struct Case {
        const char* name;
        Layouter layout;
        fnd::Content element;
        Region region;
        double width, height;
    };
    // Without a body, the default width of 45 gives way to the region: it shrinks to 20 in a
    // narrow one and stretches to 80 in one that expands horizontally. A square with a given width
    // uses it for its height too, here 80 in a region only 20 high.
    const Case cases[] = {
        {"rect: 45 x 30", &shapes::layout_rect, rect_with(), region(500, 500), 45, 30},
        {"square: 30 x 30", &shapes::layout_square, square_with(), region(500, 500), 30, 30},
        {"circle: 30 x 30", &shapes::layout_circle, ellipse_like(vis::CircleElem::table), region(500, 500), 30, 30},
        {"ellipse: 45 x 30", &shapes::layout_ellipse, ellipse_like(vis::EllipseElem::table), region(500, 500), 45, 30},
        {"rect in a narrow region", &shapes::layout_rect, rect_with(), region(20, 500), 20, 30},
        {"rect expanding horizontally", &shapes::layout_rect, rect_with(), region(80, 500, true, false), 80, 30},
        {"square whose width is given", &shapes::layout_square, square_with(), region(80, 20, true, false), 80, 80},
        {"square measured around its body", &shapes::layout_square,
         square_with([&](vis::RectFields& f) { f.body = fnd::ContentOrNone{body}; }), region(500, 500), 60, 60},
        {"circle of radius 50 around a body", &shapes::layout_circle,
         ellipse_like(vis::CircleElem::table, [&](vis::EllipseFields& f) { f.body = fnd::ContentOrNone{body}; }),
         region(100, 100, true, true), 100, 100},
        {"rect around its body", &shapes::layout_rect,
         rect_with([&](vis::RectFields& f) { f.body = fnd::ContentOrNone{body}; }), region(500, 500), 60, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = run(c.layout, c.element, c.region);
        ASSERT_TRUE(frame.has_value());
        expect_pt(frame->size().x, c.width, "width");
        expect_pt(frame->size().y, c.height, "height");
    }
}

TEST(ShapeLayout, ACircleBodyFitsInsideTheCurve)
{
    // The body of a circle of radius 50 gets a square of 100 - (2 x 0.1464... x 100 + 10).
    fnd::Content body = content_block(BlockBody{fnd::content_empty()});
    // The block serves as a probe: it has no body, is 100% wide and high, and has a fill, so the
    // rectangle it draws shows exactly how much room the circle leaves for its body.
    auto& bf = fnd::content_fields_mut<BlockElem>(body);
    bf.body = std::optional<BlockBody>();
    bf.width = fnd::Smart<Rel>(rel_ratio(1));
    bf.height = Sizing{rel_ratio(1)};
    bf.fill = std::optional<vis::Paint>(blue());
    const fnd::Content circle =
        ellipse_like(vis::CircleElem::table, [&](vis::EllipseFields& f) { f.body = fnd::ContentOrNone{body}; });
    auto frame = run(&shapes::layout_circle, circle, region(100, 100, true, true));
    ASSERT_TRUE(frame.has_value());
    const auto shapes = drawn(*frame);
    ASSERT_EQ(shapes.size(), 2U);  // the outline first, then the body's fill
    EXPECT_TRUE(std::holds_alternative<Curve>(shapes[0].shape->geometry));
    const auto* fill = std::get_if<vis::RectGeometry>(&shapes[1].shape->geometry);
    ASSERT_NE(fill, nullptr);
    // 2 x 14.64 + 10 = 39.29 is taken off the 100, which leaves 60.71. Half of the 39.29 lies in
    // front of the body, hence the x of 19.64.
    EXPECT_NEAR(fill->size.x.to_pt(), 60.71, 0.01);
    EXPECT_NEAR(shapes[1].position.x.to_pt(), 19.64, 0.01);
}

TEST(ShapeLayout, FillsAndOutlines)
{
    struct Case {
        const char* name;
        Layouter layout;
        fnd::Content element;
        std::size_t shapes;      // shape items in the frame
        std::size_t stroked;     // of which stroked
        bool filled;
    };
    // An untouched stroke is auto and depends on the fill, whereas an explicitly empty optional
    // means no stroke at all. With no fill either, the frame then has no shape item, rather than
    // an invisible one.
    const Case cases[] = {
        {"no fill, no stroke: the 1pt black outline", &shapes::layout_rect, rect_with(), 1, 1, false},
        {"a fill and auto stroke: no outline", &shapes::layout_rect,
         rect_with([](vis::RectFields& f) { f.fill = std::optional<vis::Paint>(blue()); }), 1, 0, true},
        {"stroke none, no fill: nothing drawn", &shapes::layout_ellipse,
         ellipse_like(vis::EllipseElem::table,
                      [](vis::EllipseFields& f) { f.stroke = vis::ShapeStroke(std::optional<vis::StrokeValue>()); }),
         0, 0, false},
        {"an ellipse's outline is one curve", &shapes::layout_ellipse, ellipse_like(vis::EllipseElem::table), 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = run(c.layout, c.element, region(500, 500));
        ASSERT_TRUE(frame.has_value());
        const auto shapes = shapes_of(*frame);
        std::size_t stroked = 0;
        bool filled = false;
        for (const vis::Shape* s : shapes) {
            stroked += s->stroke.has_value();
            filled = filled || s->fill.has_value();
            // Each stroke found must equal the default one, so an outline of another width or
            // paint fails even when the counts match.
            if (s->stroke)
                EXPECT_EQ(*s->stroke, vis::FixedStroke{});
        }
        EXPECT_EQ(shapes.size(), c.shapes);
        EXPECT_EQ(stroked, c.stroked);
        EXPECT_EQ(filled, c.filled);
    }
}

TEST(ShapeLayout, OnlyTheGivenSideIsStroked)
{
    // The top side alone, the others none: whatever is drawn lies along the top edge.
    StrokeSides sides;
    // A SideStroke built without a value stands for no stroke, while the one for the top holds a
    // default StrokeValue and so draws with the defaults.
    sides.left = SideStroke();
    sides.right = SideStroke();
    sides.bottom = SideStroke();
    sides.top = SideStroke(vis::StrokeValue{});
    const fnd::Content element = rect_with([&](vis::RectFields& f) { f.stroke = vis::SidedStroke(sides); });
    auto frame = run(&shapes::layout_rect, element, region(500, 500));
    ASSERT_TRUE(frame.has_value());
    const auto shapes = drawn(*frame);
    // Without this check an empty drawing would pass, as the loop below would have nothing to
    // test.
    ASSERT_FALSE(shapes.empty());
    for (const Drawn& d : shapes) {
        const auto* curve = std::get_if<Curve>(&d.shape->geometry);
        ASSERT_NE(curve, nullptr);
        const CurveBounds bounds = curve_bounding_box(*curve);
        // Curve bounds are relative to the shape, so its position is added first. A 1pt stroke
        // centred on the edge at y = 0 covers -0.5 to 0.5; the limits fit both a bare centre line
        // and the outline of the stroke, with 1e-6 for rounding.
        EXPECT_LE((d.position.y + bounds.max.y).to_pt(), 0.5 + 1e-6);
        EXPECT_GE((d.position.y + bounds.min.y).to_pt(), -0.5 - 1e-6);
    }
}

TEST(ShapeLayout, AnOutsetGrowsTheDrawingNotTheFrame)
{
    const fnd::Content element = rect_with([](vis::RectFields& f) {
        f.outset = RelSides{rel_pt(5), rel_pt(5), rel_pt(5), rel_pt(5)};
    });
    auto frame = run(&shapes::layout_rect, element, region(500, 500));
    ASSERT_TRUE(frame.has_value());
    expect_pt(frame->size().x, 45, "frame width");
    // The rectangle has to be a direct entry of the frame, since its position and geometry are
    // read below without descending into groups.
    ASSERT_EQ(frame->entry_count(), 1U);
    expect_pt(frame->entries()[0].position.x, -5, "drawn x");
    const auto* rect = std::get_if<vis::RectGeometry>(&frame->entries()[0].item.as<vis::Shape>()->geometry);
    ASSERT_NE(rect, nullptr);
    // The outset counts on both sides: 45 + 5 + 5 = 55 wide and 30 + 5 + 5 = 40 high, drawn from
    // -5 so that it surrounds the 45 by 30 frame evenly.
    expect_pt(rect->size.x, 55, "drawn width");
    expect_pt(rect->size.y, 40, "drawn height");
}

TEST(ShapeLayout, InsetsOfAWholeAxisDoNotGrow)
{
    // 50% on the left and right leave nothing to grow back from: the axis keeps the body's
    // extent instead of dividing by zero.
    const fnd::Content element = rect_with([](vis::RectFields& f) {
        f.body = fnd::ContentOrNone{sized_block(10, 10, false)};
        // The sides run left, top, right, bottom. The explicit zeros replace the default inset,
        // which is why the height below is the body's 10 and not 20.
        f.inset = RelSides{rel_ratio(0.5), rel_pt(0), rel_ratio(0.5), rel_pt(0)};
    });
    auto frame = run(&shapes::layout_rect, element, region(100, 100));
    ASSERT_TRUE(frame.has_value());
    // Growing back would divide by 1 - (0.5 + 0.5) = 0, giving infinity or NaN, and isfinite
    // rejects both.
    EXPECT_TRUE(std::isfinite(frame->size().x.to_raw()));
    expect_pt(frame->size().y, 10, "height");
    EXPECT_GE(frame->size().x.to_raw(), 0.0);
}

TEST(ShapeLayout, CurvesOfEllipseAndRectangle)
{
    const Curve e = shapes::curve_from_ellipse(Size{pt(20), pt(10)});
    // A move and four cubics, one for each quarter.
    ASSERT_EQ(e.items.size(), 5U);
    EXPECT_EQ(e.items[0].kind, CurveItem::Kind::Move);
    expect_pt(e.items[0].points[0].y, 5, "starts at the left end");
    // The first control lies straight above the start, at 0.551784 of the vertical radius of 5: 5
    // - 2.759 = 2.241.
    expect_pt(e.items[1].points[0].y, 5 - 0.551784 * 5, "first control");
    expect_pt(e.items[4].points[2].x, 0, "ends where it began");
    EXPECT_NE(e.items[4].kind, CurveItem::Kind::Close);
    const Curve r = shapes::curve_from_rect(Size{pt(20), pt(10)});
    // A move, three sides and a close that draws the fourth. The ellipse needs no close item,
    // because its last cubic already ends at the start.
    ASSERT_EQ(r.items.size(), 5U);
    EXPECT_EQ(r.items[4].kind, CurveItem::Kind::Close);
}
