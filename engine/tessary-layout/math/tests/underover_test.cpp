// underover_test.cpp - over- and underlines from the bar constants, and braces,
// brackets, parentheses and shells stacked with their bodies and annotations.
#include "layouters_testing.hpp"

#include "tessary/layout/h_elem.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/math/op_elem.hpp"
#include "tessary/math/underover_elems.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"

#include <gtest/gtest.h>

using namespace tessary;
using namespace math_testing;

namespace {

// The reference points into `laid`, so the caller must keep that object alive while reading the
// piece. Anything but one frame piece throws with the layout's error text, which gtest reports as
// a failed test.
const lm::FramePiece& underover_piece(const LaidOut& laid)
{
    if (!laid.result || laid.pieces().size() != 1 || !laid.pieces()[0].is<lm::FramePiece>())
        throw std::runtime_error("not one frame piece: " + laid.error());
    return *laid.pieces()[0].as<lm::FramePiece>();
}

} // namespace

// Every expectation is built from the body laid out on its own plus three font constants, so no
// measured number is written into the test.
TEST(MathUnderOver, LinesFromTheBarConstants)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    struct Case {
        const char* name;
        bool over;
        fnd::Content body;
        utils::MathClass math_class;
    };
    const Case cases[] = {
        {"an overline of a letter", true, letters("x"), utils::MathClass::Alphabetic},
        {"an underline of an italic f stops short of its overhang", false, letters("f"), utils::MathClass::Alphabetic},
        {"a formula is normal", true, letters("xy"), utils::MathClass::Normal},
        {"a binary operator stays one", true, sym("\u00D7"), utils::MathClass::Binary},
        {"a large operator stays one", false, sym("\u2211"), utils::MathClass::Large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the outside in, an overline stacks e of empty space, a rule of thickness t and a
        // gap g above the body; an underline has g, t and e below it.
        const double e = lm_math_constant(c.over ? HB_OT_MATH_CONSTANT_OVERBAR_EXTRA_ASCENDER
                                            : HB_OT_MATH_CONSTANT_UNDERBAR_EXTRA_DESCENDER);
        const double t = lm_math_constant(c.over ? HB_OT_MATH_CONSTANT_OVERBAR_RULE_THICKNESS
                                            : HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS);
        const double g = lm_math_constant(c.over ? HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP
                                            : HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP);
        // Laid out with the same styles as the element below, so the two can be compared directly.
        // `b` refers into `body`, which therefore has to stay a named local.
        const LaidOut body = lay_out_piece(c.body, styles);
        const lm::MathPiece& b = body.pieces().front();
        const fnd::Content element = c.over ? fnd::content_new<tmath::OverlineElem>({.body = c.body})
                                            : fnd::content_new<tmath::UnderlineElem>({.body = c.body});
        const LaidOut laid = lay_out(element, styles);
        const lm::FramePiece& piece = underover_piece(laid);
        // Only the underline leaves out the italics correction: a body 10 wide with a correction
        // of 1 gets an overline of 10 and an underline of 9, and the frame is as wide as the line.
        const double width = b.width().to_raw() - (c.over ? 0.0 : b.italics_correction().to_raw());
        EXPECT_NEAR(piece.frame.size().x.to_raw(), width, 1e-6);
        EXPECT_NEAR(piece.frame.size().y.to_raw(), b.height().to_raw() + e + t + g, 1e-6);
        // What is added on top pushes the baseline down by e + t + g; what is added below leaves
        // it at the body's ascent.
        EXPECT_NEAR(piece.frame.baseline()->to_raw(), b.ascent().to_raw() + (c.over ? e + t + g : 0.0), 1e-6);
        const std::vector<DrawnLine> lines = frame_lines(piece.frame);
        ASSERT_EQ(lines.size(), 1U);
        // A stroke lies at its centre, hence t / 2. With e = 1, t = 2, g = 3 and a body 10 high,
        // the overline is at y = 2 and the underline at y = 14, both in a frame 16 high.
        EXPECT_NEAR(lines[0].at.y.to_raw(), c.over ? e + t / 2 : b.height().to_raw() + g + t / 2, 1e-6);
        EXPECT_NEAR(lines[0].to.x.to_raw(), width, 1e-6);
        EXPECT_NEAR(lines[0].stroke.thickness.to_raw(), t, 1e-6);
        EXPECT_EQ(piece.math_class, c.math_class);
        // The correction is still handed on in full for an underline, although its width was taken
        // off the frame.
        EXPECT_NEAR(piece.italics_correction.to_raw(), b.italics_correction().to_raw(), 1e-6);
        EXPECT_EQ(piece.textual, b.is_text_like());
    }
}

TEST(MathUnderOver, DelimitersStackWithBodyAndAnnotation)
{
    Chains chains;
    const auto& display = chains.make(math_size(tmath::MathSize::Display));
    const double gap = 0.25 * text_size_raw;
    // The font gives a percentage, so a constant of 70 becomes a factor of 0.7.
    const double script =
        hb_ot_math_get_constant(shared_world().at(0).hb_font(), HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    const fnd::Content sum = fnd::content_sequence({letters("a"), sym("+"), letters("b")});
    // The line break splits the annotation into two runs, which is what makes six runs in the case
    // that uses it.
    const fnd::Content two_lines = fnd::content_sequence({letters("n"), text::shared_linebreak(), letters("m")});
    struct Case {
        const char* name;
        fnd::Content element;
        std::size_t mark;  // the index of the mark's run, top to bottom
        std::size_t body;  // the index of the body's first run
        // The body gives three runs and the mark one, so more than four means there is an
        // annotation; the height check below relies on that.
        std::size_t runs;
    };
    const Case cases[] = {
        // Body (a, +, b), brace, n.
        {"under with an annotation", fnd::content_new<tmath::UnderbraceElem>({.body = sum, .annotation = std::optional<fnd::Content>(letters("n"))}),
         3, 0, 5},
        // n, m, brace, body.
        {"over with two annotation lines", fnd::content_new<tmath::OverbraceElem>({.body = sum, .annotation = std::optional<fnd::Content>(two_lines)}),
         2, 3, 6},
        {"over without an annotation", fnd::content_new<tmath::OverbracketElem>({.body = sum}), 0, 1, 4},
        {"a parenthesis under", fnd::content_new<tmath::UnderparenElem>({.body = sum}), 3, 0, 4},
        {"a shell over", fnd::content_new<tmath::OvershellElem>({.body = sum}), 0, 1, 4},
    };
    // Gives the width, ascent and height that the cases are measured against; it lives outside the
    // loop because `body` refers into it.
    const LaidOut body_alone = lay_out_piece(sum, display);
    const lm::MathPiece& body = body_alone.pieces().front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(c.element, display);
        const lm::FramePiece& piece = underover_piece(laid);
        const std::vector<DrawnRun> runs = frame_runs(piece.frame);
        // Has to stop the test on a mismatch, since the mark and body indices are used unchecked
        // from here on.
        ASSERT_EQ(runs.size(), c.runs);
        // Several pieces in the body: normal.
        EXPECT_EQ(piece.math_class, utils::MathClass::Normal);
        // The mark reaches across the body and is centred on it.
        const DrawnRun& mark = runs[c.mark];
        // The mark may be wider than the body, so this is only a lower bound; the centring is then
        // checked against the frame, where a mark 16 wide in a frame of 20 starts at x = 2.
        EXPECT_GE(mark.width(), body.width().to_raw() - 1e-6);
        const double frame_width = piece.frame.size().x.to_raw();
        EXPECT_NEAR(mark.at.x.to_raw(), (frame_width - mark.width()) / 2, 1e-6);
        // The result's baseline is the body's.
        EXPECT_NEAR(piece.frame.baseline()->to_raw(), runs[c.body].at.y.to_raw(), 1e-6);
        // Rows 0.25em apart: the body's top edge and the mark's.
        const double body_top = runs[c.body].at.y.to_raw() - body.ascent().to_raw();
        // A run's y is its baseline, so taking off the body's ascent gives the body's top edge.
        // With the mark below, nothing stands above the body and that edge is the top of the
        // frame.
        if (c.mark < c.body) {
            EXPECT_GT(body_top, mark.at.y.to_raw());
        } else {
            EXPECT_NEAR(body_top, 0.0, 1e-6);
        }
        // A lower bound, as the heights of the mark and the annotation are left out: one gap
        // between body and mark, and a second one when an annotation follows.
        EXPECT_GE(piece.frame.size().y.to_raw(), body.height().to_raw() + gap * (c.runs > 4 ? 2 : 1));
        // Annotations in script size, their lines top to bottom.
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // The annotation lies on the side of the mark away from the body: mark 2 and body 3
            // pick runs 0 and 1, mark 3 and body 0 pick run 4. With four runs neither condition
            // selects a run.
            const bool annotation = c.mark < c.body ? i < c.mark : i > c.mark;
            EXPECT_NEAR(runs[i].run->size.to_raw(), annotation ? text_size_raw * script : text_size_raw, 1e-6) << i;
        }
        if (c.runs == 6) {
            EXPECT_LT(runs[0].at.y.to_raw(), runs[1].at.y.to_raw());
        }
    }
}

TEST(MathUnderOver, AnnotationSizes)
{
    Chains chains;
    const text::Font& font = shared_world().at(0);
    const double script = hb_ot_math_get_constant(font.hb_font(), HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    const double script_script =
        hb_ot_math_get_constant(font.hb_font(), HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    struct Case {
        tmath::MathSize size;
        double annotation;
    };
    // An annotation is set one step smaller than the formula around it, until ScriptScript, which
    // has no smaller step and keeps its size.
    const Case cases[] = {
        {tmath::MathSize::Display, script},
        {tmath::MathSize::Text, script},
        {tmath::MathSize::Script, script_script},
        {tmath::MathSize::ScriptScript, script_script},
    };
    for (const Case& c : cases) {
        for (const bool over : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.size)) + (over ? " over" : " under"));
            const fnd::Content element =
                over ? fnd::content_new<tmath::OverbraceElem>({.body = letters("x"),
                                                               .annotation = std::optional<fnd::Content>(letters("n"))})
                     : fnd::content_new<tmath::UnderbraceElem>({.body = letters("x"), .annotation = std::optional<fnd::Content>(letters("n"))});
            const LaidOut laid = lay_out(element, chains.make(math_size(c.size)));
            const std::vector<DrawnRun> runs = frame_runs(underover_piece(laid).frame);
            ASSERT_EQ(runs.size(), 3U);
            // The three runs are annotation, brace, body above and body, brace, annotation below,
            // so the annotation is first or last.
            EXPECT_NEAR(runs[over ? 0 : 2].run->size.to_raw(), text_size_raw * c.annotation, 1e-6);
        }
    }
}

// Quoted text, a text operator and the text of an annotation take the size of the script
// they stand in, as the letters beside them do; only the glyphs shrink, not the em
// amounts once more.
TEST(MathScriptText, TextOperatorsAndAnnotationsTakeTheScriptSize)
{
    Chains chains;
    const text::Font& font = shared_world().at(0);
    const double script = hb_ot_math_get_constant(font.hb_font(), HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    const double script_script =
        hb_ot_math_get_constant(font.hb_font(), HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    const fnd::Content quoted = fnd::content_text(fnd::Str("abc"));
    const fnd::Content op = tmath::content_op(fnd::content_text(fnd::Str("sin")), false);
    struct Case {
        const char* what;
        fnd::Content content;
        tmath::MathSize size;
        double factor;  // of the runs' size to the text size
    };
    // The first case sets the scale: text at Text size is not shrunk at all, and the others are
    // measured against the same base size.
    const Case cases[] = {
        {"text", quoted, tmath::MathSize::Text, 1.0},
        {"text", quoted, tmath::MathSize::Script, script},
        {"text", quoted, tmath::MathSize::ScriptScript, script_script},
        {"op", op, tmath::MathSize::Script, script},
        {"op", op, tmath::MathSize::ScriptScript, script_script},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at size " + std::to_string(static_cast<int>(c.size)));
        const LaidOut laid = lay_out(c.content, chains.make(math_size(c.size)));
        ASSERT_TRUE(laid.result) << laid.error();
        ASSERT_EQ(laid.pieces().size(), 1U);
        const lm::FramePiece& piece = *laid.pieces()[0].as<lm::FramePiece>();
        const std::vector<DrawnRun> runs = frame_runs(piece.frame);
        ASSERT_FALSE(runs.empty());
        // Guards against scaling twice: with a factor of 0.7 a second application would give 0.49
        // of the text size. The piece's own font size must agree with its runs.
        for (const DrawnRun& run : runs)
            EXPECT_NEAR(run.run->size.to_raw(), text_size_raw * c.factor, 1e-6);
        EXPECT_NEAR(piece.font_size.to_raw(), text_size_raw * c.factor, 1e-6);
        // The line box is the glyphs' bounds: as wide as the run at that size.
        EXPECT_NEAR(piece.frame.size().x.to_raw(), runs.front().width(), 1e-6);
    }
    // The text of an annotation: script size under a brace in display, script-script in a script.
    for (const auto& [size, factor] : {std::pair{tmath::MathSize::Display, script},
                                       std::pair{tmath::MathSize::Script, script_script}}) {
        const fnd::Content brace =
            fnd::content_new<tmath::UnderbraceElem>({.body = letters("x"),
                                                     .annotation = std::optional<fnd::Content>(quoted)});
        const LaidOut laid = lay_out(brace, chains.make(math_size(size)));
        const std::vector<DrawnRun> runs = frame_runs(underover_piece(laid).frame);
        ASSERT_EQ(runs.size(), 3U);
        // Makes sure that the size checked next belongs to the annotation and not to the body or
        // the brace, and that the quoted text stayed one run.
        EXPECT_EQ(runs[2].run->text.view(), "abc");
        EXPECT_NEAR(runs[2].run->size.to_raw(), text_size_raw * factor, 1e-6);
    }
}
