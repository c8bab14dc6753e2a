// run_test.cpp - math runs: class spacing, weak spacing and spaces, frames with alignment
// points, stacked lines, and the line items of an inline equation.
#include "tessary/layout/math/run.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

using namespace tessary;
using namespace tessary::layout;
using namespace tessary::layout::math;

namespace {

// Every piece is built with this size and `run_shape` divides by it, so the spacing amounts can be
// recognised in em whatever the size is.
const AbsLength font_size = AbsLength::pt(10);

// A frame piece standing for a glyph of the class: 5pt wide, 6pt above and 2pt below
// the baseline.
MathPiece run_piece(MathClass c, MathStyleSize size = MathStyleSize::Text)
{
    FramePiece p{frame_new({AbsLength::pt(5), AbsLength::pt(8)})};
    p.frame.set_baseline(AbsLength::pt(6));
    p.font_size = font_size;
    p.math_class = c;
    // The math size decides whether most class spacing is given at all, so the script cases pass
    // it for each of their pieces.
    p.math_size = size;
    return p;
}

// The row written as classes and spacing amounts in em of the font size: "N m B m N".
std::string run_shape(const MathPieceRow& row)
{
    std::string out;
    for (const MathPiece& p : row.pieces) {
        if (!out.empty())
            out += ' ';
        if (const auto* s = p.as<SpacingPiece>()) {
            // A spacing piece holds a length, so it is turned back into em and matched against the
            // named spaces with a small tolerance for rounding. Any other amount is written in
            // points with the six decimals of `std::to_string`, as in "3.000000pt".
            const double em = s->amount.to_raw() / font_size.to_raw();
            auto is = [&](double amount) { return std::abs(em - amount) < 1e-9; };
            out += is(math_thin_space)     ? "thin"
                   : is(math_medium_space) ? "medium"
                   : is(math_thick_space)  ? "thick"
                                           : std::to_string(s->amount.to_pt()) + "pt";
            // The mark keeps typed weak spacing apart from class spacing, which the expected
            // strings show without it.
            if (s->weak)
                out += "(weak)";
        } else if (p.is<SpacePiece>()) {
            out += "space";
        } else if (p.is<LinebreakPiece>()) {
            out += "br";
        } else if (p.is<AlignPointPiece>()) {
            out += "&";
        } else {
            // The class is read after the run was built, so a Vary piece that was resolved shows
            // up under its new class.
            out += std::string(utils::math_class_name(p.math_class()));
        }
    }
    return out;
}

using C = MathClass;

} // namespace

TEST(MathRun, ClassSpacing)
{
    const auto script = MathStyleSize::Script;
    struct Case {
        const char* name;
        std::vector<MathPiece> pieces;
        const char* expected;
    };
    std::vector<Case> cases;
    // The row gains two pieces of its own: a medium space on either side of the operator.
    cases.push_back({"binary between letters", {run_piece(C::Alphabetic), run_piece(C::Binary), run_piece(C::Alphabetic)},
                     "alphabetic medium binary medium alphabetic"});
    cases.push_back({"binary in script size",
                     {run_piece(C::Alphabetic, script), run_piece(C::Binary, script), run_piece(C::Alphabetic, script)},
                     "alphabetic binary alphabetic"});
    cases.push_back({"two relations",
                     {run_piece(C::Alphabetic), run_piece(C::Relation), run_piece(C::Relation), run_piece(C::Alphabetic)},
                     "alphabetic thick relation relation thick alphabetic"});
    cases.push_back({"vary at the start stays", {run_piece(C::Vary), run_piece(C::Alphabetic)}, "vary alphabetic"});
    // With something to its left that can be an operand, Vary becomes Binary and takes the spacing
    // of one. At the start of a row or after an opening it has no left operand and stays as it is.
    cases.push_back({"vary after a letter is binary", {run_piece(C::Alphabetic), run_piece(C::Vary), run_piece(C::Normal)},
                     "alphabetic medium binary medium normal"});
    cases.push_back({"vary after an opening stays", {run_piece(C::Opening), run_piece(C::Vary), run_piece(C::Normal)},
                     "opening vary normal"});
    // Punctuation is spaced on its right side only.
    cases.push_back({"punctuation", {run_piece(C::Normal), run_piece(C::Punctuation), run_piece(C::Normal)},
                     "normal punctuation thin normal"});
    cases.push_back({"punctuation in script size",
                     {run_piece(C::Normal, script), run_piece(C::Punctuation, script), run_piece(C::Normal, script)},
                     "normal punctuation normal"});
    // The thin space after a large operator is kept in script size, unlike those around binary
    // operators and after punctuation, and an opening after it takes none.
    cases.push_back({"large before an opening and a letter, in script size",
                     {run_piece(C::Large, script), run_piece(C::Opening, script), run_piece(C::Large, script),
                      run_piece(C::Normal, script)},
                     "large opening large thin normal"});
    // The two classes are matched across the alignment point, and the space lands on its left,
    // where it counts towards the width of the part that ends there.
    cases.push_back({"spacing goes after the left piece, before alignment points",
                     {run_piece(C::Normal), AlignPointPiece{}, run_piece(C::Relation)}, "normal thick & relation"});
    // Adjacent weak spacings give the larger amount and not the sum: 1pt and 3pt leave 3pt. Those
    // with no piece before or after them, 1pt at the start and 2pt at the end, are dropped.
    cases.push_back({"weak spacings merge and vanish at the ends",
                     {SpacingPiece{AbsLength::pt(1), true}, run_piece(C::Normal), SpacingPiece{AbsLength::pt(1), true},
                      SpacingPiece{AbsLength::pt(3), true}, run_piece(C::Normal), SpacingPiece{AbsLength::pt(2), true}},
                     "normal 3.000000pt(weak) normal"});
    cases.push_back({"a space between letters vanishes", {run_piece(C::Normal), SpacePiece{AbsLength::pt(3)}, run_piece(C::Normal)},
                     "normal normal"});
    // The typed space survives only for the sake of the fence; between two plain pieces, as in the
    // case before, it is dropped.
    cases.push_back({"a space next to a fence stays", {run_piece(C::Normal), SpacePiece{AbsLength::pt(3)}, run_piece(C::Fence)},
                     "normal space fence"});
    // Both fences would keep a space beside them, so it is the position alone, first in the row or
    // first after a break, that removes these two.
    cases.push_back({"a space at the start or after a break vanishes",
                     {SpacePiece{AbsLength::pt(3)}, run_piece(C::Fence), LinebreakPiece{}, SpacePiece{AbsLength::pt(3)},
                      run_piece(C::Fence)},
                     "fence br fence"});
    // The loop variable is not const because the pieces of each case are moved into the run.
    for (Case& c : cases)
        EXPECT_EQ(run_shape(math_run_new(std::move(c.pieces))), c.expected) << c.name;
}

TEST(MathRun, BoxedFramePiecesTakeTheTypedSpace)
{
    MathPiece boxed = run_piece(C::Normal);
    // The class stays Normal, so the flag alone makes the difference: two Normal pieces without it
    // lose the space between them.
    boxed.as<FramePiece>()->boxed = true;
    std::vector<MathPiece> pieces;
    pieces.push_back(run_piece(C::Normal));
    pieces.emplace_back(SpacePiece{AbsLength::pt(3)});
    pieces.push_back(std::move(boxed));
    EXPECT_EQ(run_shape(math_run_new(std::move(pieces))), "normal space normal");
}

// a + b = c: a frame of a, its spacing and +; the medium spacing; b, its spacing and =;
// the thick spacing; c.
TEST(MathRun, InlineRowIntoLineItems)
{
    std::vector<MathPiece> pieces;
    for (C c : {C::Alphabetic, C::Binary, C::Alphabetic, C::Relation, C::Alphabetic})
        pieces.push_back(run_piece(c));
    const auto items = math_run_into_line_items(math_run_new(std::move(pieces)));
    // Three frames with a weak spacing between each two: the row is cut after the binary operator
    // and after the relation.
    ASSERT_EQ(items.size(), 5U);
    const AbsLength medium = math_medium_space * font_size;
    const AbsLength thick = math_thick_space * font_size;
    ASSERT_TRUE(std::holds_alternative<Frame>(items[0]));
    // Two pieces of 5pt and the medium space before the plus sign, which stays inside the frame.
    // The space after the sign is an item of its own, so that a line can end there without it.
    EXPECT_EQ(std::get<Frame>(items[0]).size().x, AbsLength::pt(10) + medium);
    EXPECT_EQ(std::get<Frame>(items[0]).baseline(), AbsLength::pt(6));
    EXPECT_EQ(std::get<Frame>(items[0]).size().y, AbsLength::pt(8));
    ASSERT_TRUE(std::holds_alternative<MathWeakSpacing>(items[1]));
    EXPECT_EQ(std::get<MathWeakSpacing>(items[1]).width, medium);
    EXPECT_EQ(std::get<Frame>(items[2]).size().x, AbsLength::pt(10) + thick);
    EXPECT_EQ(std::get<MathWeakSpacing>(items[3]).width, thick);
    // The last item is the bare letter, with no spacing left over behind it.
    EXPECT_EQ(std::get<Frame>(items[4]).size().x, AbsLength::pt(5));
}

TEST(MathRun, LineItemsEdges)
{
    const auto script = MathStyleSize::Script;
    {
        // No class spacing in script size: a weak spacing of 0 stands for the break.
        std::vector<MathPiece> pieces;
        for (C c : {C::Alphabetic, C::Binary, C::Alphabetic})
            pieces.push_back(run_piece(c, script));
        const auto items = math_run_into_line_items(math_run_new(std::move(pieces)));
        ASSERT_EQ(items.size(), 3U);
        // The item is still needed although it has no width, as it marks the place after the
        // operator; without it the two frames would have nothing between them.
        EXPECT_EQ(std::get<MathWeakSpacing>(items[1]).width, AbsLength());
    }
    {
        // Ending with a relation: no empty item after it.
        std::vector<MathPiece> pieces;
        pieces.push_back(run_piece(C::Alphabetic));
        pieces.push_back(run_piece(C::Relation));
        // The cut after a relation is made only if something follows, so the letter and the
        // relation stay in one frame.
        EXPECT_EQ(math_run_into_line_items(math_run_new(std::move(pieces))).size(), 1U);
    }
    {
        const auto items = math_run_into_line_items(MathPieceRow{});
        // An empty row still gives one frame, of width 0, so a caller finds at least one item
        // here.
        ASSERT_EQ(items.size(), 1U);
        EXPECT_EQ(std::get<Frame>(items[0]).size().x, AbsLength());
    }
}

TEST(MathRun, MultilineAndBoxing)
{
    std::vector<MathPiece> trailing;
    trailing.push_back(run_piece(C::Normal));
    trailing.push_back(run_piece(C::Normal));
    trailing.emplace_back(LinebreakPiece{});
    const MathPieceRow row = math_run_new(std::move(trailing));
    // A break with nothing after it does not begin a second line; the middle break further down
    // has a piece on both sides and does.
    EXPECT_FALSE(math_run_is_multiline(row));
    // The boxed layout is given an empty chain, so nothing in the result comes from a set style.
    foundations::StyleChain styles;
    const MathPiece boxed = layout_math_boxed(row, styles);
    ASSERT_TRUE(boxed.is<FramePiece>());
    // One line, no baseline: the stack has no empty last line.
    EXPECT_EQ(boxed.as<FramePiece>()->frame.size().y, AbsLength::pt(8));
    // Boxing leaves the baseline unset even for a single line, although the pieces in it have one
    // at 6pt.
    EXPECT_FALSE(boxed.as<FramePiece>()->frame.baseline().has_value());

    std::vector<MathPiece> middle;
    middle.push_back(run_piece(C::Normal));
    middle.emplace_back(LinebreakPiece{});
    middle.push_back(run_piece(C::Normal));
    EXPECT_TRUE(math_run_is_multiline(math_run_new(std::move(middle))));

    // Only alignment points and tags: no height.
    MathPieceRow marks;
    marks.pieces.emplace_back(AlignPointPiece{});
    EXPECT_EQ(math_run_into_frame(std::move(marks), {}, AlignmentAlternation(AlignmentAlternation::Side::Right)).size().y,
              AbsLength());
}

TEST(MathRun, AlignmentPointsAcrossLines)
{
    // "aa & b" over "a & bbb": the first parts end at the point, the second start there.
    auto line = [](int left, int right) {
        // The rows are filled directly, without `math_run_new`, so they hold just these pieces of
        // 5pt each and the point.
        MathPieceRow row;
        for (int i = 0; i < left; ++i)
            row.pieces.push_back(run_piece(C::Normal));
        row.pieces.emplace_back(AlignPointPiece{});
        for (int i = 0; i < right; ++i)
            row.pieces.push_back(run_piece(C::Normal));
        return row;
    };
    std::vector<MathPieceRow> rows{line(2, 1), line(1, 3)};
    // The alignments have to be taken from all rows before the second one is moved away below.
    const MathAlignments a = column_alignments(rows);
    // The end of the widest last part counts as a point too.
    ASSERT_EQ(a.points.size(), 2U);
    // The widest first part sets the point: two pieces, 10pt, against one piece, 5pt.
    EXPECT_EQ(a.points[0], AbsLength::pt(10));
    // The widest last part is counted from the first point: 10pt plus three pieces of 5pt is 25pt,
    // though no single row has both widest parts.
    EXPECT_EQ(a.points[1], AbsLength::pt(25));
    EXPECT_EQ(a.width, AbsLength::pt(25));
    // Starting from the right side means the first part is pushed against its point, and the sides
    // alternate from there.
    const Frame second = math_run_into_frame(std::move(rows[1]), a.points,
                                             AlignmentAlternation(AlignmentAlternation::Side::Right));
    // Starts 5pt in, so that its one left piece ends at the point; three pieces follow.
    EXPECT_EQ(second.size().x, AbsLength::pt(25));

    // Rows without points: the widest row's width.
    std::vector<MathPieceRow> plain(2);
    plain[0].pieces.push_back(run_piece(C::Normal));
    plain[1].pieces.push_back(run_piece(C::Normal));
    plain[1].pieces.push_back(run_piece(C::Normal));
    // Two pieces of 5pt in the second row against one in the first.
    EXPECT_EQ(column_alignments(plain).width, AbsLength::pt(10));
}
