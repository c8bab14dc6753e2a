// The text elements as the book export writes them, called from scripts against the
// global module: styled runs with a size, a style and a fill, and the decorations of
// marked text, with their fields and errors.
#include "library_outcomes.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::library::testing;

struct TextElemsCase {
    std::string_view source;
    std::string_view expected;
};

// The style list a styled value carries, the repr of any other value, or the errors.
std::string styled_outcome(std::string_view expression)
{
    auto run = eval::testing::run_files_with(global_library(), "#let r = " + std::string(expression));
    if (!run->module)
        return run->errors_text();
    const foundations::Value& value = run->module->scope().get("r")->value;
    if (!value.is(foundations::ValueKind::Content) || !value.as_content().is(foundations::StyledElem::table))
        return foundations::value_repr(value);
    return foundations::value_debug(foundations::Value(foundations::styled_styles(value.as_content())));
}

TEST(TextElements, CallsOfTheBookExport)
{
    const std::string red_1pt = "Stroke { paint: Rgb(1, 0.254902, 0.211765, 1), thickness: 1pt, cap: Auto, join: "
                                "Auto, dash: Auto, miter_limit: Auto }";
    const struct {
        std::string_view source;
        std::string expected;
    } cases[] = {
        // The running heads and the title block of the book layout.
        {"text(12pt, style: \"italic\", fill: gray)[Book]",
         "Styles [Set(text.style: FontStyle(\"italic\")), Set(text.size: TextSize(12pt)), "
         "Set(text.fill: Luma(0.6666666, 1))]"},
        {"text(9pt, style: \"italic\")[Book]",
         "Styles [Set(text.style: FontStyle(\"italic\")), Set(text.size: TextSize(9pt))]"},
        // A styled run of the editor's text.
        {"text(fill: rgb(\"#FF0000\"), size: 10pt, font: \"Linux Libertine\")[x]",
         "Styles [Set(text.font: FontList(\"linux libertine\")), Set(text.size: TextSize(10pt)), "
         "Set(text.fill: Rgb(1, 0, 0, 1))]"},
        // Marked text.
        {"underline[x]", "underline(body: [x])"},
        {"strike[x]", "strike(body: [x])"},
        {"highlight(fill: rgb(\"#FFFF00\"))[x]", "highlight(fill: rgb(\"#ffff00\"), body: [x])"},
        {"overline(offset: auto)[x].offset", "auto"},
        {"highlight[x].fill", "1:23: field \"fill\" in highlight is not known at this point\n"},
        {"highlight(stroke: 1pt)[x].stroke", "1pt"},
        {"strike(evade: true)[x]", "1:17: unexpected argument: evade\n"},
        {"underline(stroke: 5)[x]",
         "1:28: expected length, color, gradient, tiling, dictionary, stroke, or auto, found integer\n"
         "  hint: a length needs a unit - did you mean 5pt?\n"},
        // Fills and strokes of text.
        {"text(fill: gradient.linear(red, blue, relative: \"self\"))[x]",
         "1:21: gradients and tilings on text must be relative to the parent\n"
         "  hint: make sure to set `relative: auto` on your text fill\n"},
        {"text(fill: gradient.linear(red, blue, relative: \"parent\"))[x]",
         "Styles [Set(text.fill: LinearGradient { stops: [(Rgb(1, 0.254902, 0.211765, 1), 0.0%), "
         "(Rgb(0, 0.454902, 0.85098, 1), 100.0%)], angle: 0.0deg, space: Oklab, relative: Custom(Parent), "
         "anti_alias: true })]"},
        {"text(stroke: 1pt + red)[x]", "Styles [Set(text.stroke: Some(" + red_1pt + "))]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(styled_outcome(c.source), c.expected) << c.source;
}

TEST(TextElements, SetRules)
{
    const TextElemsCase cases[] = {
        {"underline(stroke: red, offset: 2pt)",
         "Styles [Set(underline.stroke: Custom(Stroke { paint: Rgb(1, 0.254902, 0.211765, 1), thickness: Auto, "
         "cap: Auto, join: Auto, dash: Auto, miter_limit: Auto })), Set(underline.offset: Custom(2pt))]"},
        {"highlight(fill: none, radius: 2pt)",
         "Styles [Set(highlight.fill: None), Set(highlight.radius: Corners::splat(Some(0% + 2pt)))]"},
        {"text(fill: gray, stroke: none)", "Styles [Set(text.fill: Luma(0.6666666, 1)), Set(text.stroke: None)]"},
    };
    for (const TextElemsCase& c : cases)
        EXPECT_EQ(set_outcome(c.source), c.expected) << c.source;
}

} // namespace
