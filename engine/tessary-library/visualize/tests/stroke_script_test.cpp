// Strokes as scripts make them: the constructor, the casts from lengths, paints and
// dictionaries, sums of a length and a paint, field reads and the code form.
#include "script_cases.hpp"

#include "tessary/visualize/stroke_field.hpp"

#include "tessary/foundations/styles/style_value.hpp"

namespace {

using namespace tessary;
using namespace tessary::visualize::testing;

// Script expressions run through the global library and their printed outcome is compared as text,
// while the last test folds stroke values directly in C++. The code form depends on which parts
// are set: with only a paint or a thickness it is the short form, as in 2pt + red, with nothing
// set it is 1pt + black, and any other part switches it to a dictionary listing just the parts
// that were set.
TEST(StrokeScript, ConstructorsCastsAndTheirCodeForm)
{
    expect_values({
        {"stroke()", "1pt + black"},
        {"stroke(2pt)", "2pt"},
        {"stroke(red)", "rgb(\"#ff4136\")"},
        {"2pt + red", "2pt + rgb(\"#ff4136\")"},
        {"red + 2pt == 2pt + red", "true"},
        {"1em + blue", "1em + rgb(\"#0074d9\")"},
        {"stroke(cap: \"round\")", "(cap: \"round\")"},
        {"stroke((paint: red, dash: \"dashed\"))", "(paint: rgb(\"#ff4136\"), dash: (array: (3pt, 3pt), phase: 0pt))"},
        {"stroke(dash: \"solid\")", "(dash: (array: (), phase: 0pt))"},
        {"stroke(dash: none)", "(dash: none)"},
        {"stroke((dash: (array: (10pt, \"dot\"), phase: 5pt)))", "(dash: (array: (10pt, \"dot\"), phase: 5pt))"},
        {"stroke(miter-limit: 1)", "(miter-limit: 1.0)"},
        {"stroke(miter-limit: -3.5)", "(miter-limit: -3.5)"},
        {"stroke(miter-limit: float.nan)", "(miter-limit: 0.0)"},
        {"stroke(paint: red, thickness: 2pt, join: \"bevel\")",
         "(paint: rgb(\"#ff4136\"), thickness: 2pt, join: \"bevel\")"},
        {"stroke(stroke(2pt))", "2pt"},
        {"type(stroke(2pt))", "stroke"},
    });
}

// Columns count from the expression's start at 10, so in stroke(5) the argument is at 17. A bad
// value inside a dictionary is reported ahead of an unknown key: the case with both a string
// thickness and foo names only the thickness. Dictionary errors point at the whole dictionary,
// named arguments at their own value.
TEST(StrokeScript, Failures)
{
    expect_values({
        {"stroke(5)", "1:17: expected length, color, gradient, tiling, dictionary, or stroke, found integer\n  hint: a length needs a unit - did you mean 5pt?\n"},
        {"stroke(red, thickness: 2pt)", "1:22: unexpected argument: thickness\n"},
        {"stroke((thickness: 1pt, colour: red))",
         "1:17: unexpected key \"colour\", valid keys are \"paint\", \"thickness\", \"cap\", \"join\", \"dash\", and "
         "\"miter-limit\"\n"},
        {"stroke((thickness: \"x\", foo: 1))", "1:17: expected length or auto, found string\n"},
        {"stroke(cap: \"flat\")", "1:22: expected \"butt\", \"round\", \"square\", or auto\n"},
        {"stroke(thickness: 5)", "1:28: expected length or auto, found integer\n  hint: a length needs a unit - did you mean 5pt?\n"},
        {"stroke(paint: 5)", "1:24: expected color, gradient, tiling, or auto, found integer\n"},
        {"stroke(miter-limit: \"x\")", "1:30: expected float or auto, found string\n"},
        {"2pt + 5", "1:10: cannot add length and integer\n"},
    });
}

// A part that was not given reads as auto, which differs from a dash set to none. Named dashes
// read back as their expanded pattern, so "dotted" gives an array and a phase.
TEST(StrokeScript, Fields)
{
    expect_values({
        {"stroke(red).cap", "auto"},
        {"(2pt + blue).thickness", "2pt"},
        {"(2pt + blue).paint", "rgb(\"#0074d9\")"},
        {"stroke(join: \"round\").join", "\"round\""},
        {"stroke(dash: \"dotted\").dash", "(array: (\"dot\", 2pt), phase: 0pt)"},
        {"stroke(dash: none).dash", "none"},
        {"stroke(miter-limit: 2).miter-limit", "2.0"},
        {"stroke(red).colour", "1:22: stroke does not contain field \"colour\"\n"},
    });
}

// The inner stroke supplies paint and dash, the outer one thickness and cap; join and miter-limit
// are set in neither and stay out of the text.
TEST(StrokeFold, InnerPartsWinAndNoneOrAutoStay)
{
    visualize::StrokeValue inner;
    inner.paint = visualize::Paint(visualize::Color::rgb(1, 0, 0));
    inner.dash = std::optional<foundations::DashPattern<layout::Length>>();  // none counts as set
    visualize::StrokeValue outer;
    outer.thickness = layout::Length::from_pt(2);
    outer.paint = visualize::Paint(visualize::Color::luma(0));
    // A set but empty pattern, so if the inner none were taken for a missing value, the folded
    // text would show an array and a phase instead of dash: none.
    outer.dash = foundations::DashPattern<layout::Length>{};
    outer.cap = visualize::LineCap::Round;

    visualize::StrokeValue folded = visualize::stroke_fold(inner, outer);
    EXPECT_EQ(visualize::repr_stroke(folded),
              "(paint: rgb(\"#ff0000\"), thickness: 2pt, cap: \"round\", dash: none)");
    // An inner none or auto is not filled in from the outer stroke.
    EXPECT_FALSE(visualize::stroke_fold_optional(std::nullopt, outer).has_value());
    // The empty braces make an auto inner value, and the result must stay auto although the outer
    // stroke has parts to offer.
    EXPECT_TRUE(visualize::stroke_fold_smart({}, foundations::Smart<visualize::StrokeValue>(outer)).is_auto());
    EXPECT_EQ(visualize::stroke_fold_optional(inner, outer), folded);

    // Stored in set rules, a stroke folds with the outer rule's stroke.
    auto stored = foundations::StyleValue::of(inner);
    // The receiver of folded_with is the inner value and the argument the outer one; swapped, the
    // outer paint and dash would win.
    auto outer_stored = foundations::StyleValue::of(outer);
    ASSERT_TRUE(stored.folds());
    auto through_rules = stored.folded_with(outer_stored);
    ASSERT_TRUE(through_rules.has_value());
    // The type is asserted first because the next line reads the value as a StrokeValue without a
    // check of its own.
    ASSERT_TRUE(through_rules->holds<visualize::StrokeValue>());
    EXPECT_EQ(through_rules->get_unchecked<visualize::StrokeValue>(), folded);
}

} // namespace
