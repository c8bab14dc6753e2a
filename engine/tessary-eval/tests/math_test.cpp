// Math: identifiers found through the math scope, groups, attachments, primes,
// fractions and roots, and the contents that math text and shorthands become.
#include "markup_outcome.hpp"

#include "tessary/math/equation_elem.hpp"
#include "tessary/math/frac_elem.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessary::eval::testing {
namespace {

using foundations::Content;
using foundations::Value;

// One row of a test table. The first two tests compare `outcome` with body_outcome, which drops
// the equation wrapper, while the block test compares it with markup_outcome, so a row is only
// valid for the helper its own loop calls.
struct MathCase {
    std::string_view source;
    std::string outcome;  // the repr of the equation's body or the errors, then warnings
};

// The body of the one equation the source holds.
std::string body_outcome(std::string_view source)
{
    auto run = run_markup(source);
    std::string out;
    if (!run->module) {
        out = run->errors_text();
    } else if (!run->module->content().is(math::EquationElem::table)) {
        out = "no single equation: " + foundations::value_repr(Value(run->module->content()));
    } else {
        // `equation` refers into the module, so `run` has to outlive it; the repr is a string of
        // its own and can be returned.
        const auto& equation = foundations::content_fields<math::EquationElem>(run->module->content());
        out = foundations::value_repr(Value(equation.body));
    }
    std::string warnings = run->warnings_text();
    // Warnings are added whether evaluation succeeded or failed. A row without a warning therefore
    // also asserts that there was none.
    if (!warnings.empty())
        out += "\nwarning " + warnings;
    return out;
}

TEST(MathExpressions, BuildTheMathElements)
{
    // Both orders of `_` and `^` expect the same attach, with t before b, so the repr follows the
    // element's fields and not the source.
    const MathCase cases[] = {
        {"$$", "[]"},
        {"$x$", "[x]"},
        {"$alpha$", "[α]"},
        // A binding of the document hides the math scope's.
        {"#let alpha = 1\n$alpha$", "no single equation: sequence([], equation(block: false, body: [1]))"},
        {"$a_1^2$", "attach(base: [a], t: [2], b: [1])"},
        {"$a^2_1$", "attach(base: [a], t: [2], b: [1])"},
        {"$f''$", "attach(base: [f], tr: primes(count: 2))"},
        {"$(a+b)/2$", "frac(num: sequence([a], [+], [b]), denom: [2])"},
        {"$√x$", "root(radicand: [x])"},
        {"$∛x$", "root(index: [3], radicand: [x])"},
        {"$∜x$", "root(index: [4], radicand: [x])"},
        {"$(a)$", "lr(body: sequence([(], [a], [)]))"},
        {"$a & b$", "sequence([a], [ ], align-point(), [ ], [b])"},
        {"$a -> b$", "sequence([a], [ ], [→], [ ], [b])"},
        {"$a \\ b$", "sequence([a], [ ], linebreak(), [ ], [b])"},
        {"#let n = 3\n$x^#n$",
         "no single equation: sequence(\n  [],\n  equation(block: false, body: attach(base: [x], t: [3])),\n)"},
    };
    for (const MathCase& c : cases)
        EXPECT_EQ(body_outcome(c.source), c.outcome) << c.source;
}

TEST(MathExpressions, FailuresAndWarningsOfPieces)
{
    // Positions count characters from 1 and point at the identifier, not the hash: in `$a_#y$` the
    // `y` is the fifth character, hence 1:5.
    const MathCase cases[] = {
        {"$beta$", "1:2: unknown variable: beta\n"
                   "  hint: if you meant to display multiple letters as is, try adding spaces between each letter: "
                   "`b e t a`\n"
                   "  hint: or if you meant to display this as text, try placing it in quotes: `\"beta\"`\n"},
        {"$a_#y$", "1:5: unknown variable: y\n"},
        {"$(#y)/2$", "1:4: unknown variable: y\n"},
        {"$olde$", "[ö]\nwarning 1:2: `olde` is deprecated\n  hint: it will be removed in Tessary 0.99.0\n"},
    };
    for (const MathCase& c : cases)
        EXPECT_EQ(body_outcome(c.source), c.outcome) << c.source;
}

TEST(MathExpressions, EquationsAreBlocksWhenSpacedInside)
{
    // Only a space at both ends gives a block. These rows need the repr of the whole equation,
    // because `block` is not part of its body.
    const MathCase cases[] = {
        {"$x$", "equation(block: false, body: [x])"},
        {"$ x $", "equation(block: true, body: [x])"},
        {"$ x$", "equation(block: false, body: [x])"},
        {"$x $", "equation(block: false, body: [x])"},
    };
    for (const MathCase& c : cases)
        EXPECT_EQ(markup_outcome(c.source), c.outcome) << c.source;
}

// The element that each top-level piece of the equation's body is.
std::string body_elements(std::string_view source)
{
    auto run = run_markup(source);
    if (!run->module)
        return run->errors_text();
    // Unlike body_outcome, this reads the fields without checking the element first, so a source
    // passed here must evaluate to exactly one equation.
    const Content& body = foundations::content_fields<math::EquationElem>(run->module->content()).body;
    std::vector<const Content*> pieces;
    body.element().element_children(body, pieces);
    std::string out;
    // Every name is followed by a space, the last one too, so expected strings end in a space.
    for (const Content* piece : pieces)
        out += std::string(piece->element().name) + " ";
    return out;
}

TEST(MathExpressions, NumbersAreTextAndCharactersSymbols)
{
    // The repr prints a number and a letter alike, as [2] and [a], so only the element names can
    // tell text from symbol. The source splits into seven pieces, with each space a piece of its
    // own.
    EXPECT_EQ(body_elements("$12 x + 1.5$"), "text space symbol space symbol space text ");
}

TEST(MathExpressions, FractionsRememberTheirParentheses)
{
    // The two flags do not appear in the repr of a fraction, as the `(a+b)/2` row of the first
    // test shows, so they are read from the fields here.
    struct FracCase {
        std::string_view source;
        bool num;
        bool denom;
    } cases[] = {
        {"$(a+b)/2$", true, false},
        {"$a/b$", false, false},
        {"$a/(b)$", false, true},
        {"$(a)/(b)$", true, true},
        // Brackets group, but only parentheses are taken off.
        {"$[a]/b$", false, false},
    };
    for (const auto& c : cases) {
        auto run = run_markup(c.source);
        // ASSERT leaves the test at the first failure, which keeps the lines below from reading a
        // module or a fraction that is not there. The EXPECT checks let the remaining rows run.
        ASSERT_TRUE(run->module) << run->errors_text();
        const Content& body = foundations::content_fields<math::EquationElem>(run->module->content()).body;
        ASSERT_TRUE(body.is(math::FracElem::table)) << c.source;
        const auto& frac = foundations::content_fields<math::FracElem>(body);
        EXPECT_EQ(frac.num_deparenthesized, c.num) << c.source;
        EXPECT_EQ(frac.denom_deparenthesized, c.denom) << c.source;
    }
}

} // namespace
} // namespace tessary::eval::testing
