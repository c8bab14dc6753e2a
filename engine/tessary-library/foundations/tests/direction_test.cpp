// Directions as script values: the methods on each direction, the side arguments of
// `from` and `to`, and the direction and alignment values themselves.
#include "tessary/foundations/values/direction_value.hpp"

#include "call_helper.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::layout;
using foundations::testing::ArgList;
using foundations::testing::call;
using foundations::testing::method;
using foundations::testing::outcome;

// Directions and alignments are built as script values here, so the tests go through the same
// argument casts as a script call.
Value dir(Direction d) { return direction_value(d); }
bool same(const Value& a, const Value& b) { return foundations::ops_equal(a, b); }
platform::memo::Hash128 hash(const Value& v) { return foundations::value_hash128(v); }
// The overload is picked by the enum's type, and the alignment it builds has just that one axis
// set. A value with both axes has to be spelled out with Alignment::both.
Value direction_align(HAlignment h) { return alignment_value(Alignment::horizontal(h)); }
Value direction_align(VAlignment v) { return alignment_value(Alignment::vertical(v)); }

// Looks the method up by name in the direction scope, calls it, and lets outcome flatten the
// result into text: "ok: " plus the value's code form, or "error: " plus the message. Success and
// failure can then be compared with one string, and a string result keeps its quotes, as in ok:
// "horizontal".
std::string run(std::string_view name, const ArgList& args)
{
    return outcome(call(method(direction_scope(), name), args));
}

TEST(Direction, MethodsOnEachDirection)
{
    struct Row {
        Direction d;
        const char* start;
        const char* end;
        const char* inv;
        const char* axis;
        const char* sign;
    };
    // Two relations hold across the rows: the inverse swaps start and end while keeping the axis,
    // and the sign is 1 for Ltr and Ttb but -1 for Rtl and Btt. A new direction has to fit both.
    const Row rows[] = {
        {Direction::Ltr, "ok: left", "ok: right", "ok: rtl", "ok: \"horizontal\"", "ok: 1"},
        {Direction::Rtl, "ok: right", "ok: left", "ok: ltr", "ok: \"horizontal\"", "ok: -1"},
        {Direction::Ttb, "ok: top", "ok: bottom", "ok: btt", "ok: \"vertical\"", "ok: 1"},
        {Direction::Btt, "ok: bottom", "ok: top", "ok: ttb", "ok: \"vertical\"", "ok: -1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(direction_debug_name(row.d));
        // The receiver is passed as an ordinary first positional argument, and the same list
        // serves every call in this pass.
        ArgList self = ArgList().pos(dir(row.d));
        EXPECT_EQ(run("start", self), row.start);
        EXPECT_EQ(run("end", self), row.end);
        EXPECT_EQ(run("inv", self), row.inv);
        EXPECT_EQ(run("axis", self), row.axis);
        EXPECT_EQ(run("sign", self), row.sign);
        // The inverse of the inverse is where it started.
        auto once = call(method(direction_scope(), "inv"), self);
        // Stops the test here on failure, because the next line dereferences the result.
        ASSERT_TRUE(once);
        // For Ltr, the first call gives rtl, and calling inv on that must give "ok: ltr".
        EXPECT_EQ(run("inv", ArgList().pos(*once)), "ok: " + std::string(direction_name(row.d)));
    }
}

TEST(Direction, StartAndEndAreAlignmentsOnOneAxis)
{
    auto start = call(method(direction_scope(), "start"), ArgList().pos(dir(Direction::Rtl)));
    ASSERT_TRUE(start);
    // Types are compared by address: the result must carry the very type object that
    // alignment_type() returns, not one that merely looks alike.
    EXPECT_EQ(&start->type(), &alignment_type());
    EXPECT_EQ(value_alignment(*start), Alignment::horizontal(HAlignment::Right));
    auto end = call(method(direction_scope(), "end"), ArgList().pos(dir(Direction::Btt)));
    ASSERT_TRUE(end);
    // Btt runs upwards, so it ends at the top. The whole alignment is compared, so a stray
    // horizontal part would fail too.
    EXPECT_EQ(value_alignment(*end), Alignment::vertical(VAlignment::Top));
}

TEST(Direction, FromAndToEachSide)
{
    struct Row {
        Value side;
        const char* from;
        const char* to;
    };
    // For each side, `to` gives the inverse of `from`: starting at the left means ltr, while
    // heading to the left means rtl.
    const Row rows[] = {
        {direction_align(HAlignment::Left), "ok: ltr", "ok: rtl"},
        {direction_align(VAlignment::Top), "ok: ttb", "ok: btt"},
        {direction_align(HAlignment::Right), "ok: rtl", "ok: ltr"},
        {direction_align(VAlignment::Bottom), "ok: btt", "ok: ttb"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(foundations::value_repr(row.side));
        EXPECT_EQ(run("from", ArgList().pos(row.side)), row.from);
        EXPECT_EQ(run("to", ArgList().pos(row.side)), row.to);
    }
}

TEST(Direction, OnlyTheFourFixedAlignmentsAreSides)
{
    // Center and Horizon are midpoints, Start and End do not name a fixed edge, and left + top
    // names a corner. The last is refused although left and top are each accepted alone in the
    // test above.
    const Value refused[] = {
        direction_align(HAlignment::Center), direction_align(HAlignment::Start), direction_align(HAlignment::End), direction_align(VAlignment::Horizon),
        alignment_value(Alignment::both(HAlignment::Left, VAlignment::Top)),
    };
    for (const Value& side : refused) {
        SCOPED_TRACE(foundations::value_repr(side));
        EXPECT_EQ(run("from", ArgList().pos(side)), "error: cannot convert this alignment to a side");
        EXPECT_EQ(run("to", ArgList().pos(side)), "error: cannot convert this alignment to a side");
    }
    // A value of the wrong type fails in the argument cast, with a message naming both types. The
    // "cannot convert" message above is for real alignments that are not sides.
    EXPECT_EQ(run("from", ArgList().pos(dir(Direction::Ltr))), "error: expected alignment, found direction");
    EXPECT_EQ(run("start", ArgList().pos(direction_align(HAlignment::Left))), "error: expected direction, found alignment");
}

TEST(Direction, ArgumentsAreCheckedBeforeTheResult)
{
    EXPECT_EQ(run("start", ArgList()), "error: missing argument: self");
    // The receiver is valid in this call, yet the surplus argument makes it fail instead of being
    // ignored. A surplus positional argument has no name to report, whereas the named one below is
    // quoted as x.
    EXPECT_EQ(run("inv", ArgList().pos(dir(Direction::Ltr)).pos(Value(1))), "error: unexpected argument");
    EXPECT_EQ(run("from", ArgList().pos(direction_align(HAlignment::Left)).named("x", Value(1))),
              "error: unexpected argument: x");
}

TEST(Direction, ScopeHoldsConstantsThenMethods)
{
    const foundations::Scope& scope = direction_scope();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < scope.size(); ++i)
        names.emplace_back(scope.name_at(i).view());
    // The comparison is exact and follows definition order, so adding, removing or moving a
    // constant or method means updating this list.
    EXPECT_EQ(names, (std::vector<std::string>{"ltr", "rtl", "ttb", "btt", "from", "to", "axis", "sign", "start",
                                               "end", "inv"}));
    EXPECT_TRUE(foundations::ops_equal(scope.get("ttb")->value, dir(Direction::Ttb)));
    EXPECT_EQ(direction_type().name, "direction");
    EXPECT_EQ(direction_type().title, "Direction");
    // Just the opening of the text is pinned, so later wording can change freely.
    EXPECT_TRUE(direction_type().docs.starts_with("The four directions into which content can be laid out."));
    struct Doc {
        const char* name;
        const char* title;
        const char* docs;
    };
    // Titles are checked separately from names because they can differ: inv is titled "Inverse".
    const Doc docs[] = {
        {"from", "From", "Returns a direction from a starting point.\n\n```example\n#direction.from(left) \\\n"},
        {"to", "To", "Returns a direction from an end point.\n\n```example\n"},
        {"axis", "Axis", "The axis this direction belongs to, either `{\"horizontal\"}` or `{\"vertical\"}`."},
        {"sign", "Sign", "The corresponding sign, for use in calculations.\n\n```example\n#ltr.sign() \\\n#rtl"},
        {"start", "Start", "The start point of this direction, as an alignment.\n\n```example\n"},
        {"end", "End", "The end point of this direction, as an alignment.\n\n```example\n"},
        {"inv", "Inverse", "The inverse direction.\n\n```example\n#ltr.inv() \\\n"},
    };
    for (const Doc& doc : docs) {
        const foundations::FuncTable* table = method(scope, doc.name).native();
        // The table pointer is dereferenced below, so a function without a native table has to end
        // the test here.
        ASSERT_NE(table, nullptr) << doc.name;
        EXPECT_EQ(table->title, doc.title);
        EXPECT_TRUE(table->docs.starts_with(doc.docs)) << table->docs;
        // Each text must close with a code fence, including axis, whose pinned opening shows no
        // example.
        EXPECT_TRUE(table->docs.ends_with("\n```")) << table->docs;
    }
}

TEST(Direction, ValuesShowCompareAndHashByContents)
{
    // The debug form is upper case, while the code form is the lower-case name a script would
    // write.
    EXPECT_EQ(foundations::value_debug(dir(Direction::Btt)), "BTT");
    EXPECT_EQ(foundations::value_repr(dir(Direction::Btt)), "btt");
    EXPECT_TRUE(same(dir(Direction::Rtl), dir(Direction::Rtl)));
    EXPECT_FALSE(same(dir(Direction::Rtl), dir(Direction::Ltr)));
    // The two values are built separately, so matching hashes must come from the contents and not
    // from identity.
    EXPECT_EQ(hash(dir(Direction::Btt)), hash(dir(Direction::Btt)));
    EXPECT_NE(hash(dir(Direction::Btt)), hash(dir(Direction::Ttb)));
    // A direction and an alignment that share a number are still different values.
    EXPECT_FALSE(same(dir(Direction::Ltr), direction_align(HAlignment::Start)));
    EXPECT_NE(hash(dir(Direction::Ltr)), hash(direction_align(HAlignment::Start)));
}

TEST(Alignment, ValuesReprCompareAndHash)
{
    EXPECT_EQ(foundations::value_repr(direction_align(VAlignment::Horizon)), "horizon");
    // With both axes set, the horizontal part is written first and the two are joined by " + ".
    EXPECT_EQ(foundations::value_repr(alignment_value(Alignment::both(HAlignment::Center, VAlignment::Bottom))),
              "center + bottom");
    EXPECT_TRUE(same(direction_align(HAlignment::End), direction_align(HAlignment::End)));
    // An unset axis counts as a difference: left does not equal left + top, even though the
    // horizontal parts agree.
    EXPECT_FALSE(same(direction_align(HAlignment::Left), alignment_value(Alignment::both(HAlignment::Left, VAlignment::Top))));
    EXPECT_NE(hash(direction_align(HAlignment::Left)),
              hash(alignment_value(Alignment::both(HAlignment::Left, VAlignment::Top))));
    // Reading a value as the wrong type yields an empty optional, not an error, so callers can use
    // these functions as a type test.
    EXPECT_EQ(value_alignment(Value(1)), std::nullopt);
    EXPECT_EQ(value_direction(direction_align(HAlignment::Left)), std::nullopt);
}

} // namespace
