/*
 * Runs the layout functions for lines, polygons, paths and curves on small elements and inspects
 * the frame that comes back: its size, its entries, and the geometry, stroke and fill of the shape
 * in it. Builder helpers turn plain point numbers into element content, open_shapes_run lays one
 * element out with fresh engine state and no styles, and only_shape takes the single expected
 * shape out of the frame. The last test follows the error path, where layout returns a message
 * instead of a frame.
 */
#include "tessary/layout/shapes/open_shapes.hpp"

#include "tessary/geometry/angle.hpp"
#include "tessary/visualize/curve_elem.hpp"
#include "tessary/visualize/line_elem.hpp"
#include "tessary/visualize/path_elem.hpp"
#include "tessary/visualize/polygon_elem.hpp"
#include "tessary/visualize/shape.hpp"

#include "test_support.hpp"

#include <limits>

namespace {

using namespace shapes_test;
namespace vis = tessary::visualize;

using Layouter = diag::SourceResult<Frame> (*)(const fnd::Content&, fnd::EngineContext&, introspection::LocationSplitter&,
                                               const fnd::StyleChain&, const Region&);

constexpr double open_shapes_inf = std::numeric_limits<double>::infinity();

// Both coordinates are plain points without a ratio part, so expected values built from them do
// not depend on the region's size.
RelPoint at(double x, double y) { return RelPoint{rel_pt(x), rel_pt(y)}; }

// Start and length are assigned as they come, nullopt included. End and angle are touched only
// when given; otherwise they keep what the value-initialized Fields holds. Passing nullopt four
// times therefore measures the defaults.
fnd::Content line(std::optional<RelPoint> start, std::optional<RelPoint> end, std::optional<Rel> length,
                  std::optional<double> degrees)
{
    vis::LineElem::Fields f{};
    f.start = start;
    if (end)
        f.end = std::optional<RelPoint>(*end);
    f.length = length;
    if (degrees)
        f.angle = Angle::from_degrees(*degrees);
    return fnd::content_new<vis::LineElem>(std::move(f));
}

fnd::Content polygon(std::vector<RelPoint> vertices, std::optional<vis::Paint> fill = std::nullopt)
{
    vis::PolygonElem::Fields f{};
    f.vertices = std::move(vertices);
    if (fill)
        f.fill = std::optional<vis::Paint>(*fill);
    return fnd::content_new<vis::PolygonElem>(std::move(f));
}

fnd::Content path(std::vector<VertexSpec> vertices, bool closed = false)
{
    vis::PathElem::Fields f{};
    f.vertices = std::move(vertices);
    f.closed = closed;
    return fnd::content_new<vis::PathElem>(std::move(f));
}

// A corner without handles: the two empty trailing members are the control points, which the bent
// vertex in PolygonsAndPaths fills in.
VertexSpec vertex(double x, double y) { return VertexSpec{VertexSpec::Kind::Vertex, at(x, y), {}, {}}; }

// The kind tag and the element type of the content are stated separately, so this helper and the
// two below keep them paired.
vis::CurveComponent move_to(double x, double y)
{
    return {vis::CurveComponent::Kind::Move, fnd::content_new<vis::CurveMove>({.start = at(x, y)})};
}
vis::CurveComponent line_to(double x, double y)
{
    return {vis::CurveComponent::Kind::Line, fnd::content_new<vis::CurveLine>({.end = at(x, y)})};
}
vis::CurveComponent close(vis::CloseMode mode)
{
    return {vis::CurveComponent::Kind::Close, fnd::content_new<vis::CurveClose>({.mode = mode})};
}
fnd::Content curve(std::vector<vis::CurveComponent> components, std::optional<vis::Paint> fill = std::nullopt)
{
    vis::CurveElem::Fields f{};
    f.components = std::move(components);
    // A missing fill stays unset rather than becoming some paint, because the auto stroke depends
    // on whether a fill exists.
    if (fill)
        f.fill = std::optional<vis::Paint>(*fill);
    return fnd::content_new<vis::CurveElem>(std::move(f));
}

// Engine, locator and styles live only for this call, while the tests read the returned frame
// afterwards, so the result must not depend on them. The empty style chain leaves the element's
// own fields and defaults to decide the outcome.
diag::SourceResult<Frame> open_shapes_run(Layouter layout, const fnd::Content& element, Region r)
{
    Engine engine;
    Locator locator;
    fnd::Styles none;
    return layout(element, engine.context, locator.splitter, fnd::StyleChain(none), r);
}

// Uses EXPECT because the ASSERT macros of GoogleTest return without a value and so do not compile
// here. Gives null unless the frame has exactly one entry. The shape belongs to the frame, so keep
// the frame alive while using the pointer.
const vis::Shape* only_shape(const Frame& frame)
{
    EXPECT_EQ(frame.entry_count(), 1U);
    return frame.entry_count() == 1 ? frame.entries()[0].item.as<vis::Shape>() : nullptr;
}

vis::Paint open_shapes_blue() { return vis::Paint(vis::Color::rgb(0, 0, 1)); }

} // namespace

// A line is checked in two parts: the entry's position in the frame, and the geometry's end as an
// offset from that position. From (10, 10) to (0, 0) the position is (10, 10) and the offset (-10,
// -10), while the frame's size stays positive at 10 by 10.
TEST(OpenShapes, Lines)
{
    struct Case {
        const char* name;
        fnd::Content element;
        Region region;
        double width, height;   // of the frame
        double x, y;            // where the line starts
        double dx, dy;          // where it goes from there
    };
    // The ratio case uses a region with unequal sides to tell the axes apart: half of the width
    // 200 is 100, while half of the height would be 250.
    const Case cases[] = {
        {"defaults: 30pt to the right", line(std::nullopt, std::nullopt, std::nullopt, std::nullopt), region(500, 500),
         30, 0, 0, 0, 30, 0},
        {"90 degrees points down", line(std::nullopt, std::nullopt, rel_pt(10), 90.0), region(500, 500), 0, 10, 0, 0, 0,
         10},
        {"start and end", line(at(10, 10), at(0, 0), std::nullopt, std::nullopt), region(500, 500), 10, 10, 10, 10, -10,
         -10},
        {"50% of the region's width", line(std::nullopt, std::nullopt, rel_ratio(0.5), std::nullopt), region(200, 500),
         100, 0, 0, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = open_shapes_run(&shapes::layout_line, c.element, c.region);
        // A failed ASSERT leaves the whole test, so the frame is never dereferenced without a
        // value, but later cases are then skipped too.
        ASSERT_TRUE(frame.has_value());
        expect_pt(frame->size().x, c.width, "width");
        expect_pt(frame->size().y, c.height, "height");
        const vis::Shape* shape = only_shape(*frame);
        ASSERT_NE(shape, nullptr);
        expect_pt(frame->entries()[0].position.x, c.x, "x");
        expect_pt(frame->entries()[0].position.y, c.y, "y");
        const auto* geometry = std::get_if<vis::LineGeometry>(&shape->geometry);
        ASSERT_NE(geometry, nullptr);
        // Compared with a tolerance because an angle goes through floating-point trigonometry:
        // 10pt at 90 degrees can leave an x of about 6e-16 instead of 0.
        EXPECT_NEAR(geometry->to.x.to_pt(), c.dx, 1e-9);
        EXPECT_NEAR(geometry->to.y.to_pt(), c.dy, 1e-9);
        EXPECT_EQ(shape->stroke, std::optional<vis::FixedStroke>(vis::FixedStroke{}));
        EXPECT_FALSE(shape->fill.has_value());
    }
}

TEST(OpenShapes, PolygonsAndPaths)
{
    {
        // The part above y = 0 lies outside the frame; a polygon's frame is kept whole.
        auto frame = open_shapes_run(&shapes::layout_polygon, polygon({at(0, 0), at(10, -5), at(20, 10)}), region(500, 500));
        ASSERT_TRUE(frame.has_value());
        expect_pt(frame->size().x, 20, "width");
        // The height is 10, not 15: the size reaches from the origin to the largest coordinate, so
        // the vertex at y = -5 adds nothing.
        expect_pt(frame->size().y, 10, "height");
        EXPECT_EQ(frame->kind(), FrameKind::Hard);
        const vis::Shape* shape = only_shape(*frame);
        ASSERT_NE(shape, nullptr);
        const auto& items = std::get<Curve>(shape->geometry).items;
        // Three vertices make a move, two sides and a close; the third side has no item of its
        // own. A closed path differs, as its last side is a separate cubic.
        ASSERT_EQ(items.size(), 4U);
        EXPECT_EQ(items.back().kind, CurveItem::Kind::Close);
    }
    // A braced range needs one common tuple type. That holds because both layout functions share a
    // signature and the string literals, though of different lengths, decay to const char*.
    for (auto [name, layout, element] : {std::tuple{"polygon without vertices", &shapes::layout_polygon, polygon({})},
                                         std::tuple{"path without vertices", &shapes::layout_path, path({})}}) {
        SCOPED_TRACE(name);
        auto frame = open_shapes_run(layout, element, region(500, 500));
        ASSERT_TRUE(frame.has_value());
        // No vertices is valid input: layout succeeds with a zero-sized frame that has no entry,
        // not even an empty shape.
        EXPECT_EQ(frame->size(), Size{});
        EXPECT_TRUE(frame->is_empty());
    }
    {
        auto frame = open_shapes_run(&shapes::layout_path, path({vertex(50, 50)}), region(500, 500));
        ASSERT_TRUE(frame.has_value());
        // The vertex at (50, 50) does not enlarge the frame, since no segment follows it. Moves of
        // a curve element do count, as the Curves test shows.
        EXPECT_EQ(frame->size(), Size{});
        const vis::Shape* shape = only_shape(*frame);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(std::get<Curve>(shape->geometry).items.size(), 1U) << "a lone move";
    }
    {
        // Straight vertices: cubics whose controls are their end points; closed back home.
        auto frame = open_shapes_run(&shapes::layout_path, path({vertex(0, 0), vertex(20, 0), vertex(20, 10)}, true), region(500, 500));
        ASSERT_TRUE(frame.has_value());
        expect_pt(frame->size().x, 20, "width");
        expect_pt(frame->size().y, 10, "height");
        const auto& items = std::get<Curve>(only_shape(*frame)->geometry).items;
        // One move, three cubics and a close: the third cubic is the side from (20, 10) back to
        // the start, which is why items[3] ends at the origin.
        ASSERT_EQ(items.size(), 5U);
        EXPECT_EQ(items[1].kind, CurveItem::Kind::Cubic);
        // A cubic stores its two controls first and its end point last, so points[0] and points[1]
        // here are the start and the end of the side from (0, 0) to (20, 0).
        EXPECT_EQ(items[1].points[0], (Point{}));
        EXPECT_EQ(items[1].points[1], (Point{pt(20), AbsLength()}));
        EXPECT_EQ(items[3].points[2], (Point{}));
        EXPECT_EQ(items[4].kind, CurveItem::Kind::Close);
    }
    {
        // A bent segment grows the frame to its extreme, not its control point.
        VertexSpec bent{VertexSpec::Kind::AllControlPoints, at(20, 0), at(0, 20), at(0, 0)};
        auto frame = open_shapes_run(&shapes::layout_path, path({vertex(0, 0), bent}), region(500, 500));
        ASSERT_TRUE(frame.has_value());
        // Only the segment's second control has a y other than 0, namely 20, so y(t) = 60 t²(1 -
        // t). It peaks at t = 2/3 with about 8.9, between the two limits; measuring control points
        // would give 20.
        EXPECT_GT(frame->size().y.to_pt(), 5);
        EXPECT_LT(frame->size().y.to_pt(), 20);
    }
}

TEST(OpenShapes, Curves)
{
    {
        auto frame = open_shapes_run(&shapes::layout_curve, curve({line_to(10, 10)}), region(500, 500));
        ASSERT_TRUE(frame.has_value());
        const auto& items = std::get<Curve>(only_shape(*frame)->geometry).items;
        // One component becomes two items, because layout puts a move in front of the line.
        ASSERT_EQ(items.size(), 2U);
        EXPECT_EQ(items[0].points[0], (Point{})) << "a first line starts at the origin";
    }
    {
        auto frame = open_shapes_run(&shapes::layout_curve, curve({move_to(30, 5), move_to(10, 10), line_to(20, 10)}), region(500, 500));
        ASSERT_TRUE(frame.has_value());
        // The width comes from the first move at x = 30, although the drawing itself ends at x =
        // 20. That move leaves bounds but no item, so three components give two items.
        expect_pt(frame->size().x, 30, "both moves enlarge the frame");
        const auto& items = std::get<Curve>(only_shape(*frame)->geometry).items;
        ASSERT_EQ(items.size(), 2U);
        EXPECT_EQ(items[0].points[0], (Point{pt(10), pt(10)})) << "the drawing starts at the second move";
    }
    {
        auto frame = open_shapes_run(&shapes::layout_curve, curve({move_to(10, 20), close(vis::CloseMode::Smooth)}), region(500, 500));
        ASSERT_TRUE(frame.has_value());
        // A move becomes an item only once a segment follows, so nothing is drawn here, yet the
        // point (10, 20) still makes the frame 20 high.
        EXPECT_TRUE(frame->is_empty()) << "a close right after a move appends nothing";
        expect_pt(frame->size().y, 20, "the move's bounds stay");
    }
    {
        auto frame = open_shapes_run(&shapes::layout_curve,
                         curve({move_to(0, 0), line_to(10, 0), line_to(10, 10), close(vis::CloseMode::Smooth)}),
                         region(500, 500));
        ASSERT_TRUE(frame.has_value());
        const auto& items = std::get<Curve>(only_shape(*frame)->geometry).items;
        // A move, two lines, then two items for the one close component: a cubic from (10, 10)
        // back to the start and the close itself.
        ASSERT_EQ(items.size(), 5U);
        ASSERT_EQ(items[3].kind, CurveItem::Kind::Cubic);
        EXPECT_EQ(items[3].points[1], (Point{})) << "the second control is the start point";
        EXPECT_EQ(items[4].kind, CurveItem::Kind::Close);
    }
    // Auto stroke: the default outline without fill, none with one.
    for (bool filled : {false, true}) {
        auto frame = open_shapes_run(&shapes::layout_curve,
                         curve({line_to(10, 10)}, filled ? std::optional(open_shapes_blue()) : std::nullopt), region(500, 500));
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(only_shape(*frame)->stroke.has_value(), !filled);
    }
}

TEST(OpenShapes, InfiniteExtentsFail)
{
    // Ratios of an unbounded region count 0; an infinite length does not.
    const Region unbounded = region(open_shapes_inf, 100);
    // Only x is infinite, so a single unbounded axis has to be enough to make layout fail.
    const RelPoint far{rel_pt(open_shapes_inf), rel_pt(0)};
    struct Case {
        Layouter layout;
        fnd::Content element;
        const char* message;
    };
    // Line and path speak of an infinite length, polygon and curve of an infinite size. The texts
    // are compared whole, so rewording one in the layout code means changing it here as well.
    const Case cases[] = {
        {&shapes::layout_line, line(std::nullopt, std::nullopt, rel_pt(open_shapes_inf), std::nullopt),
         "cannot create line with infinite length"},
        {&shapes::layout_path, path({vertex(0, 0), VertexSpec{VertexSpec::Kind::Vertex, far, {}, {}}}),
         "cannot create path with infinite length"},
        {&shapes::layout_polygon, polygon({at(0, 0), far}), "cannot create polygon with infinite size"},
        {&shapes::layout_curve,
         curve({vis::CurveComponent{vis::CurveComponent::Kind::Line, fnd::content_new<vis::CurveLine>({.end = far})}}),
         "cannot create curve with infinite size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto frame = open_shapes_run(c.layout, c.element, unbounded);
        // Stops here if layout succeeded, since there would be no error to read below.
        ASSERT_FALSE(frame.has_value());
        EXPECT_EQ(frame.error().front().message.view(), c.message);
    }
}
