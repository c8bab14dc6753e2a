// lr_test.cpp - scaled delimiters and mid delimiters: the reference height around the
// axis, the size, the delimiter classes, weak spacing, tags at the ends, nesting, and
// errors that leave nothing behind.
#include "layouters_testing.hpp"

#include "tessary/introspection/tag.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/math/matrix.hpp"
#include "tessary/text/font_math.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessary;
using namespace math_testing;

namespace {

// A column of three letters: tall enough for the delimiters to grow.
fnd::Content lr_tall()
{
    tmath::VecElem::Fields f{};
    // A vector brings delimiters of its own, so it adds three pieces to a row and not one; the
    // piece counts below build on that.
    f.children = {letters("a"), letters("b"), letters("c")};
    return fnd::content_new<tmath::VecElem>(std::move(f));
}

// Leaving the size out is not the same as giving one: an inner lr without a size is looked
// through, one with a size is laid out by itself.
fnd::Content lr_of(fnd::Content body, std::optional<layout::Rel> size = std::nullopt)
{
    return fnd::content_new<tmath::LrElem>({.size = size, .body = std::move(body)});
}

fnd::Content lr_mid(std::string_view text) { return fnd::content_new<tmath::MidElem>({.body = sym(text)}); }

fnd::Content lr_weak(bool weak)
{
    return layout::content_h(layout::Spacing{layout::Rel{layout::Ratio{}, layout::Length::from_pt(1.0)}}, weak);
}

// A tag gives a piece that is neither glyph nor spacing, to stand outside the delimiters.
fnd::Content lr_tag()
{
    introspection::Tag tag;
    tag.kind = introspection::Tag::Kind::End;
    return introspection::tag_content_new(std::move(tag));
}

// Twice the largest distance of the pieces from the axis, as the font gives it.
double lr_reference(const std::vector<lm::MathPiece>& pieces)
{
    const double axis = lm_math_constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
    double extent = 0;
    // The ascent is measured from the axis upwards and the descent from the axis downwards. With
    // an axis of 2.5, an ascent of 10 and a descent of 3 the distances are 7.5 and 5.5, which
    // gives a reference of 15.
    for (const lm::MathPiece& p : pieces)
        extent = std::max({extent, p.ascent().to_raw() - axis, p.descent().to_raw() + axis});
    return 2 * extent;
}

// The symbol is laid out without an lr around it, which gives the height before any stretching.
double lr_natural_height(std::string_view text, const fnd::StyleChain& styles)
{
    return lay_out(sym(text), styles).pieces().front().height().to_raw();
}

} // namespace

// Each body is wrapped in an lr, and its first and last pieces are checked for class, height and
// baseline. The expected height comes from the vector laid out alone, so the test does not depend
// on fixed glyph sizes.
TEST(MathLr, DelimitersStretchAroundTheAxis)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    const double axis = lm_math_constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
    const double em = text_size_raw;
    // The vector's own pieces: the reference of every case around it.
    const double reference = lr_reference(lay_out(lr_tall(), styles).pieces());
    // A ratio scales the reference, so the target grows with the body.
    const layout::Rel half_again{layout::Ratio{1.5}, {}};
    // A ratio of zero takes the body out of the sum and leaves 2 em, which is 2 * 1397 = 2794 raw
    // units at this text size.
    const layout::Rel two_em{layout::Ratio{0}, layout::Length{{}, layout::Em(2.0)}};
    struct Case {
        const char* name;
        fnd::Content body;
        std::optional<layout::Rel> size;
        double target;             // raw; 0: the ends are not stretched
        utils::MathClass first, last;
    };
    // The classes follow from the position and not from the character: a bar becomes opening or
    // closing by its end, and a closing parenthesis in first place becomes opening. Letters are no
    // delimiters and keep both class and size.
    const Case cases[] = {
        {"parentheses", fnd::content_sequence({sym("("), lr_tall(), sym(")")}), std::nullopt, reference,
         utils::MathClass::Opening, utils::MathClass::Closing},
        {"bars open and close", fnd::content_sequence({sym("|"), lr_tall(), sym("|")}), std::nullopt, reference,
         utils::MathClass::Opening, utils::MathClass::Closing},
        {"150%", fnd::content_sequence({sym("("), lr_tall(), sym(")")}), half_again, 1.5 * reference,
         utils::MathClass::Opening, utils::MathClass::Closing},
        {"2em whatever the body", fnd::content_sequence({sym("("), letters("x"), sym(")")}), two_em, 2 * em,
         utils::MathClass::Opening, utils::MathClass::Closing},
        {"a closing one first", fnd::content_sequence({sym(")"), lr_tall(), sym("(")}), std::nullopt, reference,
         utils::MathClass::Opening, utils::MathClass::Closing},
        {"letters at the ends", fnd::content_sequence({letters("a"), lr_tall(), letters("b")}), std::nullopt, 0,
         utils::MathClass::Alphabetic, utils::MathClass::Alphabetic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(lr_of(c.body, c.size), styles);
        ASSERT_TRUE(laid.result.has_value());
        const auto& pieces = laid.pieces();
        ASSERT_GE(pieces.size(), 3U);
        const lm::MathPiece& first = pieces.front();
        const lm::MathPiece& last = pieces.back();
        EXPECT_EQ(first.math_class(), c.first);
        EXPECT_EQ(last.math_class(), c.last);
        for (const lm::MathPiece* end : {&first, &last}) {
            const auto* glyph = end->as<lm::GlyphPiece>();
            // Checked for the letters too, before their case skips the height checks.
            ASSERT_NE(glyph, nullptr);
            if (c.target == 0)
                continue;
            // Delimiters may fall 0.1 em short of the target: for 2 em, 2794 - 139.7 = 2654.3 raw
            // units are enough.
            EXPECT_GE(glyph->height.to_raw(), c.target - 0.1 * em - 1e-6);
            // Without this, a delimiter left unstretched could pass wherever the target is small.
            EXPECT_GT(glyph->height.to_raw(), 1.2 * lr_natural_height("(", styles));
            // The middle of the glyph lies on the axis, so the baseline is half the height plus
            // the axis below its top.
            EXPECT_NEAR(glyph->baseline->to_raw(), (glyph->height.to_raw() + 2 * axis) / 2, 1e-6);
        }
    }
}

TEST(MathLr, SingleAndEmptyBodies)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    // A delimiter alone keeps its class; an empty body appends nothing.
    const LaidOut alone = lay_out(lr_of(sym(")")), styles);
    ASSERT_EQ(alone.pieces().size(), 1U);
    EXPECT_EQ(alone.pieces()[0].math_class(), utils::MathClass::Closing);
    const LaidOut empty = lay_out(lr_of(fnd::content_empty()), styles);
    // Success is checked as well, because a failed layout would leave the list empty too.
    ASSERT_TRUE(empty.result.has_value());
    EXPECT_TRUE(empty.pieces().empty());
}

TEST(MathLr, WeakSpacingInsideTheDelimitersGoes)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    // Writes one character per piece, so a single string comparison shows which spacing went and
    // where the rest stands.
    auto spacings = [](const LaidOut& laid) {
        std::string out;
        for (const lm::MathPiece& p : laid.pieces())
            if (const auto* s = p.as<lm::SpacingPiece>())
                out += s->weak ? 'w' : 's';
            else
                out += '.';
        return out;
    };
    struct Case {
        const char* name;
        fnd::Content body;
        const char* pieces;  // w: weak spacing, s: other spacing, .: anything else
    };
    // In the first case the weak spacing right after the opening and right before the closing
    // delimiter goes, while the one between the letters stays: seven children become five pieces.
    // Spacing that is not weak stays, and so does weak spacing next to letters, which do not
    // delimit.
    const Case cases[] = {
        {"next to both delimiters", fnd::content_sequence({sym("("), lr_weak(true), letters("x"), lr_weak(true), letters("y"), lr_weak(true), sym(")")}),
         "..w.."},
        {"not weak", fnd::content_sequence({sym("("), lr_weak(false), letters("x"), lr_weak(false), sym(")")}), ".s.s."},
        {"no delimiters", fnd::content_sequence({letters("a"), lr_weak(true), letters("x"), lr_weak(true), letters("b")}),
         ".w.w."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(lr_of(c.body), styles);
        ASSERT_TRUE(laid.result.has_value());
        EXPECT_EQ(spacings(laid), c.pieces);
    }
}

TEST(MathLr, TagsAtTheEndsArePassedOver)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    const LaidOut laid =
        lay_out(lr_of(fnd::content_sequence({lr_tag(), sym("|"), lr_tall(), sym("|"), lr_tag()})), styles);
    ASSERT_TRUE(laid.result.has_value());
    const auto& pieces = laid.pieces();
    // Tag, bar, the vector's three pieces, bar, tag.
    ASSERT_EQ(pieces.size(), 7U);
    EXPECT_TRUE(pieces.front().is<lm::TagPiece>());
    EXPECT_TRUE(pieces.back().is<lm::TagPiece>());
    // The bars are at index 1 and 5, inside the tags. Taking the outermost pieces for the ends
    // would find tags and leave the bars unstretched.
    EXPECT_EQ(pieces[1].math_class(), utils::MathClass::Opening);
    EXPECT_EQ(pieces[5].math_class(), utils::MathClass::Closing);
    EXPECT_GT(pieces[1].height().to_raw(), 1.2 * lr_natural_height("|", styles));
}

TEST(MathLr, NestedAndEquationBodies)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    const fnd::Content body = fnd::content_sequence({sym("("), lr_tall(), sym(")")});
    // The height from a single lr; both wrapped forms have to reproduce it.
    const double once = lay_out(lr_of(body), styles).pieces().front().height().to_raw();
    // An lr of the default size inside another one is looked through; so is an equation.
    for (const fnd::Content& wrapped : {lr_of(lr_of(body)), lr_of(tmath::content_equation(false, body))}) {
        const LaidOut laid = lay_out(wrapped, styles);
        // Two parentheses and the vector's three pieces, in one flat row. A nested lr or equation
        // kept as one piece of its own would change the count.
        ASSERT_EQ(laid.pieces().size(), 5U);
        EXPECT_NEAR(laid.pieces().front().height().to_raw(), once, 1e-6);
    }
    // An inner lr of 150% is laid out itself; the outer one stretches the same ends again,
    // towards the enlarged ones.
    const layout::Rel half_again{layout::Ratio{1.5}, {}};
    const LaidOut inner = lay_out(lr_of(body, half_again), styles);
    const LaidOut outer = lay_out(lr_of(lr_of(body, half_again)), styles);
    ASSERT_EQ(outer.pieces().size(), 5U);
    // The inner parentheses have already grown to 150% and count towards the outer reference, so
    // the outer result is measured against the inner pieces and not against the plain body.
    EXPECT_GE(outer.pieces().front().height().to_raw(),
              lr_reference(inner.pieces()) - 0.1 * text_size_raw - 1e-6);
}

TEST(MathLr, MidDelimiters)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    const double natural = lr_natural_height("|", styles);
    // Outside an lr: a relation of its natural size, marked.
    const LaidOut outside = lay_out(lr_mid("|"), styles);
    ASSERT_EQ(outside.pieces().size(), 1U);
    const auto* marked = outside.pieces()[0].as<lm::GlyphPiece>();
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->math_class, utils::MathClass::Relation);
    // An engaged false is the mark here. It differs from an empty optional, so the comparison is
    // with the whole optional and not with its truth value.
    EXPECT_EQ(marked->mid_state, std::optional<bool>(false));
    EXPECT_NEAR(marked->height.to_raw(), natural, 1e-6);
    // Inside: stretched like the ends, still a relation, and no longer marked; also when
    // the ends are letters.
    for (const bool delimited : {true, false}) {
        // With letters at the ends nothing else is stretched, which shows that the mid delimiter
        // grows without delimiters around it.
        SCOPED_TRACE(delimited ? "between parentheses" : "between letters");
        const fnd::Content open = delimited ? sym("(") : letters("a");
        const fnd::Content close = delimited ? sym(")") : letters("b");
        const LaidOut laid = lay_out(lr_of(fnd::content_sequence({open, lr_tall(), lr_mid("|"), letters("x"), close})), styles);
        ASSERT_TRUE(laid.result.has_value());
        const lm::GlyphPiece* mid = nullptr;
        // The mid bar is found by its class, since the vector's pieces stand before it. The loop
        // keeps the last match.
        for (const lm::MathPiece& p : laid.pieces())
            if (const auto* g = p.as<lm::GlyphPiece>(); g != nullptr && g->math_class == utils::MathClass::Relation)
                mid = g;
        ASSERT_NE(mid, nullptr);
        EXPECT_GT(mid->height.to_raw(), 1.2 * natural);
        // Accepts an empty state as well as true; what matters is that the mark is gone.
        EXPECT_NE(mid->mid_state, std::optional<bool>(false));
    }
}

TEST(MathLr, AnErrorInsideLeavesNothing)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    tmath::MatElem::Fields bad{};
    // A line at offset 5 cannot fit a matrix of one row, so laying it out fails and gives both
    // elements below an error to pass on.
    bad.augment = std::optional<tmath::Augment>(tmath::Augment{{5}, {}, {}});
    bad.rows = {{letters("a")}};
    const fnd::Content failing = fnd::content_new<tmath::MatElem>(std::move(bad));
    // In both bodies a symbol precedes the matrix, so there can already be a piece when the error
    // comes.
    for (const fnd::Content& element :
         {lr_of(fnd::content_sequence({sym("("), failing, sym(")")})),
          fnd::content_new<tmath::MidElem>({.body = fnd::content_sequence({sym("|"), failing})})}) {
        const LaidOut laid = lay_out(element, styles);
        EXPECT_EQ(laid.error(), "cannot draw a horizontal line at offset 5 in a matrix with 1 rows");
        // The state was new, so an empty list means that the symbol laid out before the error is
        // gone too.
        EXPECT_TRUE(laid.pieces().empty());
    }
}
