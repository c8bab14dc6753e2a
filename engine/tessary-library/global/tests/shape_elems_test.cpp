// The shape elements called from scripts against the global module: line, polygon and
// its regular form, rect, square, ellipse, circle, curve with its pen commands, and path:
// their fields as built and as read through nested set rules, their set rules and errors.
#include "library_outcomes.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/visualize/curve_elem.hpp"
#include "tessary/visualize/path_elem.hpp"
#include "tessary/visualize/polygon_elem.hpp"
#include "tessary/visualize/shape_elems.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace tessary;
using namespace tessary::library::testing;

// A script and the exact text it must give. The same struct serves values, errors, style lists and
// debug texts; the loop at the end of each test decides how the source is run.
struct ShapeElemsCase {
    std::string_view source;
    std::string_view expected;
};

// The style lists of the set rules around the rest of the file, outermost first.
void collect_styles(const foundations::Content& content, std::vector<const foundations::Styles*>& out)
{
    // The list is stored before descending into the child, which gives the outermost-first order
    // that read_under relies on. `out` receives addresses rather than copies, so the content must
    // stay alive for as long as the lists are used.
    if (content.is(foundations::StyledElem::table)) {
        out.push_back(&foundations::styled_styles(content));
        collect_styles(foundations::styled_child(content), out);
        return;
    }
    // Content that is neither styled nor a sequence ends the walk, leaving `out` with what was
    // found so far, which may be nothing.
    if (!content.is(foundations::SequenceElem::table))
        return;
    // The walk follows the first styled child and ignores its siblings. That is enough because a
    // set rule styles the rest of its file, so the next rule's node lies inside the previous one.
    for (const foundations::Content& child : foundations::sequence_children(content))
        if (child.is(foundations::StyledElem::table))
            return collect_styles(child, out);
}

// The field of `element`, read under the set rules `rules` (outermost first, each its own
// line), through `read`: the field table's entry for reading with styles by default.
std::string read_under(std::vector<std::string_view> rules, std::string_view element, std::string_view field,
                       bool with_styles = true)
{
    // For the rule `line(length: 10pt)` and the element `line()` the script becomes `#set
    // line(length: 10pt)`, then `#let b = line()`, then `#b`. The last line places the element, so
    // the rules have content to style, and the binding lets the element be fetched by name
    // afterwards.
    std::string source;
    for (std::string_view rule : rules)
        source += "#set " + std::string(rule) + "\n";
    source += "#let b = " + std::string(element) + "\n#b";
    auto run = eval::testing::run_files_with(global_library(), source);
    // An error in a rule or in the element comes back as the result, so the failing comparison
    // shows the message instead of the test reading a module that isn't there.
    if (!run->module)
        return run->errors_text();
    std::vector<const foundations::Styles*> lists;
    collect_styles(run->module->content(), lists);
    // push_back on a deque leaves the existing elements at their addresses, which a vector doesn't
    // promise. A chain can therefore refer to the link it was made from while more links are
    // added.
    std::deque<foundations::StyleChain> chains;
    // The empty chain is the starting link. Without any rules it is also the last one, so a read
    // through it falls back to the field's default.
    chains.emplace_back();
    // Each list is put on top of the chain before it. As the lists come outermost first, the
    // innermost rule ends up in `chains.back()`, the link used for reading.
    for (const foundations::Styles* styles : lists)
        chains.push_back(chains.back().chain(*styles));
    // Taken from the scope rather than from the styled content, so the element carries just its
    // own fields, and the rules reach it through the chain alone.
    const foundations::Content b = run->module->scope().get("b")->value.as_content();
    const auto id = b.element().element_field_id(field);
    if (!id)
        return "no field";
    // A field's id is its index in the element's field table.
    const auto& entry = b.element().fields[*id];
    // field_get looks at the element alone and gives nothing when the field wasn't set there.
    // field_get_or_style also consults the rules and the default.
    const auto value = with_styles ? entry.field_get_or_style(b, chains.back()) : entry.field_get(b);
    return value ? foundations::value_repr(*value) : "unset";
}

// Checks values stored by the constructors, before any set rule or default plays a part.
TEST(ShapeElements, ConstructAndReadBackTheirFields)
{
    // A specific key beats a general one: in `(x: red, left: blue)` the x covers left and right,
    // then left turns blue and right stays red. Likewise a radius for `left` covers both left
    // corners, and a corner nobody named is left out of the repr. Lengths are printed in points,
    // so 2cm is 2 / 2.54 * 72 = 56.69pt.
    const ShapeElemsCase cases[] = {
        // A circle's radius sets both sides to its double, em parts too; a square's size
        // sets them as they are.
        {"circle(radius: 10pt).width", "0% + 20pt"},
        {"circle(radius: 10pt).height", "0% + 20pt"},
        {"circle(radius: 1em).width", "0% + 2em"},
        {"circle(radius: auto).height", "auto"},
        {"square(size: 2cm).width", "0% + 56.69pt"},
        {"square(size: 2cm).height", "0% + 56.69pt"},
        {"rect(height: 1fr).height", "1fr"},
        {"rect(stroke: (paint: red, thickness: 2pt)).stroke", "2pt + rgb(\"#ff4136\")"},
        {"rect(stroke: (left: red)).stroke", "(left: rgb(\"#ff4136\"))"},
        {"rect(stroke: (x: red, left: blue)).stroke",
         "(left: rgb(\"#0074d9\"), right: rgb(\"#ff4136\"))"},
        {"rect(radius: (left: 5pt, top-right: 20pt)).radius",
         "(\n  top-left: 0% + 5pt,\n  top-right: 0% + 20pt,\n  bottom-left: 0% + 5pt,\n)"},
        {"ellipse(stroke: none).stroke", "none"},
        {"circle(stroke: auto).stroke", "auto"},
        {"rect[x].body", "[x]"},
        // Lines take points of two relative lengths and a stroke without none or auto.
        {"line(start: (1pt, 50%)).start", "(0% + 1pt, 50% + 0pt)"},
        {"line(end: none).end", "none"},
        {"line(length: 4cm, angle: 90deg).angle", "90deg"},
        {"line(stroke: 0.4pt).stroke", "0.4pt"},
        // Polygons keep their vertices in order, none given is no error.
        {"polygon((0pt, 0pt), (10%, 5pt), (1em, 1pt)).vertices", "(\n  (0% + 0pt, 0% + 0pt),\n  (10% + 0pt, 0% + 5pt),\n  (0% + 1em, 0% + 1pt),\n)"},
        {"polygon().vertices", "()"},
        {"polygon(fill-rule: \"even-odd\").fill-rule", "\"even-odd\""},
        // Curves take their pen commands in order; each command reads back its points.
        {"curve().components", "()"},
        {"curve.move((10%, 5pt)).start", "(10% + 0pt, 0% + 5pt)"},
        {"curve.quad(auto, (1pt, 2pt)).control", "auto"},
        {"curve.quad(none, (1pt, 2pt)).control", "none"},
        {"curve.cubic(auto, none, (1pt, 2pt)).control-start", "auto"},
        {"curve.cubic(none, (3pt, 4pt), (1pt, 2pt)).control-end", "(0% + 3pt, 0% + 4pt)"},
        {"curve.close(mode: \"straight\").mode", "\"straight\""},
        {"curve(curve.move((0pt, 0pt)), curve.line((1pt, 1pt))).components.len()", "2"},
        // Path vertices: a point, a point with a mirrored control point, or three points.
        {"path((0pt, 50pt), (100%, 50pt), ((50%, 0pt), (40pt, 0pt))).vertices",
         "(\n  (0% + 0pt, 0% + 50pt),\n  (100% + 0pt, 0% + 50pt),\n  ((50% + 0pt, 0% + 0pt), (0% + 40pt, 0% + 0pt)),\n)"},
        {"path(((0pt, 0pt), (1pt, 1pt), (2pt, 2pt))).vertices",
         "(\n  (\n    (0% + 0pt, 0% + 0pt),\n    (0% + 1pt, 0% + 1pt),\n    (0% + 2pt, 0% + 2pt),\n  ),\n)"},
    };
    for (const ShapeElemsCase& c : cases)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;
}

// The columns show which argument is blamed: `circle(radius: 1pt, ` is 20 characters long, so the
// leftover `width` is reported at 10 + 20 = 30.
TEST(ShapeElements, RejectWrongArguments)
{
    // Similar arguments don't accept the same values. A rect takes a fraction as its height but
    // not as its width, and the first control point of `curve.cubic` may be auto while the second
    // may not. Wrong components of a curve are collected instead of stopping at the first, so
    // `curve(1, rect())` gives two messages.
    const ShapeElemsCase cases[] = {
        // A width or height beside a radius or size is left over.
        {"circle(radius: 1pt, width: 2pt)", "1:30: unexpected argument: width\n"},
        {"square(size: 1pt, height: 2pt)", "1:28: unexpected argument: height\n"},
        {"ellipse(radius: 1pt)", "1:18: unexpected argument: radius\n"},
        // The size is read first, the other fields before the leftovers are reported.
        {"circle(radius: \"x\", width: 1pt)", "1:25: expected length or auto, found string\n"},
        {"square(size: 1pt, fill: 1, width: 2pt)", "1:34: expected color, gradient, tiling, or none, found integer\n"},
        {"rect(width: 1fr)", "1:22: expected relative length or auto, found fraction\n"},
        {"rect(radius: (middle: 1pt))", "1:23: unexpected key \"middle\"\n"},
        {"line(start: (1pt, 2pt, 3pt))",
         "1:22: array must contain exactly two items\n  hint: the first item determines the value for the X axis and "
         "the second item the value for the Y axis\n"},
        {"line(stroke: none)", "1:23: expected length, color, gradient, tiling, dictionary, or stroke, found none\n"},
        {"line(stroke: auto)", "1:23: expected length, color, gradient, tiling, dictionary, or stroke, found auto\n"},
        {"polygon(fill-rule: \"nonzero\")", "1:29: expected \"non-zero\" or \"even-odd\"\n"},
        {"polygon.regular(vertices: -1)", "1:36: number must be at least zero\n"},
        {"polygon.regular(vertices: 1.5)", "1:36: expected integer, found float\n"},
        {"polygon.regular(vertices: 100001)", "1:36: number too large\n"},
        {"polygon.regular(1pt)", "1:26: unexpected argument\n"},
        // Curve commands: missing or named positional points, and the two control casts.
        {"curve.line()", "1:10: missing argument: end\n"},
        {"curve.line(end: (0pt, 0pt))", "1:21: the argument `end` is positional\n  hint: try removing `end:`\n"},
        {"curve.quad(1pt, (0pt, 0pt))", "1:21: expected array, none, or auto, found length\n"},
        {"curve.cubic(1pt, none, (0pt, 0pt))", "1:22: expected array, auto, or none, found length\n"},
        {"curve.cubic(none, auto, (0pt, 0pt))", "1:28: expected array or none, found auto\n"},
        {"curve.close(mode: \"round\")", "1:28: expected \"smooth\" or \"straight\"\n"},
        {"curve(foo: 1)", "1:16: unexpected argument: foo\n"},
        {"curve(curve.move((0pt, 0pt)), [text])", "1:40: expecting a curve element\n"},
        {"curve(1, rect())", "1:16: expected content, found integer\n1:19: expecting a curve element\n"},
        {"curve.move((1pt,))",
         "1:21: array must contain exactly two items\n  hint: the first item determines the value for the X axis and "
         "the second item the value for the Y axis\n"},
        // Path vertices of the wrong form.
        {"path(())", "1:15: path vertex must have 1, 2, or 3 points\n"},
        {"path(((0pt, 0pt), (0pt, 0pt), (0pt, 0pt), (0pt, 0pt)))", "1:15: path vertex must have 1, 2, or 3 points\n"},
        {"path(1pt)", "1:15: expected array, found length\n"},
        // A one-item vertex is a point: its item must be a pair.
        {"path((1pt,))", "1:15: expected array, found length\n"},
        {"path(closed: 1)", "1:23: expected boolean, found integer\n"},
    };
    for (const ShapeElemsCase& c : cases)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;
}

// The style list follows the field table, not the call: `line(stroke: red, start: ..)` lists start
// before stroke. A shorthand such as radius or size leaves no property of its own but is turned
// into width and height.
TEST(ShapeElements, SetRulesGiveTheirPropertiesInFieldOrder)
{
    // Width and height hold different types, hence `Custom` for one and `Rel` for the other with
    // the same 20pt. Colors print as fractions of 255: red is `#ff4136`, and its green part 0x41
    // is 65 / 255 = 0.254902. `curve.line` prints under the short name `line`, so `line.relative`
    // belongs to the pen command and `line.start` to the line element.
    const ShapeElemsCase cases[] = {
        {"line(stroke: red, start: (1pt, 2pt))",
         "Styles [Set(line.start: Axes(0% + 1pt, 0% + 2pt)), Set(line.stroke: Stroke { paint: Rgb(1, 0.254902, "
         "0.211765, 1), thickness: Auto, cap: Auto, join: Auto, dash: Auto, miter_limit: Auto })]"},
        {"circle(radius: 10pt)", "Styles [Set(circle.width: Custom(0% + 20pt)), Set(circle.height: Rel(0% + 20pt))]"},
        {"circle(radius: auto)", "Styles [Set(circle.width: Auto), Set(circle.height: Auto)]"},
        {"square(size: 2cm, fill: red)",
         "Styles [Set(square.width: Custom(0% + 56.69pt)), Set(square.height: Rel(0% + 56.69pt)), "
         "Set(square.fill: Some(Rgb(1, 0.254902, 0.211765, 1)))]"},
        {"rect(inset: (left: 1pt), stroke: none)",
         "Styles [Set(rect.stroke: Custom(Sides::splat(Some(None)))), Set(rect.inset: Sides { left: Some(0% + 1pt), "
         "top: None, right: None, bottom: None })]"},
        {"polygon(stroke: 2pt, fill-rule: \"even-odd\", fill: red)",
         "Styles [Set(polygon.fill: Some(Rgb(1, 0.254902, 0.211765, 1))), Set(polygon.fill-rule: EvenOdd), "
         "Set(polygon.stroke: Custom(Some(Stroke { paint: Auto, thickness: 2pt, cap: Auto, join: Auto, dash: Auto, "
         "miter_limit: Auto })))]"},
        {"curve.line(relative: true)", "Styles [Set(line.relative: true)]"},
        {"curve.close(mode: \"straight\")", "Styles [Set(close.mode: Straight)]"},
        {"path(closed: true)", "Styles [Set(path.closed: true)]"},
        {"circle(radius: 1pt, width: 2pt)", "1:26: unexpected argument: width\n"},
    };
    // Errors here start four columns earlier than in RejectWrongArguments, since `#set ` is
    // shorter than `#let r = `: the leftover width is at 26 instead of 30.
    for (const ShapeElemsCase& c : cases)
        EXPECT_EQ(set_outcome(c.source), c.expected) << c.source;
}

// One field read: the rules in force, the element they apply to, and the repr that must come out.
struct ReadCase {
    // May be empty, in which case the read shows the element's own value or the default.
    std::vector<std::string_view> rules;  // outermost first
    std::string_view element;
    // The name as scripts write it, with a hyphen where the debug text has an underscore. An
    // unknown name makes read_under give `no field`.
    std::string_view field;
    std::string_view expected;
};

// Covers the two ways a field combines with rules: plain fields take the nearest value whole,
// while strokes, sides and corners fold the nearer value over the farther one.
TEST(ShapeElements, FieldsReadThroughNestedSetRules)
{
    // In the polygon case with three rules, the innermost blue has no thickness and takes 2pt from
    // the outermost rule, so the none between them doesn't cut the chain. For the insets of the
    // nested circle rules, left 2pt comes from the outer rule, right 3pt from the inner one, and
    // top and bottom keep the default 5pt.
    const ReadCase cases[] = {
        // Plain fields: the own value, else the innermost rule, else the default.
        {{}, "line()", "start", "(0% + 0pt, 0% + 0pt)"},
        {{}, "line()", "end", "none"},
        {{}, "line()", "length", "0% + 30pt"},
        {{}, "line()", "angle", "0deg"},
        {{"line(length: 10pt)", "line(length: 20pt)"}, "line()", "length", "0% + 20pt"},
        {{"line(length: 100%)"}, "line(length: 2cm)", "length", "0% + 56.69pt"},
        {{}, "polygon()", "fill-rule", "\"non-zero\""},
        {{}, "curve.close()", "mode", "\"smooth\""},
        {{"curve.line(relative: true)"}, "curve.line((0pt, 0pt))", "relative", "true"},
        {{}, "path()", "closed", "false"},
        {{}, "circle()", "fill", "none"},
        // Strokes merge part by part; an auto or none is kept as it is.
        {{"line(stroke: red)"}, "line(stroke: 2pt)", "stroke", "2pt + rgb(\"#ff4136\")"},
        {{"polygon(stroke: none)"}, "polygon(stroke: blue)", "stroke", "rgb(\"#0074d9\")"},
        {{"polygon(stroke: blue)"}, "polygon(stroke: none)", "stroke", "none"},
        {{"polygon(stroke: blue)"}, "polygon(stroke: auto)", "stroke", "auto"},
        {{"polygon(stroke: 2pt)", "polygon(stroke: none)", "polygon(stroke: blue)"}, "polygon()", "stroke",
         "2pt + rgb(\"#0074d9\")"},
        {{"curve(stroke: 2pt)", "curve(stroke: red)"}, "curve()", "stroke", "2pt + rgb(\"#ff4136\")"},
        {{"curve(stroke: 2pt)"}, "curve(stroke: none)", "stroke", "none"},
        {{"rect(stroke: red)"}, "rect(stroke: 2pt)", "stroke", "2pt + rgb(\"#ff4136\")"},
        {{"rect(stroke: red)"}, "rect(stroke: auto)", "stroke", "auto"},
        {{}, "ellipse()", "stroke", "auto"},
        // Sides and corners fold one by one over their defaults.
        {{}, "rect()", "inset", "0% + 5pt"},
        {{"rect(inset: (left: 1pt))"}, "rect()", "inset",
         "(\n  left: 0% + 1pt,\n  top: 0% + 5pt,\n  right: 0% + 5pt,\n  bottom: 0% + 5pt,\n)"},
        {{"circle(inset: (left: 2pt))", "circle(inset: (right: 3pt))"}, "circle()", "inset",
         "(\n  left: 0% + 2pt,\n  top: 0% + 5pt,\n  right: 0% + 3pt,\n  bottom: 0% + 5pt,\n)"},
        {{}, "circle()", "outset", "(:)"},
        {{"square(radius: 3pt)"}, "square(radius: (top-left: 1pt))", "radius",
         "(\n  top-left: 0% + 1pt,\n  top-right: 0% + 3pt,\n  bottom-right: 0% + 3pt,\n  bottom-left: 0% + 3pt,\n)"},
    };
    // The message names the element and field but not the rules, so cases sharing both are told
    // apart by their expected text.
    for (const ReadCase& c : cases)
        EXPECT_EQ(read_under(c.rules, c.element, c.field), c.expected) << c.element << "." << c.field;
}

// Reading without styles must not fall back on anything: a missing fill rule isn't reported as its
// default.
TEST(ShapeElements, UnsetFieldsReadAsUnsetWithoutStyles)
{
    EXPECT_EQ(read_under({}, "polygon()", "fill-rule", false), "unset");
    // The rule would give true through the chain, as the previous test shows, yet the element
    // itself holds no value.
    EXPECT_EQ(read_under({"curve.line(relative: true)"}, "curve.line((0pt, 0pt))", "relative", false), "unset");
    // A field given in the call is found without styles. The trailing comma in the repr marks an
    // array with one entry.
    EXPECT_EQ(read_under({}, "polygon((1pt, 2pt))", "vertices", false), "((0% + 1pt, 0% + 2pt),)");
}

} // namespace

namespace {

// Runs the expression without set rules, so the element holds just what the call gave it.
foundations::Content built(std::string_view expression)
{
    auto run = eval::testing::run_files_with(global_library(), "#let b = " + std::string(expression));
    // Google Test's ASSERT macros return without a value and can't be used in a function that
    // returns content. The check is therefore an EXPECT, and the fallback below avoids reading
    // through a missing module.
    EXPECT_TRUE(run->module) << run->errors_text();
    return run->module ? run->module->scope().get("b")->value.as_content() : foundations::content_empty();
}

// The debug text lists unset fields too, which the repr leaves out.
TEST(ShapeElements, DebugTextsUseTheMemberNames)
{
    // An optional field prints `None` when unset and `Some(..)` when given, but a required one
    // prints bare. In the cubic case `control_end: None` is thus the none that was passed, while
    // `relative: None` means nothing was set.
    const ShapeElemsCase cases[] = {
        {"polygon(fill-rule: \"even-odd\", (1pt, 2pt))",
         "PolygonElem { fill: None, fill_rule: Some(EvenOdd), stroke: None, vertices: [Axes(0% + 1pt, 0% + 2pt)] }"},
        {"curve.cubic(auto, none, (1pt, 2pt))",
         "CurveCubic { control_start: Some(Auto), control_end: None, end: Axes(0% + 1pt, 0% + 2pt), relative: None }"},
        {"path(closed: true, ((1pt, 2pt), (3pt, 4pt)))",
         "PathElem { fill: None, fill_rule: None, stroke: None, closed: Some(true), vertices: "
         "[MirroredControlPoint(Axes(0% + 1pt, 0% + 2pt), Axes(0% + 3pt, 0% + 4pt))] }"},
        {"circle(radius: 1pt)",
         "CircleElem { width: Some(Custom(0% + 2pt)), height: Some(Rel(0% + 2pt)), fill: None, stroke: None, "
         "inset: None, outset: None, body: None }"},
    };
    for (const ShapeElemsCase& c : cases)
        EXPECT_EQ(foundations::element_debug_text(built(c.source)), c.expected) << c.source;
}

// Unset and set fields differ even where both read the same value with styles; storing
// the resolved value fills only unset fields.
TEST(ShapeElements, EqualityAndStoredResolvedFields)
{
    const foundations::Content unset = built("rect()");
    // Sets the same 5pt that the default gives, so it reads like `unset` through styles and
    // differs just in being set.
    const foundations::Content five = built("rect(inset: 5pt)");
    const foundations::Content left = built("rect(inset: (left: 1pt))");
    // Dereferenced without a check, so the name must exist in the table.
    const auto id = *visualize::RectElem::table.element_field_id("inset");
    const auto& inset = visualize::RectElem::fields[id];
    // Two elements built by separate runs, so equality can't rest on sharing one object.
    EXPECT_TRUE(inset.field_equal(unset, built("rect()")));
    // Compares what is stored, not what would be read: nothing on one side, 5pt on the other.
    EXPECT_FALSE(inset.field_equal(unset, five));
    EXPECT_FALSE(foundations::content_equal(unset, five));

    const foundations::StyleChain empty;
    foundations::Content resolved = unset;
    // With an empty chain the value resolved for an unset field is the default, and it is written
    // into the copy `resolved`.
    inset.field_store_resolved(resolved, empty);
    EXPECT_EQ(foundations::value_repr(*inset.field_get(resolved)), "0% + 5pt");
    // `resolved` began as a copy of `unset`, so a write into storage the two share would show up
    // here.
    EXPECT_FALSE(inset.field_get(unset)) << "the shared record is not written";
    foundations::Content kept = left;
    inset.field_store_resolved(kept, empty);
    // The partial inset counts as set and isn't completed. Right, top and bottom stay open in
    // `kept`, although a read through the chain would fill them with 5pt.
    EXPECT_TRUE(inset.field_equal(kept, left));

    // Components compare by kind, then content.
    const auto components = *visualize::CurveElem::table.element_field_id("components");
    // The two curves come from separate runs, so their components must be compared by value.
    EXPECT_TRUE(visualize::CurveElem::fields[components].field_equal(
        built("curve(curve.line((1pt, 1pt)))"), built("curve(curve.line((1pt, 1pt)))")));
    // The point is the same on both sides, so the kind of pen command alone must make the
    // difference.
    EXPECT_FALSE(visualize::CurveElem::fields[components].field_equal(
        built("curve(curve.line((1pt, 1pt)))"), built("curve(curve.move((1pt, 1pt)))")));
}

TEST(ShapeElements, PathWarnsThatItIsDeprecated)
{
    // Run directly instead of through value_outcome, which gives a repr or errors and would drop
    // the warning.
    auto run = eval::testing::run_files_with(global_library(), "#let p = path((0pt, 0pt), (1pt, 1pt))");
    // Fatal, because the last check reads the module.
    ASSERT_TRUE(run->module) << run->errors_text();
    EXPECT_EQ(run->warnings_text(), "1:10: the `path` function is deprecated, use `curve` instead\n");
    // Despite the warning the call still builds a path element and isn't turned into a curve.
    EXPECT_TRUE(run->module->scope().get("p")->value.as_content().is(visualize::PathElem::table));
}

} // namespace
