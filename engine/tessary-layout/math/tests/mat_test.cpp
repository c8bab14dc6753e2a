// mat_test.cpp - matrices, vectors and cases: the augmentation checks, the body's rows,
// bands and lines, the cells' size, alignment and warnings, and the delimiters.
#include "layouters_testing.hpp"

#include "tessary/layout/math/mat.hpp"
#include "tessary/math/matrix.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <gtest/gtest.h>

using namespace tessary;
using namespace math_testing;

namespace {

using Rows = std::vector<std::vector<fnd::Content>>;

// Builds the cell once and copies it over the grid, so the columns share one width and the rows
// one height. The expected sizes in the tests are plain multiples of a single row and column
// because of this.
Rows mat_rows(std::size_t rows, std::size_t columns, std::string_view cell = "a")
{
    return Rows(rows, std::vector<fnd::Content>(columns, letters(cell)));
}

// The augment field is written only when one is passed; otherwise it stays as Fields{} leaves it.
// Rows go in unchanged, so they may be empty or of unequal length, and the layout has to cope with
// that.
fnd::Content mat_of(Rows rows, std::optional<tmath::Augment> augment = std::nullopt)
{
    tmath::MatElem::Fields fields{};
    if (augment)
        fields.augment = std::optional<tmath::Augment>(std::move(*augment));
    fields.rows = std::move(rows);
    return fnd::content_new<tmath::MatElem>(std::move(fields));
}

// Horizontal offsets come first, vertical second. The third member is left value-initialized, so
// the stroke checks in RowsBandsAndLines run on the default thickness and cap. Offsets count grid
// edges: 0 is before the first row or column, and negative ones count from the end, so -1 in three
// rows is the same line as 2.
tmath::Augment mat_lines(std::vector<std::int64_t> hline, std::vector<std::int64_t> vline)
{
    return tmath::Augment{std::move(hline), std::move(vline), {}};
}

// The parenthesis of Latin Modern Math at 11pt: ascent and descent in raw units.
std::pair<double, double> mat_paren_extent()
{
    const text::Font& font = shared_world().at(0);
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(font.hb_font(), '(', &glyph);
    hb_glyph_extents_t extents{};
    hb_font_get_glyph_extents(font.hb_font(), glyph, &extents);
    // Raw length per font design unit at the test's text size; both extents below are read in
    // design units.
    const double scale = text_size_raw / font.units_per_em();
    // HarfBuzz has y pointing up and gives the box height as a negative number going down from the
    // top. A top of 750 and a height of -1000 put the bottom at -250, and the minus sign turns
    // that into a descent of 250.
    return {extents.y_bearing * scale, -(extents.y_bearing + extents.height) * scale};
}

// Finds the body by its type and not by an index, which is 1 after an opening delimiter but 0
// without one. The reference points into the pieces of the argument, so the LaidOut must be kept
// in a variable while the result is used.
const lm::FramePiece& mat_body(const LaidOut& laid)
{
    for (const lm::MathPiece& piece : laid.pieces())
        if (const auto* frame = piece.as<lm::FramePiece>())
            return *frame;
    // There is no frame to return a reference to here. GoogleTest reports the escaping exception
    // as a failure of the running test.
    throw std::runtime_error("no body");
}

} // namespace

TEST(MathMatrix, AugmentOffsetsOutsideTheGridFailBeforeAnyCell)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    // An offset is valid from minus the count up to the count, both ends included: with two rows,
    // 2 is the edge below the last row and 3 is the first to fail. The message repeats the offset
    // with its sign as given.
    struct Case {
        std::vector<std::int64_t> hline, vline;
        const char* error;
    };
    // Two rows, three columns.
    const Case cases[] = {
        {{-2, -1, 0, 1, 2}, {-3, 0, 3}, ""},
        {{3}, {}, "cannot draw a horizontal line at offset 3 in a matrix with 2 rows"},
        {{-3}, {}, "cannot draw a horizontal line at offset -3 in a matrix with 2 rows"},
        {{}, {4}, "cannot draw a vertical line at offset 4 in a matrix with 3 columns"},
        {{}, {-4}, "cannot draw a vertical line at offset -4 in a matrix with 3 columns"},
        // Horizontal offsets are checked first, each list in order.
        {{1, 7, 9}, {5}, "cannot draw a horizontal line at offset 7 in a matrix with 2 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const LaidOut laid = lay_out(mat_of(mat_rows(2, 3), mat_lines(c.hline, c.vline)), styles);
        EXPECT_EQ(laid.error(), c.error);
        // An empty expected error means success: opening delimiter, body, closing delimiter. On
        // failure not one piece may have been appended, which shows that the offsets are checked
        // before layout output starts.
        EXPECT_EQ(laid.pieces().size(), *c.error ? 0U : 3U);
    }
}

TEST(MathMatrix, RowsBandsAndLines)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    const auto [ascent, descent] = mat_paren_extent();
    const double row = ascent + descent;  // a row of low letters is as tall as a parenthesis
    // The expected gaps are 0.2em between rows and 0.5em between columns, so 2.2pt and 5.5pt at
    // 11pt. No case sets a gap, so these are the defaults.
    const double row_gap = 0.2 * text_size_raw;
    const double column_gap = 0.5 * text_size_raw;
    struct Case {
        const char* name;
        std::size_t rows;
        std::vector<std::int64_t> hline, vline;
        double height;              // raw
        std::vector<double> hline_y;  // raw, in list order
        std::vector<double> vline_x;  // raw, less the width of the columns before them
    };
    const Case cases[] = {
        {"plain", 2, {}, {}, 2 * row + row_gap, {}, {}},
        {"between the rows", 2, {1}, {}, 2 * row + row_gap, {row + row_gap / 2}, {}},
        {"top band", 2, {0}, {}, 2 * row + 2 * row_gap, {row_gap}, {}},
        {"bottom band", 2, {2}, {}, 2 * row + 2 * row_gap, {2 * row + row_gap + row_gap / 2}, {}},
        {"top band and the first gap", 2, {0, 1}, {}, 2 * row + 2 * row_gap, {row_gap, row_gap + row + row_gap / 2}, {}},
        {"from the end", 3, {-1}, {}, 3 * row + 2 * row_gap, {2 * row + row_gap + row_gap / 2}, {}},
        {"twice", 2, {1, 1}, {}, 2 * row + row_gap, {row + row_gap / 2, row + row_gap / 2}, {}},
        {"left band", 2, {}, {0}, 2 * row + row_gap, {}, {column_gap / 2}},
        {"between the columns", 2, {}, {1}, 2 * row + row_gap, {}, {column_gap / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(mat_of(mat_rows(c.rows, 2), mat_lines(c.hline, c.vline)), styles);
        ASSERT_TRUE(laid.result.has_value());
        const lm::FramePiece& body = mat_body(laid);
        EXPECT_NEAR(body.frame.size().y.to_raw(), c.height, 1e-6);
        std::vector<double> ys, xs;
        for (const DrawnLine& line : frame_lines(body.frame)) {
            // The end point is relative to the line's start, so a zero y marks a horizontal line
            // and anything else counts as vertical. Horizontal lines must span the full body
            // width, vertical ones its full height.
            if (line.to.y.to_raw() == 0) {
                ys.push_back(line.at.y.to_raw());
                EXPECT_NEAR(line.to.x.to_raw(), body.frame.size().x.to_raw(), 1e-6);
            } else {
                xs.push_back(line.at.x.to_raw());
                EXPECT_NEAR(line.to.y.to_raw(), c.height, 1e-6);
            }
            EXPECT_NEAR(line.stroke.thickness.to_raw(), 0.05 * text_size_raw, 1e-6);
            EXPECT_EQ(line.stroke.cap, visualize::LineCap::Square);
        }
        // The counts must agree before the loops index both lists. Positions are compared
        // pairwise, so lines have to be drawn in the order of the offset list.
        ASSERT_EQ(ys.size(), c.hline_y.size());
        for (std::size_t i = 0; i < ys.size(); ++i)
            EXPECT_NEAR(ys[i], c.hline_y[i], 1e-6) << i;
        ASSERT_EQ(xs.size(), c.vline_x.size());
        // A column of the letter a is as wide as the letter.
        const double column = lay_out(letters("a"), chains.make(math_size(tmath::MathSize::Text)))
                                  .pieces()
                                  .front()
                                  .width()
                                  .to_raw();
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // Takes off the columns left of the line: none for offset 0, one for offset 1. This
            // works for offsets counted from the start only, so a negative one in the table would
            // need its own conversion.
            const double before = c.vline[i] == 0 ? 0.0 : column * static_cast<double>(c.vline[i]);
            EXPECT_NEAR(xs[i] - before, c.vline_x[i], 1e-6) << i;
        }
        // Only the band before the first column widens the body; a line between two columns uses
        // the gap already counted.
        const double extra = std::find(c.vline.begin(), c.vline.end(), 0) != c.vline.end() ? column_gap : 0.0;
        EXPECT_NEAR(body.frame.size().x.to_raw(), 2 * column + column_gap + extra, 1e-6);
    }
}

TEST(MathMatrix, CellsDelimitersAndWarnings)
{
    Chains chains;
    const auto& display = chains.make(math_size(tmath::MathSize::Display));
    const fnd::Content broken = fnd::content_sequence({letters("a"), text::shared_linebreak(), letters("b")});
    struct Case {
        const char* name;
        fnd::Content element;
        std::size_t pieces;  // delimiters and body
        const char* warnings;
    };
    tmath::CasesElem::Fields reversed{};
    reversed.reverse = true;
    reversed.children = {letters("a"), letters("b")};
    tmath::MatElem::Fields undelimited{};
    // A pair with neither side set, so the body is the only piece left.
    undelimited.delim = tmath::DelimiterPair{};
    undelimited.rows = mat_rows(1, 1);
    tmath::VecElem::Fields vec{};
    // Two cells at two places: one warning each.
    fnd::Content second = broken;
    // Both warnings have the same text, and the span is the only thing that differs between the
    // two cells.
    second.set_span(*syntax::Span::from_number(*syntax::FileId::from_raw(1), 7));
    vec.children = {letters("a"), broken, second};
    tmath::CasesElem::Fields cases_broken{};
    cases_broken.children = {broken};
    const Case cases[] = {
        {"a matrix", mat_of(mat_rows(2, 2)), 3, ""},
        {"reversed cases: the closing brace only", fnd::content_new<tmath::CasesElem>(reversed), 2, ""},
        {"no delimiters: the body only", fnd::content_new<tmath::MatElem>(undelimited), 1, ""},
        {"a line break in a cell", mat_of({{broken, letters("a")}}), 3,
         "linebreaks are ignored in cells\n  hint: use commas instead to separate each line\n"},
        {"one warning per element", fnd::content_new<tmath::VecElem>(vec), 3,
         "linebreaks are ignored in elements\n  hint: use commas instead to separate each line\n"
         "linebreaks are ignored in elements\n  hint: use commas instead to separate each line\n"},
        {"branches", fnd::content_new<tmath::CasesElem>(cases_broken), 2,
         "linebreaks are ignored in branches\n  hint: use commas instead to separate each line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(c.element, display);
        ASSERT_TRUE(laid.result.has_value());
        ASSERT_EQ(laid.pieces().size(), c.pieces);
        // Compares the whole joined text, so an empty expectation also proves that nothing else
        // was warned about.
        EXPECT_EQ(laid.warnings(), c.warnings);
        // Only with three pieces are the first and last both delimiters. With two, the brace's
        // side depends on the reverse field.
        if (c.pieces == 3) {
            EXPECT_EQ(laid.pieces()[0].math_class(), utils::MathClass::Opening);
            EXPECT_EQ(laid.pieces()[2].math_class(), utils::MathClass::Closing);
        }
    }
    // The reversed cases' brace is the closing one, after the body.
    const LaidOut reversed_laid = lay_out(fnd::content_new<tmath::CasesElem>(reversed), display);
    // The table checks only the number of pieces for this element, so a brace on the wrong side
    // would pass there.
    ASSERT_EQ(reversed_laid.pieces().size(), 2U);
    EXPECT_TRUE(reversed_laid.pieces()[0].is<lm::FramePiece>());
    EXPECT_EQ(reversed_laid.pieces()[1].math_class(), utils::MathClass::Closing);
}

TEST(MathMatrix, BodyCentredOnTheAxisBetweenStretchedDelimiters)
{
    Chains chains;
    const auto& display = chains.make(math_size(tmath::MathSize::Display));
    const double axis = lm_math_constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
    const auto [ascent, descent] = mat_paren_extent();
    struct Case {
        const char* name;
        fnd::Content element;
        double height;  // of the body, raw
    };
    const Case cases[] = {
        {"no rows", mat_of({}), 0},
        // A row of empty cells is as tall as a parenthesis.
        {"empty cells", mat_of(mat_rows(1, 2, "")), ascent + descent},
        {"four rows", mat_of(mat_rows(4, 1)), 4 * (ascent + descent) + 3 * 0.2 * text_size_raw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(c.element, display);
        ASSERT_TRUE(laid.result.has_value());
        ASSERT_EQ(laid.pieces().size(), 3U);
        const lm::FramePiece& body = mat_body(laid);
        EXPECT_NEAR(body.frame.size().y.to_raw(), c.height, 1e-6);
        // The baseline is measured down from the frame's top. With a height of 100 and an axis of
        // 20 it lies at 70, which puts the middle of the body, at 50, exactly 20 above the
        // baseline.
        EXPECT_NEAR(body.frame.baseline()->to_raw(), c.height / 2 + axis, 1e-6);
        // Pieces 0 and 2 are the delimiters around the body. For the matrix without rows the lower
        // bound on the height is negative and holds for any glyph, so that case really tests the
        // centring alone.
        for (const std::size_t i : {0U, 2U}) {
            const auto* glyph = laid.pieces()[i].as<lm::GlyphPiece>();
            ASSERT_NE(glyph, nullptr);
            // Towards 1.1 times the body, 0.1em short accepted; centred on the axis.
            EXPECT_GE(glyph->height.to_raw(), 1.1 * c.height - 0.1 * text_size_raw - 1e-6);
            EXPECT_NEAR(glyph->baseline->to_raw(), (glyph->height.to_raw() + 2 * axis) / 2, 1e-6);
        }
    }
}

TEST(MathMatrix, CellSizeAlignmentAndGaps)
{
    Chains chains;
    // The explicit return type keeps the reference that make returns; a deduced one would copy the
    // chain. The table below stores these references.
    auto with = [&](tmath::MathSize size, std::function<void(fnd::Styles&)> more) -> const fnd::StyleChain& {
        return chains.make([size, more](fnd::Styles& s) {
            math_size(size)(s);
            // Cases without extra styles pass an empty function, and calling one of those would
            // throw.
            if (more)
                more(s);
        });
    };
    // Rows "ab" and "a": the second row's a has the width of b to move in.
    auto aligned = [](layout::HAlignment align) {
        tmath::MatElem::Fields f{};
        f.align = align;
        f.rows = {{letters("ab")}, {letters("a")}};
        return fnd::content_new<tmath::MatElem>(std::move(f));
    };
    // The font stores the scale as a whole percentage, so a value of 70 would become a factor of
    // 0.7.
    const double script =
        hb_ot_math_get_constant(shared_world().at(0).hb_font(), HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
    struct Case {
        const char* name;
        layout::HAlignment align;
        const fnd::StyleChain& styles;
        double size;    // of the cells' glyphs, raw
        double offset;  // of the narrow cell as a share of the free space
    };
    // Cells are set one math size below the matrix: display gives text, which keeps the font size,
    // and text gives script. Start and End follow the text direction, so Arabic moves Start to the
    // right edge and End to the left, where the share of free space is 1 and 0.
    const Case cases[] = {
        {"display: text size", layout::HAlignment::Center, with(tmath::MathSize::Display, {}), text_size_raw, 0.5},
        {"text: script size", layout::HAlignment::Center, with(tmath::MathSize::Text, {}), text_size_raw * script, 0.5},
        {"start, left to right", layout::HAlignment::Start, with(tmath::MathSize::Display, {}), text_size_raw, 0},
        {"start, right to left", layout::HAlignment::Start,
         with(tmath::MathSize::Display, [](fnd::Styles& s) { layout::inline_::testing::lang(s, "ar"); }), text_size_raw, 1},
        {"end, right to left", layout::HAlignment::End,
         with(tmath::MathSize::Display, [](fnd::Styles& s) { layout::inline_::testing::lang(s, "ar"); }), text_size_raw, 0},
        {"right", layout::HAlignment::Right, with(tmath::MathSize::Display, {}), text_size_raw, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(aligned(c.align), c.styles);
        ASSERT_TRUE(laid.result.has_value());
        const lm::FramePiece& body = mat_body(laid);
        std::vector<double> xs;  // a, b, then the second row's a
        // Looks at the body's direct entries only. A run nested in a group or two letters merged
        // into one run would change the count checked after the loop.
        for (const auto& entry : body.frame.entries())
            if (const auto* run = entry.item.as<text::GlyphRun>()) {
                EXPECT_NEAR(run->size.to_raw(), c.size, 1e-6);
                xs.push_back(entry.position.x.to_raw());
            }
        ASSERT_EQ(xs.size(), 3U);
        // The wide cell fills the column from x = 0, so b starts where a ends and the rest of the
        // width is b's. If b starts at 55 in a column of 100, 45 is free and a centred a lands at
        // 22.5.
        const double free = body.frame.size().x.to_raw() - xs[1];
        EXPECT_NEAR(xs[2], c.offset * free, 1e-6);
    }
    // A column gap of 50% is half the region's width (300pt).
    tmath::MatElem::Fields half{};
    half.column_gap = layout::Rel{layout::Ratio{0.5}, {}};
    half.rows = mat_rows(1, 2);
    const LaidOut laid = lay_out(fnd::content_new<tmath::MatElem>(half), with(tmath::MathSize::Display, {}));
    const double column = lay_out(letters("a"), with(tmath::MathSize::Text, {})).pieces().front().width().to_raw();
    // Two columns have one gap between them. Half of 300pt is 150pt, and at 127 raw units a point
    // that is 19050.
    EXPECT_NEAR(mat_body(laid).frame.size().x.to_raw(), 2 * column + 150 * 127.0, 1e-6);
}

TEST(MathMatrix, RaggedRowsArePaddedWithEmptyCells)
{
    Chains chains;
    const auto& display = chains.make(math_size(tmath::MathSize::Display));
    const LaidOut ragged = lay_out(mat_of({{letters("a")}, {letters("a"), letters("a"), letters("a")}}), display);
    const LaidOut full = lay_out(mat_of(mat_rows(2, 3)), display);
    ASSERT_TRUE(ragged.result.has_value());
    // The short row gains two empty cells, which must not widen their columns, so the body is as
    // wide as the one with a letter in each cell.
    EXPECT_NEAR(mat_body(ragged).frame.size().x.to_raw(), mat_body(full).frame.size().x.to_raw(), 1e-6);
    // The longest row counts for the augmentation check too.
    const LaidOut lines = lay_out(mat_of({{letters("a")}, {letters("a"), letters("a")}}, mat_lines({}, {2})), display);
    // Vertical offset 2 is the right edge of a two-column grid. Counted by the first row, which
    // has one cell, it would be out of range and give an error.
    EXPECT_TRUE(lines.result.has_value()) << lines.error();
}
