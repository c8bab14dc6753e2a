// The casts of layout settings: path vertices (and their way back to values), named
// paper sizes, and the length-or-ratio union.
#include "value_builders.hpp"

#include "tessary/layout/length_or_ratio.hpp"
#include "tessary/layout/paper.hpp"
#include "tessary/layout_types/path_vertex.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
using namespace tessary::layout;

// Casts script values to layout settings and compares the result or the exact error text. Small
// builders make lengths and points, and a cast vertex is flattened to a line of text so that
// successes and failures fit one expected column. Vertices are also turned back into values and
// cast again, while paper names and the length-or-ratio union are checked in one direction. The
// lengths built here have no em part.
Value pt(double points) { return Value(Length{AbsLength::pt(points), {}}); }
Value point(double x, double y) { return Value(array_of({pt(x), pt(y)})); }
// The typed counterpart of point(): the ratio and em parts of both coordinates stay zero.
RelPoint rel_point(double x, double y) { return {Rel{{}, Length{AbsLength::pt(x), {}}}, Rel{{}, Length{AbsLength::pt(y), {}}}}; }

std::string shown(const VertexSpec& v)
{
    // Cuts fractions off and leaves out ratio and em parts, so two vertices that differ just in
    // those look alike. The inputs of the table are whole absolute points for that reason.
    auto p = [](const RelPoint& q) {
        return "(" + std::to_string(static_cast<int>(q.x.abs.abs.to_pt())) + "," +
               std::to_string(static_cast<int>(q.y.abs.abs.to_pt())) + ")";
    };
    switch (v.kind) {
    case VertexSpec::Kind::Vertex: return "vertex " + p(v.vertex);
    case VertexSpec::Kind::MirroredControlPoint: return "mirrored " + p(v.vertex) + " " + p(v.control_in);
    case VertexSpec::Kind::AllControlPoints:
        return "all " + p(v.vertex) + " " + p(v.control_in) + " " + p(v.control_out);
    }
    return "";
}

TEST(PathVertex, PointsAndControlPoints)
{
    // An array of two is ambiguous: it can hold two coordinates or a point and its control point.
    // A length in front means coordinates, an array in front means points, and the error for a
    // mixed pair names the type that the first item led the cast to expect.
    struct Case {
        const char* name;
        Value input;
        std::string expected;
    } cases[] = {
        {"two coordinates", point(10, 20), "vertex (10,20)"},
        {"one point", Value(array_of({point(10, 20)})), "vertex (10,20)"},
        {"with its control point", Value(array_of({point(10, 20), point(5, 0)})), "mirrored (10,20) (5,0)"},
        {"with both control points", Value(array_of({point(10, 20), point(5, 0), point(-5, 0)})),
         "all (10,20) (5,0) (-5,0)"},
        {"no points", Value(Array()), "error: path vertex must have 1, 2, or 3 points"},
        {"four points", Value(array_of({point(0, 0), point(1, 1), point(2, 2), point(3, 3)})),
         "error: path vertex must have 1, 2, or 3 points"},
        // The first item decides how both are read.
        {"coordinate then point", Value(array_of({pt(10), point(1, 2)})),
         "error: expected relative length, found array"},
        {"point then coordinate", Value(array_of({point(1, 2), pt(10)})), "error: expected array, found length"},
        {"point of one item", Value(array_of({Value(array_of({pt(1)}))})),
         "error: array must contain exactly two items"},
        {"not an array", pt(5), "error: expected array, found length"},
    };
    for (auto& c : cases) {
        auto r = cast_value<VertexSpec>(c.input);
        // A failed cast is compared through its message behind "error: ", so a wrong success and a
        // wrong message both show up as a readable text difference.
        EXPECT_EQ(r ? shown(*r) : "error: " + r.error().message().str(), c.expected) << c.name;
    }
}

TEST(PathVertex, ReadsBackAsTheValueItCameFrom)
{
    // Control points that a kind does not use are left at their defaults, as the comparison after
    // the round trip is against the whole vertex.
    const VertexSpec vertices[] = {
        {VertexSpec::Kind::Vertex, rel_point(10, 20), {}, {}},
        {VertexSpec::Kind::MirroredControlPoint, rel_point(10, 20), rel_point(5, 0), {}},
        {VertexSpec::Kind::AllControlPoints, rel_point(10, 20), rel_point(5, 0), rel_point(-5, 0)},
    };
    for (const auto& v : vertices) {
        Value back = vertex_spec_to_value(v);
        EXPECT_EQ(*cast_value<VertexSpec>(back), v) << shown(v);
    }
    // A plain length comes back as a relative length.
    const Value pair = vertex_spec_to_value(*cast_value<VertexSpec>(point(1, 2)));
    EXPECT_TRUE(pair.as_array().items()[0].is(ValueKind::Relative));
}

TEST(Paper, NamedSizes)
{
    // Width and height are in millimetres. The 16:9 presentation height follows from its width:
    // 297 * 9 / 16 = 167.0625.
    struct Case {
        const char* name;
        double width;
        double height;
    } cases[] = {
        {"a4", 210, 297},
        {"us-ledger", 431.8, 279.4},  // landscape
        {"us-tabloid", 279.4, 431.8}, // the same sheet, portrait
        {"fr-jésus", 560, 760},
        {"fr-couronne-écriture", 360, 460},
        {"presentation-16-9", 297, 167.0625},
        {"iso-id-1", 85.6, 53.98},
    };
    for (const auto& c : cases) {
        auto paper = cast_value<Paper>(Value(c.name));
        // Stops the test on an unknown name, because the next lines dereference the result.
        ASSERT_TRUE(paper) << c.name;
        EXPECT_DOUBLE_EQ(paper->width_mm, c.width) << c.name;
        EXPECT_DOUBLE_EQ(paper->height_mm, c.height) << c.name;
    }
    // Adding or removing a named size changes this count. The two checks on the error text below
    // also fix which names come first and last.
    EXPECT_EQ(papers().size(), 107u);
    // Names are matched with their case: "a4" is accepted above, "A4" is not, and the error lists
    // the accepted names.
    const std::string unknown = cast_value<Paper>(Value("A4")).error().message().str();
    EXPECT_TRUE(unknown.starts_with(R"(expected "a0", "a1", "a2",)")) << unknown;
    EXPECT_TRUE(unknown.ends_with(R"("presentation-16-9", or "presentation-4-3")")) << unknown;
    // Accents count too, as "fr-jésus" is the accepted spelling.
    EXPECT_FALSE(cast_value<Paper>(Value("fr-jesus")));
    EXPECT_TRUE(cast_value<Paper>(Value(4)).error().message().str().ends_with(", found integer"));
    EXPECT_EQ(Cast<Paper>::describe().members()[0].docs(), "Produces a paper of the respective size.");
}

TEST(LengthOrRatio, KeepsWhichWasGiven)
{
    auto length = cast_value<LengthOrRatio>(pt(2));
    ASSERT_TRUE(length);
    EXPECT_FALSE(length->is_ratio);
    auto ratio = cast_value<LengthOrRatio>(Value(Ratio{0.5}));
    ASSERT_TRUE(ratio);
    EXPECT_TRUE(ratio->is_ratio);
    // A relative length is refused even when its length part is zero; it is not reduced to its
    // ratio.
    EXPECT_EQ(cast_value<LengthOrRatio>(Value(Rel{Ratio{0.5}, {}})).error().message(),
              "expected length or ratio, found relative length");
}

} // namespace
