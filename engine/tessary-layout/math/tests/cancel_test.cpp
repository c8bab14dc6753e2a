// cancel_test.cpp - cancel lines: the angle (the diagonal's, given, inverted, crossed or
// from a function), the length, the stroke, empty bodies, and the body's properties kept.
#include "layouters_testing.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/math/cancel_elem.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessary;
using namespace math_testing;

namespace {

// Ten degrees in radians, about 0.1745. The callback below and the expected angle in the first
// test both add this same constant, so they agree to the last bit.
constexpr double cancel_ten_degrees = 10 * 0.017453292519943295;

// Returns the angle it is handed plus ten degrees. The result therefore shows which angle the
// layout passed in: an expected value of the diagonal plus ten degrees holds only if the argument
// was the diagonal.
diag::SourceResult<fnd::Value> cancel_turn_more(fnd::EngineContext&, fnd::Arguments& args)
{
    const layout::Angle given = TESSARY_TRY(args.expect<layout::Angle>("angle"));
    return fnd::Value(layout::Angle{given.radians + cancel_ten_degrees});
}

// Takes the angle just as the callback above does, then returns a string, so the type of the
// result is the one thing wrong with the call.
diag::SourceResult<fnd::Value> cancel_no_angle(fnd::EngineContext&, fnd::Arguments& args)
{
    (void)TESSARY_TRY(args.expect<layout::Angle>("angle"));
    return fnd::Value(fnd::Str("steep"));
}

// The last entry of each table is the C++ callback. The tables have static storage, so a Func
// built from them inside a test cannot outlast them.
const fnd::FuncTable cancel_turn_table{"turn", "Turn", "", {}, {}, nullptr, &cancel_turn_more};
const fnd::FuncTable cancel_no_angle_table{"steep", "Steep", "", {}, {}, nullptr, &cancel_no_angle};

// The settable fields of a cancel.
struct CancelSet {
    // A field left at nullopt is handed on unset, so the element's own default applies. The angle
    // has three levels: unset, automatic, or a custom CancelAngle holding a fixed angle or a
    // function.
    std::optional<layout::Rel> length;
    std::optional<bool> inverted;
    std::optional<bool> cross;
    std::optional<fnd::Smart<tmath::CancelAngle>> angle;
};

// One row of the table. The number of entries in angles is also the number of lines expected, and
// their order is the order in which the lines are drawn.
struct CancelCase {
    const char* name;
    fnd::Content body;
    CancelSet fields;
    // The sign of a NaN counts: a positive one stands for the diagonal, a negative one for the
    // diagonal mirrored.
    std::vector<double> angles;  // radians, one per line; from the diagonal when NaN
    // A negative value is a share of the diagonal with nothing added, so -0.5 means half of it;
    // zero or more is taken as it stands.
    double length;               // raw; NaN: the diagonal plus 3pt
};

// The body is taken by value and moved into the element, so the caller's copy stays usable for
// measuring the body alone.
fnd::Content cancel_of(fnd::Content body, const CancelSet& set)
{
    return fnd::content_new<tmath::CancelElem>({.body = std::move(body),
                                                .length = set.length,
                                                .inverted = set.inverted,
                                                .cross = set.cross,
                                                .angle = set.angle});
}

// A rotation by t has cos t in sx and sin t in ky, so atan2 gives t back with its sign. An
// inverted line thus reads as a negative angle.
double cancel_line_angle(const layout::Transform& t) { return std::atan2(t.ky.value, t.sx.value); }

} // namespace

TEST(MathCancel, LinesOverTheBody)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    const double nan = std::nan("");
    // Starts from a CancelSet with nothing set and lets the lambda fill in the fields a row is
    // about, so the other fields keep their defaults.
    auto with = [](auto set) {
        CancelSet f;
        set(f);
        return f;
    };
    // A crossed cancel expects the plain diagonal first and the mirrored one second, and setting
    // inverted as well changes nothing. The empty body has a diagonal of 0, which leaves the
    // default length at its fixed 3pt, 381 raw units, and the line upright.
    const CancelCase cases[] = {
        {"the diagonal", letters("x"), {}, {nan}, nan},
        {"inverted", letters("x"), with([](auto& f) { f.inverted = true; }), {-nan}, nan},
        {"crossed", letters("x"), with([](auto& f) { f.cross = true; }), {nan, -nan}, nan},
        {"crossed and inverted", letters("x"), with([](auto& f) { f.cross = true; f.inverted = true; }), {nan, -nan}, nan},
        {"upright", letters("x"),
         with([](auto& f) { f.angle = fnd::Smart<tmath::CancelAngle>(tmath::CancelAngle{layout::Angle{}, std::nullopt}); }),
         {0}, nan},
        {"half the diagonal", letters("x"), with([](auto& f) { f.length = layout::Rel{layout::Ratio{0.5}, {}}; }), {nan}, -0.5},
        {"10pt whatever the body", letters("xyz"),
         with([](auto& f) { f.length = layout::Rel{layout::Ratio{0}, layout::Length::from_pt(10)}; }), {nan}, 1270},
        {"an empty body", fnd::content_empty(), {}, {0}, 3 * 127.0},
        {"a function given the diagonal", letters("x"),
         with([](auto& f) {
             f.angle = fnd::Smart<tmath::CancelAngle>(tmath::CancelAngle{std::nullopt, fnd::Func(cancel_turn_table)});
         }),
         {nan}, nan},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The body is laid out alone in the same styles, so the expected numbers come from its
        // real size and not from constants tied to a font.
        const LaidOut body = lay_out_piece(c.body, styles);
        const double w = body.pieces().front().width().to_raw();
        const double h = body.pieces().front().height().to_raw();
        // The angle is measured from the vertical, hence width over height: a body of 300 by 400
        // gives atan(0.75), about 0.6435. A height of zero is handled apart because 0 / 0 would be
        // NaN.
        const double diagonal = h == 0 ? 0.0 : std::atan(w / h);
        const LaidOut laid = lay_out(cancel_of(c.body, c.fields), styles);
        ASSERT_TRUE(laid.result.has_value()) << laid.error();
        ASSERT_EQ(laid.pieces().size(), 1U);
        const auto* piece = laid.pieces()[0].as<lm::FramePiece>();
        ASSERT_NE(piece, nullptr);
        const std::vector<DrawnLine> lines = frame_lines(piece->frame);
        // This has to stop the test on a mismatch, because the loop below indexes c.angles by
        // line.
        ASSERT_EQ(lines.size(), c.angles.size());
        // For a body of 300 by 400 raw units the diagonal is 500: the default gives 500 + 381 =
        // 881, the half gives 250, and the fixed length stays 1270.
        const double length = std::isnan(c.length) ? std::hypot(w, h) + 3 * 127.0
                              : c.length < 0      ? -c.length * std::hypot(w, h)
                                                  : c.length;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            double angle = c.angles[i];
            // isnan is true for both markers; signbit is what tells the diagonal from its mirror
            // image.
            if (std::isnan(angle))
                angle = std::signbit(angle) ? -diagonal : diagonal;
            // The order of the conditions matters: the optional must hold a value before is_auto
            // is asked, and custom is read only when the angle is not automatic. The upright row
            // has a custom angle without a function, so it stays at 0.
            if (c.fields.angle && !c.fields.angle->is_auto() && c.fields.angle->custom().func)
                angle += cancel_ten_degrees;
            EXPECT_NEAR(cancel_line_angle(lines[i].transform), angle, 1e-9) << i;
            // Vertical before the turn, centred on the body's centre.
            EXPECT_NEAR(lines[i].at.x.to_raw(), w / 2, 1e-6);
            // The line starts half its length below the centre and runs straight up by its full
            // length. With h = 400 and a length of 881 it goes from 640.5 to -240.5, whose middle
            // is 200.
            EXPECT_NEAR(lines[i].at.y.to_raw(), h / 2 + length / 2, 1e-6);
            EXPECT_NEAR(lines[i].to.x.to_raw(), 0, 1e-9);
            EXPECT_NEAR(lines[i].to.y.to_raw(), -length, 1e-6);
            EXPECT_NEAR(lines[i].stroke.thickness.to_raw(), 0.5 * 127.0, 1e-6);
            EXPECT_EQ(lines[i].stroke.cap, visualize::LineCap::Butt);
        }
    }
}

TEST(MathCancel, KeepsTheBodysProperties)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    // A letter and an operator sign have different math classes, so a class fixed in the cancel
    // layout would fail for one of them.
    for (const fnd::Content& body : {letters("f"), sym("\u00D7")}) {
        const LaidOut alone = lay_out_piece(body, styles);
        const lm::MathPiece& b = alone.pieces().front();
        const LaidOut laid = lay_out(cancel_of(body, {}), styles);
        const auto* piece = laid.pieces().at(0).as<lm::FramePiece>();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->math_class, b.math_class());
        EXPECT_NEAR(piece->italics_correction.to_raw(), b.italics_correction().to_raw(), 1e-6);
        EXPECT_NEAR(piece->top_accent_attach.to_raw(), b.top_accent_attach().to_raw(), 1e-6);
        EXPECT_NEAR(piece->bottom_accent_attach.to_raw(), b.bottom_accent_attach().to_raw(), 1e-6);
        EXPECT_EQ(piece->textual, b.is_text_like());
        // The default line is 3pt longer than the diagonal and sticks out of the body, yet the
        // frame keeps the body's width, so cancelling does not move the neighbours.
        EXPECT_NEAR(piece->frame.size().x.to_raw(), b.width().to_raw(), 1e-6);
    }
}

TEST(MathCancel, AnAngleFunctionMustGiveAnAngle)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    CancelSet fields;
    fields.angle = fnd::Smart<tmath::CancelAngle>(tmath::CancelAngle{std::nullopt, fnd::Func(cancel_no_angle_table)});
    const LaidOut laid = lay_out(cancel_of(letters("x"), fields), styles);
    // The message names the two types, not the returned text "steep".
    EXPECT_EQ(laid.error(), "expected angle, found string");
    // The error leaves no piece behind, not even the body without its line.
    EXPECT_TRUE(laid.pieces().empty());
}
