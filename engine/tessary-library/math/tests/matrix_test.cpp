// matrix_test.cpp - mat, vec and cases: calls against the stored fields, delimiters and
// augmentations read back, the gap shorthand, and the augmentation fold.
#include "tessary/math/matrix.hpp"

#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/visualize/color_value.hpp"

#include "element_calls.hpp"

#include <gtest/gtest.h>

namespace tessary::math {
namespace {

namespace fnd = tessary::foundations;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

// The table-driven tests here call an element's function with an argument list and compare the
// outcome as text, so a row can expect either a stored value or an error message. The helpers arr
// and dict build compound arguments, and field_of makes the call and prints one field. The fold
// test first combines Augment values directly and then repeats the check with one value in a set
// rule and the other on the element. The last test needs no element and resolves triples of points
// by their kind.
Value arr(std::initializer_list<Value> items)
{
    fnd::Array out;
    for (const Value& v : items)
        out.push(v);
    return Value(std::move(out));
}

// Entries go in one by one in the order written, and the nested braces let a table row read like
// the dictionary it stands for.
Value dict(std::initializer_list<std::pair<const char*, Value>> entries)
{
    fnd::Dictionary out;
    for (const auto& [k, v] : entries)
        out.insert(Str(k), v);
    return Value(std::move(out));
}

// Gives the repr of one field after a call, or "error: " and the first diagnostic's message when
// the call fails. The field must be one the element declares, because the id lookup is
// dereferenced without a test.
std::string field_of(const fnd::ElementTable& element, const ArgList& args, std::string_view field)
{
    auto built = fnd::testing::call(fnd::Func(element), args);
    if (!built)
        return "error: " + std::string(built.error()[0].message.str());
    // With no styles in the chain, a field the call leaves unset reads as its default, which is
    // how the rows without arguments check the defaults.
    const fnd::StyleChain none;
    const auto& entry = element.fields[*element.element_field_id(field)];
    return fnd::value_repr(*entry.field_get_or_style(built->as_content(), none));
}

// One character stands for a pair: "[" gives "[" and "]", ")" gives ")" and "(", and "|" is its
// own partner. None clears both sides, while an array sets each side by itself and must have
// exactly two entries. The two string errors differ: "a" is one character but no delimiter, and
// "((" fails on its length.
TEST(Matrix, DelimitersReadBack)
{
    const struct {
        const fnd::ElementTable* element;
        ArgList args;
        std::string want;
    } cases[] = {
        {&MatElem::table, ArgList(), "(\"(\", \")\")"},
        {&VecElem::table, ArgList(), "(\"(\", \")\")"},
        {&CasesElem::table, ArgList(), "(\"{\", \"}\")"},
        {&MatElem::table, ArgList().named("delim", Value(Str("["))), "(\"[\", \"]\")"},
        {&MatElem::table, ArgList().named("delim", Value(Str("|"))), "(\"|\", \"|\")"},
        {&MatElem::table, ArgList().named("delim", Value(Str(")"))), "(\")\", \"(\")"},
        {&MatElem::table, ArgList().named("delim", Value::none()), "(none, none)"},
        {&VecElem::table, ArgList().named("delim", arr({Value(Str("[")), Value::none()})), "(\"[\", none)"},
        {&MatElem::table, ArgList().named("delim", arr({Value(Str("(")), Value(Str("[")), Value(Str("{"))})),
         "error: expected 2 delimiters, found 3"},
        {&MatElem::table, ArgList().named("delim", Value(Str("a"))), "error: invalid delimiter: \"a\""},
        {&MatElem::table, ArgList().named("delim", Value(Str("(("))), "error: expected exactly one character"},
        {&MatElem::table, ArgList().named("delim", Value(1)),
         "error: expected array, none, symbol, or string, found integer"},
    };
    // The expected text is also the failure message, since the rows have no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(field_of(*c.element, c.args, "delim"), c.want) << c.want;
}

// The first positional argument decides how the rest are read. If it is an array, each argument is
// a row and the rest must be arrays too; otherwise all arguments form a single row. Short rows are
// filled with empty content up to the longest, so (1, 2) beside (3, 4, 5) gains one []. No
// arguments still give one row, which is empty. For gaps, a specific name beats the shorthand: gap
// 1em with row-gap 2em leaves 2em between rows and 1em between columns.
TEST(Matrix, RowsAndGaps)
{
    const Value one(1), two(2), three(3);
    const struct {
        ArgList args;
        std::string field;
        std::string want;
    } cases[] = {
        {ArgList().pos(arr({one, two})).pos(arr({three, Value(4), Value(5)})), "rows",
         "(([1], [2], []), ([3], [4], [5]))"},
        {ArgList().pos(one).pos(two).pos(three), "rows", "(([1], [2], [3]),)"},
        {ArgList(), "rows", "((),)"},
        {ArgList().pos(arr({one, two})).pos(three), "rows", "error: expected array, found integer"},
        {ArgList(), "row-gap", "0% + 0.2em"},
        {ArgList(), "column-gap", "0% + 0.5em"},
        {ArgList().named("gap", Value(layout::Length{{}, layout::Em(1)})).named("row-gap",
                                                                              Value(layout::Length{{}, layout::Em(2)})),
         "row-gap", "0% + 2em"},
        {ArgList().named("gap", Value(layout::Length{{}, layout::Em(1)})).named("row-gap",
                                                                              Value(layout::Length{{}, layout::Em(2)})),
         "column-gap", "0% + 1em"},
        {ArgList().named("align", fnd::alignment_value(layout::Alignment::vertical(layout::VAlignment::Top))), "align",
         "error: expected `start`, `left`, `center`, `right`, or `end`, found top"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field_of(MatElem::table, c.args, c.field), c.want) << c.field << " " << c.want;
    // The shorthand is no field: it reads back as absent.
    auto built = fnd::testing::call(fnd::Func(MatElem::table), ArgList().named("gap", Value(layout::Length{})));
    EXPECT_FALSE(fnd::content_field(built->as_content(), "gap").has_value());
    // The two strings of a case are the element as printed and the set rule made from the same
    // arguments. Rows and children show up only in the first, and gap is spread over both gap
    // fields in each.
    const fnd::testing::ElementCallCase sets[] = {
        {&MatElem::table, ArgList().named("gap", Value(layout::Length{{}, layout::Em(1)})),
         "mat(\n  row-gap: 0% + 1em,\n  column-gap: 0% + 1em,\n  rows: ((),),\n)",
         "Set(mat.row-gap: 0% + 1em); Set(mat.column-gap: 0% + 1em)"},
        {&CasesElem::table, ArgList().named("reverse", Value(true)).pos(Value(Str("a"))),
         "cases(reverse: true, children: ([a],))", "Set(cases.reverse: true)"},
    };
    fnd::testing::expect_element_calls(sets);
}

// An integer is short for one vertical line, so a dictionary with just vline 2 prints as 2 again.
// Once there is a horizontal line the full form is printed, with a lone integer shown as an array
// of one. An unknown key raises no error and leaves both line lists empty. A wrong type inside
// hline or vline has its own message, apart from the one for the whole argument.
TEST(Matrix, AugmentationsReadBack)
{
    const struct {
        Value given;
        std::string want;
    } cases[] = {
        {Value(2), "2"},
        {dict({{"vline", Value(2)}}), "2"},
        {dict({{"hline", Value(1)}, {"vline", arr({Value(1), Value(-1)})}}),
         "(hline: (1,), vline: (1, -1), stroke: auto)"},
        {dict({{"other", Value(1)}}), "(hline: (), vline: (), stroke: auto)"},
        {Value::none(), "none"},
        {dict({{"hline", Value(Str("1"))}}), "error: expected integer or array, found string"},
        {dict({{"vline", arr({Value(1), Value(Str("x"))})}}), "error: expected integer or array, found string"},
        {Value(Str("2")), "error: expected integer, dictionary, or none, found string"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field_of(MatElem::table, ArgList().named("augment", c.given), "augment"), c.want) << c.want;
}

TEST(Matrix, AugmentationFold)
{
    // Each stroke sets a single part, red the paint and thick the thickness, so a merged stroke
    // shows which side each part came from.
    visualize::StrokeValue red;
    red.paint = visualize::Paint(visualize::Color::rgb(1.0F, 0.0F, 0.0F));
    visualize::StrokeValue thick;
    thick.thickness = layout::Length::from_pt(2.0);
    // The members are the horizontal lines, the vertical lines and the stroke, in that order.
    const Augment outer{{}, {1}, fnd::Smart<visualize::StrokeValue>(red)};
    const Augment inner_lines{{1}, {2}, {}};
    const Augment inner_thick{{}, {3}, fnd::Smart<visualize::StrokeValue>(thick)};

    // An outer rule with a red stroke and an inner one with only lines: the inner lines,
    // the red stroke.
    const auto lines = augment_fold(inner_lines, outer);
    // The lines below dereference the result, so an absent one has to end the test here.
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->hline, std::vector<std::int64_t>{1});
    EXPECT_EQ(lines->vline, std::vector<std::int64_t>{2});
    EXPECT_EQ(lines->stroke.custom().paint, red.paint);
    // Both strokes: merged part by part, the inner parts winning.
    const auto merged = augment_fold(inner_thick, outer);
    EXPECT_EQ(merged->stroke.custom().paint, red.paint);
    EXPECT_EQ(merged->stroke.custom().thickness, thick.thickness);
    // Either absent: the inner value.
    EXPECT_EQ(augment_fold(std::nullopt, outer), std::nullopt);
    EXPECT_EQ(augment_fold(inner_lines, std::nullopt), inner_lines);

    // Through the style chain: the set rule's red stroke under the element's own lines.
    fnd::Styles rule;
    // The property holds an optional Augment, the same form the fold takes, because none is a
    // valid setting too.
    rule.push(fnd::StyleProperty::make(MatElem::table, *MatElem::table.element_field_id("augment"),
                                       std::optional<Augment>(outer)));
    auto mat = fnd::testing::call(fnd::Func(MatElem::table), ArgList().named("augment", Value(2)));
    const MatSettings settings = get_mat_settings(mat->as_content(), fnd::StyleChain(rule));
    EXPECT_EQ(settings.augment->vline, std::vector<std::int64_t>{2});
    EXPECT_EQ(settings.augment->stroke.custom().paint, red.paint);
}

// The kind decides what the stored points mean: Zero ignores them, Negated flips both coordinates,
// turning (1, -2) into (-1, 2), and Plain returns them as they are. Each check reads a different
// index, so the three positions are all covered.
TEST(Matrix, VectorTripleKinds)
{
    const layout::Point a{layout::AbsLength::pt(1), layout::AbsLength::pt(-2)};
    const std::array<layout::Point, 3> stored{a, a, a};
    const layout::Point minus_a{layout::AbsLength::pt(-1), layout::AbsLength::pt(2)};
    EXPECT_EQ(vector_triple_resolve({VectorTriple::Kind::Zero, stored})[0], layout::Point{});
    EXPECT_EQ(vector_triple_resolve({VectorTriple::Kind::Negated, stored})[2], minus_a);
    EXPECT_EQ(vector_triple_resolve({VectorTriple::Kind::Plain, stored})[1], a);
}

} // namespace
} // namespace tessary::math
