// Gradients as scripts make them: stops and their checks in order, sampling, the
// reading methods, sharp and repeated forms and the code form.
#include "script_cases.hpp"

namespace {

using namespace tessary::visualize::testing;

// The order of the checks is part of what scripts see, so sources with two faults fix which one is
// reported. Stops at 50% and 20% break both the order and the rule that the first is 0%, and the
// order is reported. A last stop at 120% is out of range before it is a wrong end. Moving a check
// changes these messages.
TEST(GradientScript, StopChecksInTheirOrder)
{
    // Without offsets the stops are spread evenly, so three land on 0%, 50% and 100%. When only
    // some have offsets, the error points at a stop lacking one, wherever it stands. Equal
    // neighbours are allowed, which is how a hard edge at 50% is written. With the default radius
    // of 50%, a focal radius of 60% fails the size check, while exactly 50% passes it and fails
    // the containment check. A focal centre at 100% lies 50 points from the middle and is refused;
    // at 99% it is 49 points away and accepted.
    expect_values({
        {"gradient.linear(red)", "1:10: a gradient must have at least two stops\n  hint: try filling the shape with a single color instead\n"},
        // Every argument is read before the stops are counted.
        {"gradient.conic(red, center: 5)", "1:38: expected array, found integer\n"},
        {"gradient.radial(red, radius: 5pt)", "1:39: expected ratio, found length\n"},
        {"gradient.linear(red, green, blue).stops().map(s => s.at(1))", "(0%, 50%, 100%)"},
        {"gradient.linear((red, 0%), blue)", "1:37: either all stops must have an offset or none of them can\n  hint: try adding an offset to all stops\n"},
        {"gradient.linear(red, (blue, 100%))", "1:26: either all stops must have an offset or none of them can\n  hint: try adding an offset to all stops\n"},
        {"gradient.linear((red, 50%), (blue, 20%))", "1:38: offsets must be in monotonic order\n"},
        {"gradient.linear((red, 0%), (blue, 120%))", "1:37: offset must be between 0 and 1\n"},
        {"gradient.linear((red, 10%), (blue, 100%))", "1:26: first stop must have an offset of 0\n  hint: try setting this stop to `0%`\n"},
        {"gradient.linear((red, 0%), (blue, 90%))", "1:37: last stop must have an offset of 100%\n  hint: try setting this stop to `100%`\n"},
        {"gradient.linear((red, 0%, 5%), blue)", "1:26: a color stop must contain exactly two entries\n"},
        {"gradient.linear((red, 90deg), blue)", "1:26: expected ratio, found angle\n"},
        {"gradient.linear(red, blue, dir: btt).angle()", "270deg"},
        {"gradient.linear(red, blue, angle: 45deg, dir: ttb)", "1:51: unexpected argument: dir\n"},
        {"gradient.radial(red, blue, focal-radius: 60%)", "1:51: the focal radius must be smaller than the end radius\n  hint: try using a focal radius of `0%` instead\n"},
        {"gradient.radial(red, blue, focal-radius: 50%)", "1:10: the focal circle must be inside of the end circle\n  hint: try using a focal center of `auto` instead\n"},
        {"gradient.radial(red, blue, focal-center: (100%, 50%))", "1:10: the focal circle must be inside of the end circle\n  hint: try using a focal center of `auto` instead\n"},
        {"gradient.radial(red, blue, focal-center: (99%, 50%)).focal-center()", "(99%, 50%)"},
        {"gradient.radial(red, blue, center: (30%, 40%)).focal-center()", "(30%, 40%)"},
        {"gradient.linear(red, blue, space: color.hsl).space() == color.hsl", "true"},
        {"gradient.linear((red, 0%), (green, 50%), (blue, 50%), (yellow, 100%)).stops().len()", "4"},
    });
}

// Sampling treats its two argument types differently: a ratio is clamped to the ends, whereas an
// angle wraps around the circle, so -90deg is 270deg, or 75%. NaN gives the first colour.
TEST(GradientScript, SamplingAndReading)
{
    // At 0% the stop's own colour comes back in its own space, and of several stops at 0% the last
    // one wins. Further on the result is a mix in the gradient's space, oklab by default, even at
    // 100%. At a hard edge the earlier stop is used, and the row compares with green.mix(green)
    // because plain green is rgb and would be unequal. A reading method that does not fit the kind
    // of gradient returns none instead of failing.
    expect_values({
        {"{ let g = gradient.linear(red, blue); g.sample(-10%) == g.sample(0%) }", "true"},
        {"{ let g = gradient.linear(red, blue); g.sample(-90deg) == g.sample(75%) }", "true"},
        {"gradient.linear(red, blue).sample(0%)", "rgb(\"#ff4136\")"},
        {"gradient.linear(red, blue).sample(100%).space() == oklab", "true"},
        {"gradient.linear(red, blue).sample(float.nan * 1%) == red", "true"},
        {"{ let g = gradient.linear((red, 0%), (green, 50%), (blue, 50%), (yellow, 100%)); g.sample(50%) == green.mix(green) }", "true"},
        {"gradient.linear((red, 0%), (green, 0%), (blue, 100%)).sample(0%) == green", "true"},
        {"gradient.linear(color.hsl(350deg, 50%, 50%), color.hsl(10deg, 50%, 50%), space: color.hsl).sample(50%)",
         "color.hsl(0deg, 50%, 50%)"},
        {"gradient.linear(red, blue).kind() == gradient.linear", "true"},
        {"gradient.linear(red, blue).relative()", "auto"},
        {"gradient.linear(red, blue, relative: \"parent\").relative()", "\"parent\""},
        {"gradient.radial(red, blue).angle()", "none"},
        {"gradient.linear(red, blue).center()", "none"},
        {"gradient.conic(red, blue).radius()", "none"},
        {"gradient.linear(red, blue).stops()", "((rgb(\"#ff4136\"), 0%), (rgb(\"#0074d9\"), 100%))"},
        {"gradient.linear(red, blue).samples()", "()"},
        {"gradient.linear(red, blue).samples(0%, 100%).first() == red", "true"},
        {"gradient.linear(red, blue).sample(\"x\")", "1:44: expected ratio or angle, found string\n"},
    });
}

// Both methods build a new stop list and leave the rest of the gradient alone, so the radius of
// 40% survives a repeat. A bad count is reported before a bad smoothness.
TEST(GradientScript, SharpAndRepeated)
{
    // Sharp gives a band two stops of one colour, so two bands make 0%, 50%, 50%, 100%; full
    // smoothness moves the middle pair 12.5 points outwards to 37.5% and 62.5%. A mirrored repeat
    // meets itself in the same colour, so the doubled stop at the seam is dropped, while a plain
    // repeat keeps both because red and blue differ. With 256 stops, 512 repeats make 131072 stops
    // and pass, but 513 make 131328 and are refused; 65536 sharp bands also make 131072.
    expect_values({
        {"gradient.linear(red, blue).sharp(2).stops().map(s => s.at(1))", "(0%, 50%, 50%, 100%)"},
        {"gradient.linear(red, blue).sharp(2, smoothness: 100%).stops().map(s => s.at(1))", "(0%, 37.5%, 62.5%, 100%)"},
        {"gradient.linear(red, blue).sharp(3).stops().map(s => s.at(1))", "(0%, 33.33%, 33.33%, 66.67%, 66.67%, 100%)"},
        {"gradient.linear(red, blue).sharp(1, smoothness: 200%)", "1:43: sharp gradients must have at least two stops\n"},
        {"gradient.linear(red, blue).sharp(2, smoothness: 150%)", "1:58: smoothness must be between 0 and 1\n"},
        {"gradient.linear(red, blue).sharp(100000)", "1:43: number too large\n"},
        {"gradient.linear(red, blue).repeat(2).stops().map(s => s.at(1))", "(0%, 50%, 50%, 100%)"},
        {"gradient.linear(red, blue).repeat(2, mirror: true).stops().map(s => s.at(1))", "(0%, 50%, 100%)"},
        {"gradient.linear(red, blue).repeat(3, mirror: true).stops().map(s => s.at(1))", "(0%, 33.33%, 66.67%, 100%)"},
        {"gradient.linear(red, blue).repeat(0)", "1:44: must repeat at least once\n"},
        {"gradient.linear(red, blue).repeat(-1)", "1:44: number must be at least zero\n"},
        {"gradient.linear(red, blue).repeat(1000000)", "1:44: number too large\n"},
        {"gradient.radial(red, blue, radius: 40%).repeat(2).radius()", "40%"},
        // The stops made are bounded too, not only the count.
        {"type(gradient.linear(..color.map.turbo).repeat(512))", "gradient"},
        {"gradient.linear(..color.map.turbo).repeat(513)", "1:52: number too large\n"},
        {"type(gradient.linear(red, blue).sharp(65536))", "gradient"},
    });
}

// The code form leaves out arguments at their defaults and writes the rest before the stops.
// Offsets are written out even when the source gave none.
TEST(GradientScript, CodeForm)
{
    // A linear angle is reduced to one turn first: 360deg counts as the default and disappears,
    // and 450deg becomes 90deg, written as dir: ttb. Quarter turns are written as directions and
    // other angles, such as 45deg, as angle. A conic offset is shown as its share of 360deg, so
    // 100% is 360deg. Adding a length to a gradient gives a stroke, whose text contains the
    // gradient's code form.
    expect_values({
        {"gradient.linear(red, blue)", "gradient.linear((rgb(\"#ff4136\"), 0%), (rgb(\"#0074d9\"), 100%))"},
        {"gradient.linear(red, blue, angle: 90deg)", "gradient.linear(dir: ttb, (rgb(\"#ff4136\"), 0%), (rgb(\"#0074d9\"), 100%))"},
        {"repr(gradient.linear(red, blue, angle: 180deg)).contains(\"dir: rtl, \")", "true"},
        {"repr(gradient.linear(red, blue, angle: 270deg)).contains(\"dir: btt, \")", "true"},
        {"repr(gradient.linear(red, blue, angle: 45deg)).contains(\"angle: 45deg, \")", "true"},
        {"repr(gradient.linear(red, blue, angle: 360deg)).contains(\"dir\")", "false"},
        {"repr(gradient.linear(red, blue, angle: 450deg)).contains(\"dir: ttb, \")", "true"},
        {"gradient.conic(red, blue)", "gradient.conic((rgb(\"#ff4136\"), 0deg), (rgb(\"#0074d9\"), 360deg))"},
        {"gradient.radial(red, blue)", "gradient.radial((rgb(\"#ff4136\"), 0%), (rgb(\"#0074d9\"), 100%))"},
        {"gradient.radial(red, blue, center: (30%, 40%))",
         "gradient.radial(center: (30%, 40%), (rgb(\"#ff4136\"), 0%), (rgb(\"#0074d9\"), 100%))"},
        {"gradient.linear(red, blue, space: color.hsl, relative: \"parent\")",
         "gradient.linear(space: color.hsl, relative: \"parent\", (rgb(\"#ff4136\"), 0%), (rgb(\"#0074d9\"), 100%))"},
        {"2pt + gradient.linear(red, blue)", "2pt + gradient.linear((rgb(\"#ff4136\"), 0%), (rgb(\"#0074d9\"), 100%))"},
        {"gradient.linear(red, blue) == gradient.linear(red, blue)", "true"},
        {"type(gradient.linear(red, blue))", "gradient"},
    });
}

// The code forms of linear and radial gradients evaluate back to an equal gradient,
// whatever their space. (A conic gradient writes its offsets as angles.)
TEST(GradientScript, CodeFormEvaluatesBack)
{
    // The spaces vary because their names must resolve in script: color.hsl needs its prefix,
    // while luma and oklch stand alone. The stops fall on 0%, 50% and 100%, which print exactly; a
    // third would print as 33.33% and lose digits on the way back.
    for (std::string_view gradient : {
             "gradient.linear(red, blue, space: color.hsl, relative: \"parent\")",
             "gradient.linear(red, blue, space: color.linear-rgb, angle: 45deg)",
             "gradient.linear(red, blue, space: color.hsv, dir: btt)",
             "gradient.linear(red, blue, space: oklch)",
             "gradient.linear(red, blue, space: rgb)",
             "gradient.linear(red, blue, space: luma)",
             "gradient.linear(red, blue, space: cmyk)",
             "gradient.radial(red, blue, center: (30%, 40%), radius: 60%, focal-center: (35%, 40%), focal-radius: 10%)",
             "gradient.radial(red, green, blue, space: color.hsv)",
         }) {
        // Binding the gradient to g makes the comparison use the very value that was printed, and
        // the script's own equality decides.
        const std::string program = "{ let g = " + std::string(gradient) + "; eval(repr(g)) == g }";
        // On failure the code form is shown, since that is the text that did not read back.
        EXPECT_EQ(value_outcome(program), "true") << value_outcome(gradient);
    }
}

} // namespace
