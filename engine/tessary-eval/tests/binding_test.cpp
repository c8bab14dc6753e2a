// let bindings, identifier lookup and destructuring.
#include "code_outcome.hpp"

#include <gtest/gtest.h>

namespace {

using tessary::eval::testing::expect_outcomes;
using tessary::eval::testing::outcome;

// The value is evaluated before the name is bound, which lets `#let x = x + 1` read the earlier
// `x` and give 1 + 1 = 2. A hyphen can be part of an identifier, so `a-b` is one unknown name
// rather than a subtraction, and the hint speaks of one sign or several according to how many the
// name holds.
TEST(LetBindings, BindNamesAndReadThemBack)
{
    expect_outcomes({
        {"#let x", "none"},
        {"#let x = 1\n#let x = x + 1", "2"},
        {"#let x = a-b", "1:10: unknown variable: a-b\n"
                         "  hint: if you meant to use subtraction, try adding spaces around the minus sign: `a - b`\n"},
        {"#let x = a-b-c", "1:10: unknown variable: a-b-c\n"
                           "  hint: if you meant to use subtraction, try adding spaces around the minus signs: "
                           "`a - b - c`\n"},
        {"#let x = nope", "1:10: unknown variable: nope\n"},
        // an error of the value binds nothing
        {"#let x = 1\n#let (x, y) = nope", "2:15: unknown variable: nope\n"},
    });
}

TEST(LetBindings, TheNameIsWarnsOnceForEachPlace)
{
    const char* warning = "warning 1:6: `is` will likely become a keyword in future versions and will not be "
                          "allowed as an identifier\n  hint: rename this variable to avoid future errors\n"
                          "  hint: try `is_` instead\n";
    EXPECT_EQ(outcome("#let is = 1\n#let x = is"), std::string("1\n") + warning);
    // Only the exact name warns: a trailing underscore or a capital letter is enough to avoid it,
    // and the outcome is then the bare value.
    EXPECT_EQ(outcome("#let x = 1\n#let is_ = 1\n#let Is = 1"), "1");
    // the loop binds it three times at one place: one warning
    EXPECT_EQ(outcome("#for is in (1, 2, 3) { }\n#let x = 1"),
              std::string("1\nwarning 1:6: `is` will likely become a keyword in future versions and will not be "
                          "allowed as an identifier\n  hint: rename this variable to avoid future errors\n"
                          "  hint: try `is_` instead\n"));
}

// Items before a sink take from the front and items after it from the back, and the sink gets what
// lies between: for `(a, ..m, b)` and four elements, `a` is 1, `b` is 4 and `m` is (2, 3). The
// sink may be left empty, but the other items must be filled, so that pattern needs at least two
// elements. Without a sink the counts must match exactly. `(e)` merely groups and binds the whole
// value, whereas `(x,)` is a pattern of one element.
TEST(Destructuring, TakesArraysApartByPosition)
{
    expect_outcomes({
        {"#let (a, b) = (1, 2)\n#let x = (b, a)", "(2, 1)"},
        {"#let ((a, b), c) = ((1, 2), 3)\n#let (d, (e)) = (4, 5)\n#let x = (a, b, c, d, e)", "(1, 2, 3, 4, 5)"},
        {"#let (_, b) = (1, 2)\n#let x = b", "2"},
        {"#let (a, ..rest) = (1,)\n#let x = (a, rest)", "(1, ())"},
        {"#let (a, .., b) = (1, 2, 3, 4)\n#let x = (a, b)", "(1, 4)"},
        {"#let (a, ..m, b) = (1, 2, 3, 4)\n#let x = m", "(2, 3)"},
        {"#let (..rest) = ()\n#let x = rest", "()"},
        {"#let x = 0\n#let (x, b) = (1, 2, 3)",
         "2:6: too many elements to destructure\n"
         "  hint: the provided array has a length of 3, but the pattern expects 2 elements\n"},
        {"#let (a, b, c) = (1, 2)", "1:6: not enough elements to destructure\n"
                                    "  hint: the provided array has a length of 2, but the pattern expects 3 elements\n"},
        {"#let (a, ..rest, b) = (1,)",
         "1:6: not enough elements to destructure\n"
         "  hint: the provided array has a length of 1, but the pattern expects at least 2 elements\n"},
        {"#let (a, ..rest) = ()",
         "1:6: not enough elements to destructure\n"
         "  hint: the provided array has a length of 0, but the pattern expects at least 1 element\n"},
        {"#let (x,) = ()", "1:6: not enough elements to destructure\n"
                           "  hint: the provided array has a length of 0, but the pattern expects a single element\n"},
        {"#let () = (1, 2)", "1:6: too many elements to destructure\n"
                             "  hint: the provided array has a length of 2, but the pattern expects an empty array\n"},
        {"#let (x: a) = (1, 2)", "1:7: cannot destructure named pattern from an array\n"},
        {"#let (a, b) = 5", "1:6: cannot destructure integer\n"},
        {"#let (a, b) = \"ab\"", "1:6: cannot destructure string\n"},
    });
}

// Unlike arrays, dictionaries may hold more than the pattern asks for: `z: 9` is ignored and `()`
// accepts any entries. A key may be taken twice, as in `(a, a: z)`, and the sink receives only
// keys that no item names, wherever it stands. Errors point at the item that failed, here column 7
// or 10, not at the whole pattern in column 6.
TEST(Destructuring, TakesDictionariesApartByKey)
{
    expect_outcomes({
        {"#let (a, b) = (a: 1, b: 2, z: 9)\n#let x = (a, b)", "(1, 2)"},
        {"#let (a, ..rest) = (a: 1, b: 2, c: 3)\n#let x = rest", "(b: 2, c: 3)"},
        // the rest is collected after all items
        {"#let (..rest, c) = (a: 1, c: 3)\n#let x = rest", "(a: 1)"},
        {"#let (b: (c, d)) = (b: (1, 2))\n#let x = (c, d)", "(1, 2)"},
        {"#let (a, a: z) = (a: 1)\n#let x = (a, z)", "(1, 1)"},
        {"#let () = (a: 1)\n#let x = 1", "1"},
        {"#let (a, _) = (a: 1)", "1:10: cannot destructure unnamed pattern from dictionary\n"},
        {"#let (a, b) = (a: 1)", "1:10: dictionary does not contain key \"b\"\n"},
        {"#let (k: v) = (a: 1)", "1:7: dictionary does not contain key \"k\"\n"},
    });
}

// Without `let`, the items are places that must already exist, so an unknown `a` is an error
// instead of a new binding. The right side is complete before the first write: in the swap, (b, a)
// is already (2, 1) when `a` is set. Were `b` read only after that write, both names would end as
// 2.
TEST(Destructuring, AssignmentWritesExistingPlaces)
{
    // In `(a: a, b)` the name before the colon is the key and the one after it the variable
    // written. An item can also be a field such as `x.k`, and `_` skips its element, which is why
    // `x` gets 3 in the third row.
    expect_outcomes({
        {"#let a = 1\n#let b = 2\n#{ (a, b) = (b, a) }\n#let x = (a, b)", "(2, 1)"},
        {"#let x = (k: 0)\n#let y = 0\n#{ (x.k, y) = (1, 2) }", "(k: 1)"},
        {"#let a = 0\n#let x = 0\n#{ (a, _, x) = (1, 2, 3) }", "3"},
        {"#let a = 0\n#let b = 0\n#{ (a: a, b) = (a: 1, b: 2) }\n#let x = (a, b)", "(1, 2)"},
        {"#{ (a, b) = (1, 2) }", "1:5: unknown variable: a\n"},
        {"#let a = 0\n#{ (a, 1) = (1, 2) }", "2:8: cannot mutate a temporary value\n"},
        {"#let a = 0\n#let b = 0\n#{ (a, b) = (1, 2, 3) }",
         "3:4: too many elements to destructure\n"
         "  hint: the provided array has a length of 3, but the pattern expects 2 elements\n"},
    });
}

} // namespace
