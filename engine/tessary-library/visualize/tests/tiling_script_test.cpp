// Tilings as scripts make them: the argument and construction checks in their order,
// the step that must stay positive, the code form, equality, and the deprecated name.
#include "script_cases.hpp"

namespace {

using namespace tessary::visualize::testing;

// Tiling expressions are evaluated as scripts and compared by their code form or by the exact
// error text with its column, so the tables also fix which check reports first. Argument checks
// cover the body, the types and the number of items; construction then looks at the size, the
// spacing and finally their sum. The columns follow from the expression starting at 10: in
// tiling(size: ...) the size value is at 23.
TEST(TilingScript, ChecksInTheirOrder)
{
    expect_values({
        {"tiling()", "1:10: missing argument: body\n"},
        {"tiling([x], [y])", "1:22: unexpected argument\n"},
        {"tiling(size: 5pt)[x]", "1:23: expected array or auto, found length\n"},
        {"tiling(size: (10pt,))[x]",
         "1:23: array must contain exactly two items\n  hint: the first item determines the value for the X axis and "
         "the second item the value for the Y axis\n"},
        {"tiling(spacing: auto)[x]", "1:26: expected array, found auto\n"},
        {"tiling(relative: \"page\")[x]", "1:27: expected \"self\", \"parent\", or auto\n"},
        {"tiling(size: (1em, 10pt))[x]", "1:23: tile size must be absolute\n"},
        {"tiling(size: (0pt, 10pt))[x]", "1:23: tile size must be non-zero and non-infinite\n"},
        {"tiling(size: (10pt, float.inf * 1pt))[x]", "1:23: tile size must be non-zero and non-infinite\n"},
        {"tiling(spacing: (1em, 0pt))[x]", "1:26: tile spacing must be absolute\n"},
        {"tiling(spacing: (0pt, -float.inf * 1pt))[x]", "1:26: tile spacing must be finite\n"},
        // A bad size is reported before a bad spacing.
        {"tiling(size: (1em, 1pt), spacing: (1em, 0pt))[x]", "1:23: tile size must be absolute\n"},
        // The laid-out body is the tile: an empty one has no size.
        {"tiling([])", "1:10: tile size must be non-zero\n  hint: try setting the size manually\n"},
    });
}

// Painting steps by size plus spacing: tiles may overlap, but a step of zero or less
// would put them all at one place.
TEST(TilingScript, StepStaysPositive)
{
    const std::string_view step_error =
        "tile spacing must be greater than the negative tile size\n  hint: tiles may overlap, but the size plus the "
        "spacing must be positive on both axes\n";
    const auto at = [&](std::string_view where) { return std::string(where) + ": " + std::string(step_error); };
    // The error points at the spacing when one is given, at column 46 behind a size of (10pt,
    // 10pt), and otherwise at the size at column 23.
    const std::string zero_x = at("1:46"), negative_y = at("1:46"), negative_size = at("1:23");
    // The sum decides, not the sign of either part: 10pt - 5pt = 5pt passes, 10pt - 10pt = 0pt and
    // 10pt - 12pt = -2pt fail, and a size of -10pt passes with a spacing of 11pt because 1pt
    // remains. One bad axis is enough to fail.
    expect_values({
        {"tiling(size: (10pt, 10pt), spacing: (-5pt, -5pt))[x]", "tiling((10pt, 10pt), spacing: (-5pt, -5pt), ..)"},
        {"tiling(size: (10pt, 10pt), spacing: (-10pt, 0pt))[x]", zero_x},
        {"tiling(size: (10pt, 10pt), spacing: (0pt, -12pt))[x]", negative_y},
        {"tiling(size: (-10pt, 10pt))[x]", negative_size},
        {"tiling(size: (-10pt, 10pt), spacing: (11pt, 0pt))[x]", "tiling((-10pt, 10pt), spacing: (11pt, 0pt), ..)"},
    });
}

// A zero spacing is left out of the code form, and lengths print in points, so 1cm appears as
// 28.35pt. Equality goes by content: two separately built tilings with the same body and settings
// are equal. An explicit relative: "self" still differs from the default, which is auto.
TEST(TilingScript, CodeFormAndEquality)
{
    expect_values({
        {"tiling(size: (30pt, 30pt))[x]", "tiling((30pt, 30pt), ..)"},
        {"tiling(size: (30pt, 30pt), spacing: (10pt, 10pt))[x]", "tiling((30pt, 30pt), spacing: (10pt, 10pt), ..)"},
        {"tiling(size: (1cm, 2.5pt), spacing: (0pt, 0pt))[x]", "tiling((28.35pt, 2.5pt), ..)"},
        {"type(tiling(size: (10pt, 10pt))[x])", "tiling"},
        {"{ let t = tiling(size: (10pt, 10pt))[x]; t == t }", "true"},
        {"tiling(size: (10pt, 10pt))[x] == tiling(size: (10pt, 10pt))[x]", "true"},
        {"tiling(size: (10pt, 10pt))[x] == tiling(size: (10pt, 10pt), spacing: (1pt, 0pt))[x]", "false"},
        {"tiling(size: (10pt, 10pt))[x] == tiling(size: (10pt, 10pt), relative: \"self\")[x]", "false"},
        {"tiling(size: (10pt, 10pt), relative: auto)[x] == tiling(size: (10pt, 10pt))[x]", "true"},
        {"2pt + tiling(size: (10pt, 10pt))[x]", "2pt + tiling((10pt, 10pt), ..)"},
        {"(tiling(size: (10pt, 10pt))[x],).contains(tiling(size: (10pt, 10pt))[x])", "true"},
    });
}

TEST(TilingScript, PatternIsTheDeprecatedName)
{
    // The run is kept, rather than only its printed value, because the warning has to be read from
    // it as well.
    auto run = run_script("pattern == tiling");
    EXPECT_EQ(run->binding_repr("r"), "true");
    EXPECT_EQ(run->warnings_text(), "1:10: the name `pattern` is deprecated, use `tiling` instead\n  hint: it will be "
                                    "removed in Tessary 0.15.0\n");
    // Warnings do not appear in value_outcome, so the deprecated name yields just the tiling,
    // printed under its current name.
    EXPECT_EQ(value_outcome("pattern(size: (5pt, 5pt))[x]"), "tiling((5pt, 5pt), ..)");
}

} // namespace
