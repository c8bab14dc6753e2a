// The layout elements and the per-side values called from scripts against the global
// module: set rules of the page, the sides, corners and margins cast and written back,
// spacing and flow elements, their fields and their errors.
#include "library_outcomes.hpp"

#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/margin.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/layout/paper.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/layout/transform_elems.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::library::testing;

// One row of a test table: a fragment of script and the exact text it must produce. The loop after
// a table decides how the fragment is read: as the target of a set rule, as an expression whose
// value is printed, or as a value to cast. Error rows include the column, so changing the text
// before a faulty argument moves the number expected in that row.
struct LayoutElemsCase {
    std::string_view source;
    std::string_view expected;
};

// The value of `expression` cast to T and written back, its repr; or the cast's message.
template <typename T>
std::string cast_outcome(std::string_view expression)
{
    // The expression is bound to `r` so that its value can be fetched from the module's scope by
    // name. A script that fails to evaluate returns its positioned error text, which keeps it
    // apart from a failed cast below.
    auto run = eval::testing::run_files_with(global_library(), "#let r = " + std::string(expression));
    if (!run->module)
        return run->errors_text();
    // This copies the value out of the scope, so the move into the cast empties the local and not
    // the binding held by the module.
    foundations::Value value = run->module->scope().get("r")->value;
    auto cast = foundations::cast_value<T>(std::move(value));
    // A cast has no source position, so its message gets the prefix `error: ` where an evaluation
    // error would begin with a line and column.
    if (!cast)
        return "error: " + cast.error().message().str();
    // The text comes from the typed T and not from the script's value, so the expected strings
    // show the normalised form. For example `(inside: 2cm, x: 1cm)` comes back with `outside` in
    // place of `x`.
    return foundations::value_repr(foundations::FieldTraits<T>::to_value(*cast));
}

// Properties appear in the order of the element's fields, not of the arguments: `columns: 3,
// flipped: true` gives flipped first. Expected strings therefore change when fields are reordered,
// even if behaviour does not.
TEST(PageSetRule, GivesItsPropertiesInTableOrder)
{
    // A paper name turns into a width and a height, and an explicit argument replaces its half:
    // `"a4", width: 100mm` keeps the height of 297mm, 841.89pt, and takes 100 / 25.4 * 72 =
    // 283.46pt as width. An explicit `auto` counts as given, so `"a5", height: auto` does not fall
    // back to the paper's height. Error columns count from 1 and include the five characters of
    // `#set `: in `page(columns: 0)` the zero is character 20.
    const LayoutElemsCase cases[] = {
        {"page()", "unstyled"},
        {"page(\"us-letter\")", "Styles [Set(page.width: Custom(612pt)), Set(page.height: Custom(792pt))]"},
        {"page(paper: \"us-letter\")", "Styles [Set(page.width: Custom(612pt)), Set(page.height: Custom(792pt))]"},
        {"page(\"a4\", width: 100mm)", "Styles [Set(page.width: Custom(283.46pt)), Set(page.height: Custom(841.89pt))]"},
        {"page(\"a5\", height: auto)", "Styles [Set(page.width: Custom(419.53pt)), Set(page.height: Auto)]"},
        // A string that names no paper is left for the final check; names are exact.
        {"page(\"A4\")", "1:11: unexpected argument\n"},
        {"page(\"fr-carre\")", "1:11: unexpected argument\n"},
        {"page(\"fr-carré\")", "Styles [Set(page.width: Custom(1275.59pt)), Set(page.height: Custom(1587.4pt))]"},
        {"page(columns: 3, flipped: true)", "Styles [Set(page.flipped: true), Set(page.columns: 3)]"},
        {"page(columns: 0)", "1:20: number must be positive\n"},
        {"page(columns: 1025)", "1:20: number too large\n"},
        {"page(number-align: horizon)", "1:25: expected `top` or `bottom`, found horizon\n"},
        {"page(number-align: right)", "Styles [Set(page.number-align: H(Right))]"},
        {"page(number-align: center + horizon)", "1:25: expected `top` or `bottom`, found horizon\n"},
        {"page(binding: start)", "1:20: must be `left` or `right`\n"},
        {"page(binding: left + top)", "1:20: must be `left` or `right`\n"},
        {"page(binding: right)", "Styles [Set(page.binding: Custom(Right))]"},
        {"page(width: 1)", "1:18: expected length or auto, found integer\n  hint: a length needs a unit - did you mean 1pt?\n"},
        {"page(fill: 1)", "1:17: expected color, gradient, tiling, none, or auto, found integer\n"},
        {"page(fill: none, header: none, footer: [F], background: [B])",
         "Styles [Set(page.fill: Custom(None)), Set(page.header: Custom(None)), Set(page.footer: Custom(Some(Text(F)))), "
         "Set(page.background: Some(Text(B)))]"},
        {"page(header-ascent: 20%, footer-descent: 2pt)",
         "Styles [Set(page.header-ascent: 20% + 0pt), Set(page.footer-descent: 0% + 2pt)]"},
        {"page(margin: 2cm)",
         "Styles [Set(page.margin: Margin { sides: Sides::splat(Some(Custom(0% + 56.69pt))), two_sided: None })]"},
        {"page(margin: (inside: 1in, top: 2cm, foo: 1pt))",
         "1:19: unexpected key \"foo\", valid keys are \"left\", \"top\", \"right\", \"bottom\", \"outside\", \"inside\", "
         "\"x\", \"y\", and \"rest\"\n"},
    };
    // The source is streamed into the failure message because EXPECT_EQ lets the loop go on, and
    // several rows may fail in one run.
    for (const LayoutElemsCase& c : cases)
        EXPECT_EQ(set_outcome(c.source), c.expected) << c.source;
}

// The style list of one set rule of the page.
foundations::Styles page_rule(std::string_view args)
{
    // The `x` after the rule is content for the rule to apply to; the styles are then read from
    // the module's content instead of from the rule itself.
    auto run = eval::testing::run_files_with(global_library(), "#set page(" + std::string(args) + ")\nx");
    EXPECT_TRUE(run->module) << run->errors_text();
    const foundations::Content& content = run->module->content();
    // With no arguments the rule sets nothing and the content is not wrapped in a styled element,
    // so an empty list stands for it. The list is returned by value because `run`, which holds the
    // content, ends with this function.
    return content.is(foundations::StyledElem::table) ? foundations::styled_styles(content) : foundations::Styles();
}

TEST(PageSetRule, PropertiesReadBackWithTheirDefaults)
{
    // `outer` and `inner` are argument lists for two separate set rules, with `inner` the closer
    // one. Empty strings for both leave the field's default, such as a width of 595.28pt, which is
    // 210mm.
    const struct {
        std::string_view outer, inner, field, expected;
    } cases[] = {
        {"", "", "number-align", "center + bottom"},
        {"", "", "margin", "auto"},
        {"", "", "columns", "1"},
        {"", "", "numbering", "none"},
        {"", "", "fill", "auto"},
        {"", "", "header-ascent", "30% + 0pt"},
        {"", "", "width", "595.28pt"},
        // Margins fold side by side over the set rules; the rest take the innermost.
        {"margin: (top: 1cm)", "margin: (bottom: 2cm)", "margin",
         "(\n  top: 0% + 28.35pt,\n  bottom: 0% + 56.69pt,\n  left: auto,\n  right: auto,\n)"},
        {"margin: (inside: 1cm)", "margin: (top: 2cm)", "margin", "(\n  top: 0% + 56.69pt,\n  bottom: auto,\n  inside: 0% + 28.35pt,\n  outside: auto,\n)"},
        {"numbering: \"i\"", "numbering: \"1\"", "numbering", "\"1\""},
        {"", "binding: right", "binding", "right"},
    };
    for (const auto& c : cases) {
        const foundations::Styles outer = page_rule(c.outer);
        // Both lists stay in named locals, so they are alive for as long as the chain built over
        // them is read.
        const foundations::Styles inner = page_rule(c.inner);
        const foundations::StyleChain base(outer);
        // The order decides which rule wins: `inner` is laid over `base`. Swapping them would make
        // the numbering row give `"i"` instead of `"1"`.
        const foundations::StyleChain chain = base.chain(inner);
        // The lookup returns an optional, and it is asserted before it is used as an index into
        // `fields`.
        const auto id = layout::PageElem::table.element_field_id(c.field);
        ASSERT_TRUE(id) << c.field;
        // The empty content carries no page fields of its own, so the value read here comes from
        // the chain or from the field's default. In the first margin row the two rules meet side
        // by side: top 1cm from the outer, bottom 2cm from the inner, and left and right stay
        // auto.
        const auto value = layout::PageElem::fields[*id].field_get_or_style(foundations::content_empty(), chain);
        ASSERT_TRUE(value) << c.field;
        EXPECT_EQ(foundations::value_repr(*value), c.expected) << c.outer << " / " << c.inner;
    }
    // `paper` is accepted as an argument but has no field to read back; its effect lives on in
    // width and height.
    EXPECT_EQ(layout::PageElem::table.element_field_id("paper"), std::nullopt);
}

TEST(PaperSizes, TableInDocumentationOrder)
{
    const auto papers = layout::papers();
    // The size is asserted, not just expected, so that `front` and `back` below are not called on
    // an empty table.
    ASSERT_EQ(papers.size(), 107u);
    // The samples include sizes that are not whole millimetres, which a table of integers or
    // rounded values would lose: 297 * 9 / 16 is exactly 167.0625. Uk-brief and us-executive are
    // wider or taller by tenths, and iso-id-1 is wider than it is high.
    const struct {
        std::string_view name;
        double width_mm, height_mm;
    } samples[] = {{"a0", 841, 1189},       {"iso-id-1", 85.6, 53.98}, {"fr-carré", 450, 560},
                   {"us-executive", 184.15, 266.7}, {"presentation-16-9", 297, 167.0625}, {"uk-brief", 406.4, 342.9}};
    for (const auto& s : samples) {
        // The lookup gives a pointer that is null for an unknown name, hence the assertion before
        // the sizes are read.
        const auto* found = layout::paper_named(s.name);
        ASSERT_NE(found, nullptr) << s.name;
        EXPECT_DOUBLE_EQ(found->width_mm, s.width_mm) << s.name;
        EXPECT_DOUBLE_EQ(found->height_mm, s.height_mm) << s.name;
    }
    // The two ends of the table pin its order, which users can see: the error message checked
    // below lists the names in this same sequence.
    EXPECT_EQ(papers.front().name, "a0");
    EXPECT_EQ(papers.back().name, "presentation-4-3");
    // The name has eight characters and the é takes two bytes in UTF-8, so 7 + 2 = 9. An e
    // followed by a combining accent would make 10 bytes and would not match a lookup by exact
    // name.
    EXPECT_EQ(std::string_view("fr-carré").size(), 9u);
    // A named paper that is not one lists every name, in order.
    const std::string message = set_outcome("page(paper: \"a12\")");
    // Calling `rfind` with position 0 can match at the very start and nowhere else, so this is a
    // test for a prefix. Together with the search for the tail it checks a long message without
    // spelling out 107 names.
    EXPECT_EQ(message.rfind("1:18: expected \"a0\", \"a1\", ", 0), 0u) << message;
    EXPECT_NE(message.find("\"presentation-16-9\", or \"presentation-4-3\"\n"), std::string::npos) << message;
}

TEST(SidesValues, CastAndWrittenBack)
{
    // A margin with `inside` or `outside` is two-sided, and `x` then fills whichever of the two is
    // not given: `(inside: 2cm, x: 1cm)` gives outside 1cm, 28.35pt. Unset sides are left out of
    // the written dictionary, and the order is top, bottom, then the horizontal pair. The clash
    // with `left` and `right` is reported ahead of an unknown key, as the row with `foo` shows.
    const LayoutElemsCase margins[] = {
        {"auto", "auto"},
        {"2cm", "0% + 56.69pt"},
        {"(:)", "(:)"},
        {"(inside: 2cm, outside: 1cm, top: 3cm)", "(\n  top: 0% + 85.04pt,\n  inside: 0% + 56.69pt,\n  outside: 0% + 28.35pt,\n)"},
        {"(inside: 2cm, x: 1cm)", "(inside: 0% + 56.69pt, outside: 0% + 28.35pt)"},
        // Four equal sides that are not two-sided read back as one value.
        {"(left: 1cm, top: 1cm, right: 1cm, bottom: 1cm)", "0% + 28.35pt"},
        {"(rest: 1pt, top: auto)", "(\n  top: auto,\n  bottom: 0% + 1pt,\n  left: 0% + 1pt,\n  right: 0% + 1pt,\n)"},
        {"(inside: 2cm, left: 1cm)", "error: `inside` and `outside` are mutually exclusive with `left` and `right`"},
        {"(outside: 1cm, right: 1cm, foo: 1pt)",
         "error: `inside` and `outside` are mutually exclusive with `left` and `right`"},
        // A wrongly typed `rest` is reported before a key that is not valid.
        {"(rest: \"a\", foo: 1pt)", "error: expected relative length or auto, found string"},
        {"\"x\"", "error: expected auto, relative length, or dictionary, found string"},
    };
    for (const LayoutElemsCase& c : margins)
        EXPECT_EQ(cast_outcome<layout::Margin>(c.source), c.expected) << c.source;

    // The more specific key wins whatever the order of writing: a side over its axis, an axis over
    // `rest`. In `(y: 3pt, rest: 1pt)` top and bottom become 3pt and the other two 1pt. Here the
    // sides are written left, top, right, bottom, unlike the margins above, and `auto` is not
    // among the accepted types.
    const LayoutElemsCase sides[] = {
        {"(:)", "(:)"},
        {"(x: 1pt, left: 2pt)", "(left: 0% + 2pt, right: 0% + 1pt)"},
        {"(rest: 1pt, top: 2pt)", "(\n  left: 0% + 1pt,\n  top: 0% + 2pt,\n  right: 0% + 1pt,\n  bottom: 0% + 1pt,\n)"},
        {"(y: 3pt, rest: 1pt)", "(\n  left: 0% + 1pt,\n  top: 0% + 3pt,\n  right: 0% + 1pt,\n  bottom: 0% + 3pt,\n)"},
        {"5pt", "0% + 5pt"},
        {"(left: 1pt, foo: 2pt)",
         "error: unexpected key \"foo\", valid keys are \"left\", \"top\", \"right\", \"bottom\", \"x\", \"y\", and "
         "\"rest\""},
        {"(foo: 1pt, bar: 2pt)", "error: unexpected keys \"foo\" and \"bar\""},
        {"none", "error: expected relative length or dictionary, found none"},
        {"(left: \"a\")", "error: expected relative length, found string"},
    };
    for (const LayoutElemsCase& c : sides)
        EXPECT_EQ(cast_outcome<layout::RelSides>(c.source), c.expected) << c.source;

    // A corner touched by two edges takes the top or bottom one: with `top: 5pt, left: 2pt` the
    // top-left corner is 5pt, the bottom-left one 2pt, and the bottom-right one stays unset and is
    // not written.
    const LayoutElemsCase corners[] = {
        {"(top: 5pt, left: 2pt)", "(\n  top-left: 0% + 5pt,\n  top-right: 0% + 5pt,\n  bottom-left: 0% + 2pt,\n)"},
        {"3pt", "0% + 3pt"},
        {"(foo: 1pt)", "error: unexpected key \"foo\""},
    };
    for (const LayoutElemsCase& c : corners)
        EXPECT_EQ(cast_outcome<foundations::CornerRadii>(c.source), c.expected) << c.source;
}

TEST(SidesValues, DebugTextsAndFolds)
{
    std::string out;
    // The debug text differs from the repr on purpose of the type: it shows the optional and
    // custom layers, so `Some(Auto)` here is a margin that was given as auto, as against a side
    // that is None.
    foundations::FieldTraits<layout::Margin>::debug(out, layout::margin_default());
    EXPECT_EQ(out, "Margin { sides: Sides::splat(Some(Auto)), two_sided: None }");
    // The members run left, top, right, bottom, so the second one is the top. Its ratio is left at
    // zero, which prints as `0% + 1pt`.
    layout::RelSides inner{std::nullopt, layout::Rel{{}, layout::Length{layout::AbsLength::pt(1), {}}}, std::nullopt,
                           std::nullopt};
    const layout::RelSides outer = layout::RelSides::splat(layout::Rel{});
    // The inner value goes first and the outer second. A side that is nullopt in `inner` takes the
    // outer's zero, while the top keeps its 1pt; with the arguments swapped the top would come out
    // as 0pt.
    const layout::RelSides folded = foundations::FieldFold<layout::RelSides>::fold(inner, outer);
    // The string is reused, and clearing it keeps the margin's text out of the next comparison.
    out.clear();
    foundations::FieldTraits<layout::RelSides>::debug(out, folded);
    EXPECT_EQ(out, "Sides { left: Some(0% + 0pt), top: Some(0% + 1pt), right: Some(0% + 0pt), bottom: Some(0% + 0pt) }");
}

// The weak spacing of no width that show rules insert: one shared record, equal to what
// `h(0pt, weak: true)` makes.
TEST(SpacingAndFlowElements, SharedWeakZeroSpacing)
{
    const foundations::Content first = layout::shared_weak_zero_h();
    const foundations::Content second = layout::shared_weak_zero_h();
    // Comparing addresses proves that both calls hand out the same record. Equal content alone
    // would also hold for two separately built records.
    EXPECT_EQ(&first.record(), &second.record());
    auto run = eval::testing::run_files_with(global_library(), "#let h0 = h(0pt, weak: true)");
    ASSERT_TRUE(run->module) << run->errors_text();
    // Content made by a script is a different object, so it is compared by value. This keeps the
    // shared record in step with the constructor if the fields of `h` change.
    EXPECT_TRUE(foundations::content_equal(first, run->module->scope().get("h0")->value.as_content()));
    EXPECT_EQ(foundations::element_debug_text(first), "HElem { amount: Rel(0% + 0pt), weak: Some(true) }");
}

TEST(PageContent, ExtentIsClampedAtZero)
{
    using layout::AbsLength;
    // `page` is the full extent, `a` and `b` the two margins taken from it. 100 - 10 - 20 leaves
    // 70, while 100 - 80 - 80 would be -60 and must come out as 0.
    const struct {
        double page, a, b, expected;
    } cases[] = {{100, 10, 20, 70}, {100, 80, 80, 0}, {10, 10, 0, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(
            layout::page_content_extent(AbsLength::pt(c.page), AbsLength::pt(c.a), AbsLength::pt(c.b)).to_raw(),
            AbsLength::pt(c.expected).to_raw());
    // An infinite page less an infinite margin is NaN in floating point, not zero, and a plain
    // comparison with zero may let it through. The exact check below fails on NaN, since NaN
    // equals nothing.
    const AbsLength inf = AbsLength::raw(std::numeric_limits<double>::infinity());
    EXPECT_EQ(layout::page_content_extent(inf, inf, AbsLength()).to_raw(), 0.0);
}

TEST(SpacingAndFlowElements, ConstructorsFieldsAndSetRules)
{
    // Named sides beat `x` and `y`, these beat `rest`, and `rest` beats the positional amount:
    // `pad(rest: 5pt, 10pt, [x]).top` is 5pt. A zero ratio given to `v` collapses to `0pt`, while
    // 40% stays a ratio. Body and count of `columns` are told apart by type, so they may come in
    // either order. `attach` of `v` can't be read by scripts, although the set rules below do
    // store it.
    const LayoutElemsCase values[] = {
        {"(v(10pt).amount, v(40%).amount, v(40% + 1pt).amount, v(1fr).amount, v(0%).amount)",
         "(10pt, 40%, 40% + 1pt, 1fr, 0pt)"},
        {"v(0pt, weak: true)", "v(amount: 0pt, weak: true)"},
        {"v()", "1:10: missing argument: amount\n"},
        {"v(1em).attach", "1:17: v does not have field \"attach\"\n"},
        {"(colbreak(), colbreak(weak: true).weak)", "(colbreak(), true)"},
        {"pad(rest: 5pt, x: 2pt, left: 1pt)[x]",
         "pad(\n  left: 0% + 1pt,\n  top: 0% + 5pt,\n  right: 0% + 2pt,\n  bottom: 0% + 5pt,\n  body: [x],\n)"},
        {"pad(rest: 5pt, 10pt, [x]).top", "0% + 5pt"},
        {"pad([x], 20%).left", "20% + 0pt"},
        {"pad(10pt, left: 0pt)[x].left", "0% + 0pt"},
        {"pad()[x].fields()", "(body: [x])"},
        {"pad(x: 1pt)", "1:10: missing argument: body\n"},
        {"pad(1pt)[x].rest", "1:22: pad does not have field \"rest\"\n"},
        {"columns([x], 3)", "columns(count: 3, body: [x])"},
        {"columns(0)[x]", "1:18: number must be positive\n"},
        {"columns(2000)[x]", "1:18: number too large\n"},
        {"repeat[.]", "repeat(body: [.])"},
        {"repeat(gap: 2pt)", "1:10: missing argument: body\n"},
        {"repeat(gap: 1)[x]", "1:22: expected length, found integer\n  hint: a length needs a unit - did you mean 1pt?\n"},
    };
    for (const LayoutElemsCase& c : values)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;

    // A set rule for `v` writes `attach: false` even when no argument is given, whereas `h()`
    // leaves the content unstyled. The shorthands of `pad` are spread over the sides before they
    // are stored: `y: 4pt` becomes a top and a bottom property.
    const LayoutElemsCase rules[] = {
        {"v()", "Styles [Set(v.attach: false)]"},
        {"v(weak: true)", "Styles [Set(v.weak: true), Set(v.attach: false)]"},
        {"h()", "unstyled"},
        {"pad(4pt)",
         "Styles [Set(pad.left: 0% + 4pt), Set(pad.top: 0% + 4pt), Set(pad.right: 0% + 4pt), Set(pad.bottom: 0% + 4pt)]"},
        {"pad(y: 4pt)", "Styles [Set(pad.top: 0% + 4pt), Set(pad.bottom: 0% + 4pt)]"},
        {"columns(3, gutter: 1em)", "Styles [Set(columns.count: 3), Set(columns.gutter: 0% + 1em)]"},
        {"repeat(gap: 1pt, justify: false)", "Styles [Set(repeat.gap: 1pt), Set(repeat.justify: false)]"},
    };
    for (const LayoutElemsCase& c : rules)
        EXPECT_EQ(set_outcome(c.source), c.expected) << c.source;
}

} // namespace

namespace {

TEST(Containers, FieldsDefaultsAndFolds)
{
    // Fractions are accepted along one axis per element: the width of a box and the height of a
    // block. `spacing` fills whichever of `above` and `below` is not given, so `spacing: 1em,
    // above: 2em` gives 2em and 1em, and it can't be read back. A stroke dictionary holds either
    // the parts of one stroke or sides; once `left` appears it is read as sides, and `paint`
    // becomes an unexpected key.
    const LayoutElemsCase values[] = {
        {"box()", "box()"},
        {"box(width: 1fr).width", "1fr"},
        {"box(width: 1em).width", "0% + 1em"},
        {"box(height: 1fr)", "1:22: expected relative length or auto, found fraction\n"},
        {"box(width: 1pt, width: 2pt).width", "1:26: duplicate argument: width\n"},
        {"box(radius: 3pt).radius", "0% + 3pt"},
        {"box(radius: (top-left: 3pt)).radius", "(top-left: 0% + 3pt)"},
        {"box(inset: (x: 2pt)).inset", "(left: 0% + 2pt, right: 0% + 2pt)"},
        {"box(\"text\").body", "[text]"},
        {"box(1pt)", "1:14: unexpected argument\n"},
        {"box(fill: 5)", "1:20: expected color, gradient, tiling, or none, found integer\n"},
        {"block(height: 2fr).height", "2fr"},
        {"block(width: 2fr)", "1:23: expected relative length or auto, found fraction\n"},
        {"block(spacing: 1em, above: 2em)", "block(above: 2em, below: 1em)"},
        {"block(spacing: 1em).below", "1em"},
        {"(block(above: 50%).above, block(above: 10% + 1em).above)", "(50%, 10% + 1em)"},
        {"block(width: 100%)[x]", "block(width: 100% + 0pt, body: [x])"},
        {"block(\"text\").body", "[text]"},
        {"block(none).body", "none"},
        {"block(spacing: 1em).spacing", "1:30: block does not have field \"spacing\"\n"},
        // Strokes: none and a stroke dictionary are one value for every side.
        {"box(stroke: none).stroke", "none"},
        {"box(stroke: 2pt).stroke", "2pt"},
        {"box(stroke: (paint: red)).stroke", "rgb(\"#ff4136\")"},
        {"block(stroke: (left: 1pt, top: none)).stroke", "(left: 1pt, top: none)"},
        {"box(stroke: (paint: red, left: 1pt))",
         "1:22: unexpected key \"paint\", valid keys are \"left\", \"top\", \"right\", \"bottom\", \"x\", \"y\", and "
         "\"rest\"\n"},
        {"box(stroke: 1)",
         "1:22: expected length, color, gradient, tiling, dictionary, stroke, or none, found integer\n"
         "  hint: a length needs a unit - did you mean 1pt?\n"},
        {"block(stroke: (x: 1pt, y: 2pt, rest: 3pt)).stroke", "(left: 1pt, top: 2pt, right: 1pt, bottom: 2pt)"},
    };
    for (const LayoutElemsCase& c : values)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;

    // The nesting in the stroke texts carries meaning: the outer optional says whether a side was
    // given, the inner one whether it has a stroke. `(top: none)` therefore stores `Some(None)` at
    // the top, which overrides an outer rule, and plain `None` on the other sides, which lets the
    // outer rule through.
    const LayoutElemsCase rules[] = {
        {"block(spacing: auto)", "Styles [Set(block.above: Auto), Set(block.below: Auto)]"},
        {"block(spacing: 1em, below: 2pt)",
         "Styles [Set(block.above: Custom(Rel(0% + 1em))), Set(block.below: Custom(Rel(0% + 2pt)))]"},
        {"box(inset: 5pt, clip: true)",
         "Styles [Set(box.inset: Sides::splat(Some(0% + 5pt))), Set(box.clip: true)]"},
        {"block(width: 100%, sticky: true)", "Styles [Set(block.width: Custom(100% + 0pt)), Set(block.sticky: true)]"},
        {"box(fill: red, stroke: 1pt, radius: 2pt)",
         "Styles [Set(box.fill: Some(Rgb(1, 0.254902, 0.211765, 1))), Set(box.stroke: Sides::splat(Some(Some(Stroke { "
         "paint: Auto, thickness: 1pt, cap: Auto, join: Auto, dash: Auto, miter_limit: Auto })))), "
         "Set(box.radius: Corners::splat(Some(0% + 2pt)))]"},
        {"block(stroke: (top: none))",
         "Styles [Set(block.stroke: Sides { left: None, top: Some(None), right: None, bottom: None })]"},
    };
    for (const LayoutElemsCase& c : rules)
        EXPECT_EQ(set_outcome(c.source), c.expected) << c.source;
}

// The folded read of a box's insets: the sides the box sets win over the set rule's.
TEST(Containers, InsetsFoldSideBySide)
{
    // `#b` places the box under the set rule so that the module's content is a styled element,
    // from which the rule's styles can be taken.
    auto run = eval::testing::run_files_with(global_library(),
                                             "#set box(inset: 5pt)\n#let b = box(inset: (x: 2pt))[x]\n#b");
    ASSERT_TRUE(run->module) << run->errors_text();
    const foundations::Content& styled = run->module->content();
    ASSERT_TRUE(styled.is(foundations::StyledElem::table));
    const foundations::StyleChain chain(foundations::styled_styles(styled));
    // The box is taken from the scope and holds just the `x` insets it was built with. The rule's
    // 5pt is not copied into it when it is constructed, and joins in at the read below.
    const foundations::Value box = run->module->scope().get("b")->value;
    const auto id = layout::BoxElem::table.element_field_id("inset");
    // Left and right are 2pt from the box, top and bottom 5pt from the chain. A read that took the
    // innermost value whole would lose the top and bottom.
    const auto inset = layout::BoxElem::fields[*id].field_get_or_style(box.as_content(), chain);
    ASSERT_TRUE(inset);
    EXPECT_EQ(foundations::value_repr(*inset),
              "(\n  left: 0% + 2pt,\n  top: 0% + 5pt,\n  right: 0% + 2pt,\n  bottom: 0% + 5pt,\n)");
}

// The field of the element bound to `b`, read through the set rule before it: its own
// value, else the rule's, else the default; the folding fields folded.
std::string read_through(std::string_view rule, std::string_view element, std::string_view field)
{
    // The element must be bound to `b`, the name looked up below. An empty rule drops the whole
    // `#set` line, as `#set` with nothing after it would not parse.
    const std::string source =
        (rule.empty() ? std::string() : "#set " + std::string(rule) + "\n") + "#let b = " + std::string(element) +
        "\n#b";
    auto run = eval::testing::run_files_with(global_library(), source);
    if (!run->module)
        return run->errors_text();
    const foundations::Content& content = run->module->content();
    // The empty list has a name so that the chain has a lasting object to refer to when the
    // content is not styled.
    const foundations::Styles none;
    const foundations::StyleChain chain(content.is(foundations::StyledElem::table) ? foundations::styled_styles(content)
                                                                                    : none);
    const foundations::Content b = run->module->scope().get("b")->value.as_content();
    // The field is looked up in the table of the element itself, which lets one helper serve
    // boxes, blocks and the transforms alike.
    const auto id = b.element().element_field_id(field);
    // An unknown field, an unset field and a field with a value give three different texts, so a
    // failing row tells which of them happened.
    if (!id)
        return "no field";
    const auto value = b.element().fields[*id].field_get_or_style(b, chain);
    return value ? foundations::value_repr(*value) : "unset";
}

TEST(Containers, FieldsReadThroughTheStyles)
{
    // Strokes fold on two levels, first by side and then by the parts of a stroke: the rule's red
    // and the box's own `left: 2pt` meet as `2pt + red` on the left, and the other sides stay red.
    // `none` is a value of its own: on the box it removes the rule's stroke, and in the rule it
    // gives way to the 2pt of the box.
    const struct {
        std::string_view rule, container, field, expected;
    } cases[] = {
        // Defaults where no set rule gives the field.
        {"", "box()", "width", "auto"},
        {"", "box()", "height", "auto"},
        {"", "box()", "baseline", "0% + 0pt"},
        {"", "box()", "fill", "none"},
        {"", "box()", "stroke", "(:)"},
        {"", "box()", "radius", "(:)"},
        {"", "box()", "outset", "(:)"},
        {"", "box()", "clip", "false"},
        {"", "box()", "body", "none"},
        {"", "block()", "breakable", "true"},
        {"", "block()", "sticky", "false"},
        {"", "block()", "above", "auto"},
        {"", "block()", "below", "auto"},
        {"", "block()", "stroke", "(:)"},
        {"", "block()", "inset", "(:)"},
        {"", "block()", "body", "none"},
        // Innermost wins for the plain fields, side by side for the folded ones.
        {"box(clip: true, width: 2pt)", "box(width: 1fr)", "width", "1fr"},
        {"box(clip: true, width: 2pt)", "box(width: 1fr)", "clip", "true"},
        {"block(spacing: auto)", "block(below: 3pt)", "below", "3pt"},
        {"box(stroke: red, inset: 5pt)", "box(stroke: (left: 2pt), inset: (x: 2pt))", "stroke",
         "(\n  left: 2pt + rgb(\"#ff4136\"),\n  top: rgb(\"#ff4136\"),\n  right: rgb(\"#ff4136\"),\n  bottom: rgb(\"#ff4136\"),\n)"},
        {"block(stroke: (top: red))", "block(stroke: (top: 2pt))", "stroke", "(top: 2pt + rgb(\"#ff4136\"))"},
        {"box(stroke: red)", "box(stroke: none)", "stroke", "none"},
        {"box(stroke: (left: none))", "box(stroke: (left: 2pt, right: 1pt))", "stroke", "(left: 2pt, right: 1pt)"},
        {"box(radius: 5pt)", "box(radius: (top-left: 3pt))", "radius",
         "(\n  top-left: 0% + 3pt,\n  top-right: 0% + 5pt,\n  bottom-right: 0% + 5pt,\n  bottom-left: 0% + 5pt,\n)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_through(c.rule, c.container, c.field), c.expected)
            << c.rule << " / " << c.container << "." << c.field;
}

// Adding stroke keeps the places of the fields after it.
TEST(Containers, FieldPlaces)
{
    // A field id is the field's place in the table, so inserting a field shifts the ids after it.
    // nullopt marks a name that must not resolve to a readable field.
    const struct {
        const foundations::ElementTable* element;
        std::string_view field;
        std::optional<std::uint8_t> id;
    } cases[] = {
        {&layout::BoxElem::table, "stroke", 4},   {&layout::BoxElem::table, "body", 9},
        {&layout::BlockElem::table, "stroke", 4}, {&layout::BlockElem::table, "above", 9},
        {&layout::BlockElem::table, "sticky", 12}, {&layout::BlockElem::table, "body", 13},
        {&layout::BlockElem::table, "spacing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.element->element_field_id(c.field), c.id) << c.element->name << "." << c.field;
    EXPECT_EQ(layout::BoxElem::table.fields.size(), 10u);
    EXPECT_EQ(layout::BlockElem::table.fields.size(), 14u);
    // `spacing` keeps place 8 in the table although its lookup gives nothing, which is why `above`
    // sits at 9 and the block counts 14 places with `body` last at 13.
    EXPECT_EQ(layout::BlockElem::table.fields[8].name, "spacing");
}

} // namespace

namespace {

// The alignment an align element lays its body out at: its own over the set rules' over
// start + top.
TEST(AlignElement, AlignmentsFoldPerAxis)
{
    // Each axis is settled separately. With a rule of `center` and an own `bottom` the result is
    // `center + bottom`; with `right` against `left` the own value wins, and the vertical part
    // falls through to the default `top`.
    const struct {
        std::string_view source, expected;
    } cases[] = {
        {"#let a = align(center)[x]\n#a", "center + top"},
        {"#set align(center)\n#let a = align(bottom)[x]\n#a", "center + bottom"},
        {"#set align(right)\n#let a = align(left)[x]\n#a", "left + top"},
    };
    for (const auto& c : cases) {
        auto run = eval::testing::run_files_with(global_library(), c.source);
        ASSERT_TRUE(run->module) << run->errors_text();
        const foundations::Content& content = run->module->content();
        foundations::Styles none;
        const foundations::Styles& styles =
            content.is(foundations::StyledElem::table) ? foundations::styled_styles(content) : none;
        const foundations::StyleChain chain(styles);
        const foundations::Value align = run->module->scope().get("a")->value;
        // The index is written out, so this read relies on `alignment` staying the first field of
        // the align element.
        const auto value = layout::AlignElem::fields[0].field_get_or_style(align.as_content(), chain);
        ASSERT_TRUE(value);
        EXPECT_EQ(foundations::value_repr(*value), c.expected) << c.source;
    }
}

} // namespace

namespace {

// Start and end follow the text direction in force: the text `dir`, or for auto the
// direction of the text language.
TEST(AlignElement, ResolvesAgainstTheTextDirection)
{
    using layout::FixedAlignment;
    // `x` and `y` are the expected physical places, where Start means left or top. In
    // right-to-left text `start` gives End, but `left` remains Start because it names a fixed
    // side. A missing horizontal part counts as `start`, so `bottom` alone under Hebrew gives End
    // and End. An explicit `dir` outranks the language, as the row with Arabic and `ltr` shows.
    const struct {
        std::string_view rule, alignment;
        FixedAlignment x, y;
    } cases[] = {
        {"", "start", FixedAlignment::Start, FixedAlignment::Start},
        {"text(lang: \"ar\")", "start", FixedAlignment::End, FixedAlignment::Start},
        {"text(lang: \"he\", dir: auto)", "start + bottom", FixedAlignment::End, FixedAlignment::End},
        {"text(lang: \"he\", dir: auto)", "end", FixedAlignment::Start, FixedAlignment::Start},
        {"text(lang: \"he\", dir: auto)", "left", FixedAlignment::Start, FixedAlignment::Start},
        {"text(lang: \"he\", dir: auto)", "bottom", FixedAlignment::End, FixedAlignment::End},
        {"text(lang: \"ar\", dir: ltr)", "start", FixedAlignment::Start, FixedAlignment::Start},
        {"text(dir: rtl)", "horizon", FixedAlignment::End, FixedAlignment::Center},
        {"text(lang: \"fa\")", "center", FixedAlignment::Center, FixedAlignment::Start},
        // A three-letter code is left to right.
        {"text(lang: \"ara\")", "start", FixedAlignment::Start, FixedAlignment::Start},
    };
    for (const auto& c : cases) {
        // The alignment is a plain value bound to `a`, and the closing `x` is there to carry the
        // styles of the text rule.
        const std::string source =
            (c.rule.empty() ? std::string() : "#set " + std::string(c.rule) + "\n") + "#let a = " +
            std::string(c.alignment) + "\nx";
        auto run = eval::testing::run_files_with(global_library(), source);
        ASSERT_TRUE(run->module) << run->errors_text();
        const foundations::Content& content = run->module->content();
        const foundations::Styles none;
        const foundations::StyleChain chain(
            content.is(foundations::StyledElem::table) ? foundations::styled_styles(content) : none);
        const auto alignment = foundations::value_alignment(run->module->scope().get("a")->value);
        ASSERT_TRUE(alignment) << c.alignment;
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        EXPECT_EQ(layout::resolve_alignment(*alignment, chain), (layout::ResolvedAlignment{c.x, c.y}))
            << c.rule << " / " << c.alignment;
        // The outer alignment has a horizontal part and is not tried with center, so rows that are
        // vertical or centred skip this check. For the others both resolvers must agree on the
        // horizontal place.
        if (alignment->x() && *alignment->x() != layout::HAlignment::Center) {
            const foundations::OuterHAlignment outer{*alignment->x()};
            EXPECT_EQ(layout::resolve_outer_horizontal(outer, chain), c.x) << c.rule << " / " << c.alignment;
        }
    }
}

} // namespace

namespace {

TEST(PlaceAndTransforms, ConstructorsAndSetRules)
{
    // The positional factor of `scale` fills both axes and a named axis overrides it: `scale(50%,
    // x: 20%)` gives 20% and 50%. It takes a ratio, a length or auto, but not a sum of ratio and
    // length, which is then tried as the body and refused. `rotate` takes its angle by position
    // while `skew` does not. Reading `scope` from a bare `place` fails because a field access sees
    // what the element itself was given, not the default.
    const LayoutElemsCase values[] = {
        {"place([x], top) == place(top)[x]", "true"},
        {"place(top)", "1:10: missing argument: body\n"},
        {"place(scope: \"page\")[x]", "1:23: expected \"column\" or \"parent\"\n"},
        {"place(float: 1)[x]", "1:23: expected boolean, found integer\n"},
        {"(place[x].scope, place[x].alignment)", "1:20: field \"scope\" in place is not known at this point\n"},
        {"place.flush()", "flush()"},
        {"place.flush(1)", "1:22: unexpected argument\n"},
        {"rotate(30deg)[x].angle", "30deg"},
        {"skew(30deg)[x]", "1:15: expected content, found angle\n"},
        {"(scale(50%)[x].x, scale(50%)[x].y)", "(50%, 50%)"},
        {"(scale(50%, x: 20%)[x].x, scale(50%, x: 20%)[x].y)", "(20%, 50%)"},
        {"scale(2cm)[x].x", "56.69pt"},
        {"scale(50% + 1pt)[x]", "1:16: expected content, found relative length\n"},
        {"scale(auto)[x]", "scale(x: auto, y: auto, body: [x])"},
        {"scale(50%)[x].factor", "1:24: scale does not have field \"factor\"\n"},
        {"hide()", "1:10: missing argument: body\n"},
        {"hide(body: [x])", "1:15: the argument `body` is positional\n  hint: try removing `body:`\n"},
        {"move(dx: \"a\")[x]", "1:19: expected relative length, found string\n"},
    };
    for (const LayoutElemsCase& c : values)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;

    // As in the constructor, the factor is stored as two properties, `x` and `y`, so an inner rule
    // or element can replace one axis and keep the other.
    const LayoutElemsCase rules[] = {
        {"scale(50%)", "Styles [Set(scale.x: Ratio(50%)), Set(scale.y: Ratio(50%))]"},
        {"place(bottom, float: true)", "Styles [Set(place.alignment: Custom(V(Bottom))), Set(place.float: true)]"},
        {"place(auto)", "Styles [Set(place.alignment: Auto)]"},
        {"rotate(90deg, origin: top)",
         "Styles [Set(rotate.angle: 90deg), Set(rotate.origin: V(Top))]"},
        {"hide()", "unstyled"},
    };
    for (const LayoutElemsCase& c : rules)
        EXPECT_EQ(set_outcome(c.source), c.expected) << c.source;
}

// Origins fold per axis over the set rules and the default center + horizon; the other
// transform fields take the innermost value, else their defaults.
TEST(PlaceAndTransforms, FieldsReadThroughTheStyles)
{
    // The rule's `right + top` and the element's `horizon` meet as `right + horizon`: the vertical
    // part is replaced and the horizontal one kept. With `scale(50%)` as the rule and `x: 20%` on
    // the element, `y` is still 50%; without the rule it is the default of 100%.
    const struct {
        std::string_view rule, element, field, expected;
    } cases[] = {
        {"", "rotate(origin: bottom)[x]", "origin", "center + bottom"},
        {"", "skew(origin: left)[x]", "origin", "left + horizon"},
        {"rotate(origin: left)", "rotate(origin: bottom)[x]", "origin", "left + bottom"},
        {"scale(origin: right + top)", "scale(origin: horizon)[x]", "origin", "right + horizon"},
        {"", "scale[x]", "origin", "center + horizon"},
        {"", "align[x]", "alignment", "start + top"},
        {"", "move[x]", "dx", "0% + 0pt"},
        {"", "move[x]", "dy", "0% + 0pt"},
        {"", "rotate[x]", "angle", "0deg"},
        {"", "rotate[x]", "reflow", "false"},
        {"", "skew[x]", "ax", "0deg"},
        {"", "skew[x]", "ay", "0deg"},
        {"", "scale(x: 20%)[x]", "y", "100%"},
        {"scale(50%)", "scale(x: 20%)[x]", "y", "50%"},
        {"move(dx: 2pt)", "move(dy: 1em)[x]", "dx", "0% + 2pt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_through(c.rule, c.element, c.field), c.expected)
            << c.rule << " / " << c.element << "." << c.field;
}

// The markers realization and selectors ask: place, repeat and hide always get a
// location; place is locatable but hidden from selectors; the transforms have none.
TEST(PlaceAndTransforms, Capabilities)
{
    namespace fnd = tessary::foundations;
    // The three flags are independent. Repeat and hide get a location without being locatable, so
    // the second flag can't be derived from the first.
    const struct {
        const fnd::ElementTable* element;
        bool locatable, always_located, query_hidden;
    } cases[] = {
        {&layout::PlaceElem::table, true, true, true},   {&layout::RepeatElem::table, false, true, false},
        {&layout::HideElem::table, false, true, false},  {&layout::RotateElem::table, false, false, false},
        {&layout::AlignElem::table, false, false, false}, {&layout::BlockElem::table, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::element_can(*c.element, fnd::Locatable::id), c.locatable) << c.element->name;
        EXPECT_EQ(fnd::element_can(*c.element, fnd::Taggable::id), c.always_located) << c.element->name;
        EXPECT_EQ(fnd::element_can(*c.element, fnd::QueryHidden::id), c.query_hidden) << c.element->name;
        // None of the elements in this table offers the field completion capability, so it is
        // checked as a constant and has no column of its own.
        EXPECT_FALSE(fnd::element_can(*c.element, fnd::FieldCompletion::id)) << c.element->name;
    }
    // The two refusals read alike but rest on different flags: `hide` lacks the locatable
    // capability, while `place` has it and is kept from selectors by being hidden from queries.
    EXPECT_EQ(value_outcome("counter(place)"), "1:18: place is not locatable\n");
    EXPECT_EQ(value_outcome("counter(hide)"), "1:18: hide is not locatable\n");
}

// The combinations the flow layout refuses, with their messages.
TEST(PlaceAndTransforms, PlacementChecks)
{
    using layout::Alignment;
    using layout::HAlignment;
    using layout::PlacementScope;
    using layout::VAlignment;
    using Smart = foundations::Smart<Alignment>;
    // This is a std::string and not a view because the rows below join it to their messages with
    // `+`.
    const std::string float_hint = "you can enable floating placement with `place(float: true, ..)`";
    // A default-built `Smart` is auto. When placement is not floating, auto is refused before the
    // scope is looked at, so the row with Parent and auto expects the message on automatic
    // positioning. A floating alignment needs a vertical part of top or bottom: a lone horizontal
    // `Start` fails, and `Center` with `Bottom` passes.
    const struct {
        bool floating;
        PlacementScope scope;
        Smart alignment;
        std::string expected;
    } cases[] = {
        {true, PlacementScope::Column, Smart(Alignment::horizontal(HAlignment::Start)),
         "vertical floating placement must be `auto`, `top`, or `bottom`"},
        {true, PlacementScope::Column, Smart(Alignment::vertical(VAlignment::Horizon)),
         "vertical floating placement must be `auto`, `top`, or `bottom`"},
        {true, PlacementScope::Parent, Smart(Alignment::both(HAlignment::Center, VAlignment::Bottom)), "ok"},
        {true, PlacementScope::Column, Smart(), "ok"},
        {false, PlacementScope::Parent, Smart(), "automatic positioning is only available for floating placement | " +
                                                     float_hint},
        {false, PlacementScope::Parent, Smart(Alignment::vertical(VAlignment::Top)),
         "parent-scoped positioning is currently only available for floating placement | " + float_hint},
        {false, PlacementScope::Column, Smart(Alignment::vertical(VAlignment::Horizon)), "ok"},
    };
    for (const auto& c : cases) {
        auto checked = layout::place_check(c.floating, c.scope, c.alignment);
        std::string outcome = "ok";
        // The message and its hints are joined with ` | ` into one string, so a missing, extra or
        // reordered hint fails the row just as a changed message does.
        if (!checked) {
            outcome = checked.error().message().str();
            for (const auto& hint : checked.error().hints())
                outcome += " | " + hint.str();
        }
        EXPECT_EQ(outcome, c.expected);
    }
}

} // namespace

namespace {

TEST(StackElement, ChildrenAndSpacing)
{
    // Spacing and content share one list of children in the order given. A string turns into text
    // and `none` into empty content, not into a gap in the list. Both wrong children of the angle
    // row are reported, at columns 16 and 27, so the conversion must not stop at the first
    // failure.
    const LayoutElemsCase values[] = {
        {"stack([a], [b]).fields()", "(children: ([a], [b]))"},
        {"stack(dir: ltr, 1fr, [a], 1fr).children", "(1fr, [a], 1fr)"},
        {"stack(10pt, 50%, [a]).children", "(10pt, 50%, [a])"},
        {"stack(\"text\", none).children", "([text], [])"},
        {"stack(2deg, [a], 3deg)",
         "1:16: expected relative length, fraction, or content, found angle\n"
         "1:27: expected relative length, fraction, or content, found angle\n"},
        {"stack(children: ([a],))", "1:16: unexpected argument: children\n"},
        {"stack(spacing: \"x\")", "1:25: expected relative length, fraction, or none, found string\n"},
        {"stack().children", "()"},
    };
    for (const LayoutElemsCase& c : values)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;
    // `spacing: none` is stored as an explicit property, which lets it override the spacing of an
    // outer rule.
    EXPECT_EQ(set_outcome("stack(dir: btt, spacing: none)"),
              "Styles [Set(stack.dir: BTT), Set(stack.spacing: None)]");
}

} // namespace

namespace {

TEST(LengthMethods, ConversionsAndTheEmCheck)
{
    // Conversions go through 72pt = 1in = 25.4mm and give floats, so even whole results print as
    // `72.0`. The refusal depends on the em part being non-zero, not on its being written: `(0pt +
    // 0em).pt()` is 0.0, while `2pt + 1em` fails and the two hints name the method that was
    // called. A negative em part prints after a plus sign, as in `2pt + -1em`. An alignment
    // without a horizontal part gives `none` for `x`.
    const LayoutElemsCase values[] = {
        {"(72pt.inches(), 1in.pt(), 1cm.mm(), 2.54cm.inches(), 25.4mm.inches(), 0pt.pt(), (0pt + 0em).pt())",
         "(1.0, 72.0, 10.0, 1.0, 1.0, 0.0, 0.0)"},
        {"(2pt + 1em).pt()",
         "1:10: cannot convert a length with non-zero em units (`2pt + 1em`) to pt\n"
         "  hint: use `length.to-absolute()` to resolve its em component (requires context)\n"
         "  hint: or use `length.abs.pt()` instead to ignore its em component\n"},
        {"1em.inches()",
         "1:10: cannot convert a length with non-zero em units (`1em`) to inches\n"
         "  hint: use `length.to-absolute()` to resolve its em component (requires context)\n"
         "  hint: or use `length.abs.inches()` instead to ignore its em component\n"},
        {"(1cm, 1mm, 1in, 1.5em, 0pt, 1pt + 0.25em, -3pt, 2pt - 1em)",
         "(\n  28.35pt,\n  2.83pt,\n  72pt,\n  1.5em,\n  0pt,\n  1pt + 0.25em,\n  -3pt,\n  2pt + -1em,\n)"},
        {"1pt.pt(2)", "1:17: unexpected argument\n"},
        // The parts of lengths, relative lengths and alignments as fields.
        {"((2em + 3pt).em, (2em + 3pt).abs, (50% + 1pt).ratio, (50% + 1pt).length, top.x, (top + left).x)",
         "(2.0, 3pt, 50%, 1pt, none, left)"},
        {"1pt.foo", "1:14: length does not contain field \"foo\"\n"},
        {"(1).foo", "1:14: cannot access fields on type integer\n"},
    };
    for (const LayoutElemsCase& c : values)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;
}

} // namespace
