// underover.cpp - over and under decorations.
//
// Rules: the font's bar constants at the body's own size give the extra ascender (or
// descender), the rule's thickness and its gap to the body. An underline stops short of
// an italic body's overhang. Delimiters: the mark is stretched towards the body's width;
// rows (annotation lines, mark, body, or the reverse below) are aligned at the
// alignment points they share, else centred, 0.25em apart.
#include "tessary/layout/math/underover.hpp"

#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/shared.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/math/underover_elems.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <vector>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace tmath = tessary::math;

namespace {

// Draws a rule or a stretched mark over or under a math body and appends the result to the state
// as one frame piece. A table maps the element to its kind, side and body, and layout_underover
// uses it to choose between the two layouts. Both lay out the body first, since its size decides
// the length of the rule or mark, and both set the frame's baseline from the body, so the
// decoration does not shift it on the line.
template <typename E>
const fnd::Content& underover_body_of(const fnd::Content& element)
{
    return fnd::content_fields<E>(element).body;
}

// Describes one decorated element. The body is reached through a function pointer because each
// element type has its own field layout; table and body in a row must name the same type, or the
// fields would be read wrongly.
struct UnderOverKind {
    const fnd::ElementTable* table;
    const char* name;
    bool line;
    UnderOver position;
    const fnd::Content& (*body)(const fnd::Content&);
};

const UnderOverKind* underover_kind(const fnd::Content& element) noexcept
{
    static const UnderOverKind kinds[] = {
        {&tmath::OverlineElem::table, "math.overline", true, UnderOver::Over, &underover_body_of<tmath::OverlineElem>},
        {&tmath::UnderlineElem::table, "math.underline", true, UnderOver::Under, &underover_body_of<tmath::UnderlineElem>},
        {&tmath::OverbraceElem::table, "math.overbrace", false, UnderOver::Over, &underover_body_of<tmath::OverbraceElem>},
        {&tmath::UnderbraceElem::table, "math.underbrace", false, UnderOver::Under, &underover_body_of<tmath::UnderbraceElem>},
        {&tmath::OverparenElem::table, "math.overparen", false, UnderOver::Over, &underover_body_of<tmath::OverparenElem>},
        {&tmath::UnderparenElem::table, "math.underparen", false, UnderOver::Under, &underover_body_of<tmath::UnderparenElem>},
        {&tmath::OvershellElem::table, "math.overshell", false, UnderOver::Over, &underover_body_of<tmath::OvershellElem>},
        {&tmath::UndershellElem::table, "math.undershell", false, UnderOver::Under, &underover_body_of<tmath::UndershellElem>},
        {&tmath::OverbracketElem::table, "math.overbracket", false, UnderOver::Over, &underover_body_of<tmath::OverbracketElem>},
        {&tmath::UnderbracketElem::table, "math.underbracket", false, UnderOver::Under, &underover_body_of<tmath::UnderbracketElem>},
    };
    // The address returned points into the static table and stays valid. An element of another
    // type gives null, which is_underover_element reports as false.
    for (const UnderOverKind& kind : kinds)
        if (element.is(*kind.table))
            return &kind;
    return nullptr;
}

} // namespace

bool is_underover_element(const fnd::Content& element) noexcept { return underover_kind(element) != nullptr; }

diag::SourceResult<void> layout_underover(const fnd::Content& element, MathLayoutState& state,
                                          const fnd::StyleChain& styles)
{
    const UnderOverKind* kind = underover_kind(element);
    // Callers have to test the element with is_underover_element first; any other element ends in
    // this exception and not in an error result.
    if (kind == nullptr)
        throw utils::InternalFault("no over or under decoration");
    const auto scope = utils::timing_scope_if_enabled(kind->name, element.span().raw());
    if (kind->line)
        return layout_underoverline(state, styles, kind->body(element), element.span(), kind->position);
    return layout_underover_delimiter(state, styles, kind->body(element),
                                      tmath::get_delim_mark_annotation(element, styles),
                                      tmath::delim_mark_char(*kind->table), kind->position, element.span());
}

diag::SourceResult<void> layout_underoverline(MathLayoutState& state, const fnd::StyleChain& styles,
                                              const fnd::Content& body, syntax::Span span, UnderOver position)
{
    const bool over = position == UnderOver::Over;
    // An overline cramps its body, which holds its superscripts lower beneath the rule. An
    // underline leaves the body's style alone.
    const fnd::StyleChain body_styles = over ? styles.chain(cramped_styles()) : styles;
    auto made = layout_math_piece(state, body, body_styles);
    if (!made)
        return std::unexpected(std::move(made).error());
    MathPiece b = std::move(*made);
    // The font and size come from the laid-out piece, with the state and styles to go by as well,
    // and must be read while the piece is still here.
    const MathPieceFont at = math_piece_font(b, state, body_styles);
    const text::MathConstants& constants = text::font_math_constants(at.font);
    const AbsLength extra = math_em_at(over ? constants.overbar_extra_ascender : constants.underbar_extra_descender, at.size);
    const AbsLength thickness =
        math_em_at(over ? constants.overbar_rule_thickness : constants.underbar_rule_thickness, at.size);
    const AbsLength gap = math_em_at(over ? constants.overbar_vertical_gap : constants.underbar_vertical_gap, at.size);

    const AbsLength body_height = b.height();
    AbsLength body_top, rule_y, baseline, dx;
    // Take extra 1, thickness 0.5, gap 1.5 and a body 10 high with ascent 7. Over, the body starts
    // at 3, the rule's centre is at 1.25 and the baseline at 10. Under, the body starts at 0, the
    // rule's centre is at 11.75 and the baseline stays at 7. Both frames are 13 high.
    if (over) {
        body_top = extra + thickness + gap;
        rule_y = extra + thickness * 0.5;
        baseline = b.ascent() + extra + thickness + gap;
    } else {
        rule_y = body_height + gap + thickness * 0.5;
        baseline = b.ascent();
        // Negative for a positive correction: a body 12 wide with a correction of 1 gets a rule
        // and a frame 11 wide, and its overhang reaches past the frame.
        dx = AbsLength() - b.italics_correction();
    }
    const AbsLength width = b.width() + dx;
    // These values must be read before the body is moved into the frame below; they are passed on
    // to the finished piece.
    const MathClass math_class = b.math_class();
    const AbsLength italics = b.italics_correction();
    const bool textual = b.is_text_like();

    Frame frame = frame_new({width, body_height + extra + thickness + gap});
    frame.set_baseline(baseline);
    frame_push_frame(frame, Point{AbsLength(), body_top}, piece_into_frame(std::move(b)));
    // The rule takes the text's fill. The stroke is centred on its line, which is why rule_y
    // includes half the thickness.
    visualize::FixedStroke stroke;
    stroke.paint = visualize::paint_for_decoration(text::get_text_fill(styles));
    stroke.thickness = thickness;
    frame_push(frame, Point{AbsLength(), rule_y}, math_line_item(Point{width, AbsLength()}, stroke, span));

    FramePiece piece = new_frame_piece(styles, std::move(frame));
    piece.italics_correction = italics;
    piece.textual = textual;
    piece.math_class = math_class;
    state.pieces.emplace_back(std::move(piece));
    return {};
}

diag::SourceResult<void> layout_underover_delimiter(MathLayoutState& state, const fnd::StyleChain& styles,
                                                    const fnd::Content& body,
                                                    const std::optional<fnd::Content>& annotation, char32_t glyph,
                                                    UnderOver position, syntax::Span span)
{
    const bool over = position == UnderOver::Over;
    const AbsLength gap = text::resolve_em(Em(0.25), styles);
    auto row = layout_math_run(state, body, styles);
    if (!row)
        return std::unexpected(std::move(row).error());
    // The class is read before the run is moved into a box. A single piece passes on its class; an
    // empty body or one with several pieces counts as Normal.
    const MathClass math_class = row->pieces.size() == 1 ? row->pieces.front().math_class() : MathClass::Normal;
    MathPiece b = layout_math_boxed(std::move(*row), styles);

    auto mark = layout_math_piece(state, math_char_content(glyph, span), styles);
    if (!mark)
        return std::unexpected(std::move(mark).error());
    MathPiece g = std::move(*mark);
    // A mark that did not come out as a single glyph is left at its natural size.
    if (auto* stretched = g.as<GlyphPiece>())
        stretch_glyph(*stretched, state.engine, b.width(), AbsLength(), false);

    std::vector<MathPieceRow> annotation_rows;
    if (annotation) {
        // An annotation above is set like a superscript and one below like a subscript, so the
        // lower one is also cramped. The styles are held in a named local because the chain refers
        // to them during layout.
        const fnd::Styles sized = over ? superscript_styles(styles) : subscript_styles(styles);
        auto laid_out = layout_math_run(state, *annotation, styles.chain(sized));
        if (!laid_out)
            return std::unexpected(std::move(laid_out).error());
        annotation_rows = math_run_rows(std::move(*laid_out));
    }

    std::vector<MathPieceRow> rows;
    // Stays 0 when the decoration is below, where the body is the first row.
    std::size_t baseline_row = 0;
    auto single = [](MathPiece piece) {
        MathPieceRow r;
        r.pieces.push_back(std::move(piece));
        return r;
    };
    auto body_row = [](MathPiece piece) {
        std::vector<MathPiece> pieces;
        pieces.push_back(std::move(piece));
        return math_run_new(std::move(pieces));
    };
    if (over) {
        for (MathPieceRow& r : annotation_rows)
            rows.push_back(std::move(r));
        rows.push_back(single(std::move(g)));
        // Taken just before the body is added, so it is the body's index: two annotation lines and
        // the mark give 3.
        baseline_row = rows.size();
        rows.push_back(body_row(std::move(b)));
    } else {
        rows.push_back(body_row(std::move(b)));
        rows.push_back(single(std::move(g)));
        for (MathPieceRow& r : annotation_rows)
            rows.push_back(std::move(r));
    }

    // Measured over all rows together, and before the loop below moves them away.
    const MathAlignments alignments = column_alignments(rows);
    std::vector<Frame> lines;
    // There are at least two rows, the mark and the body, so the subtraction cannot wrap. Rows 4,
    // 2 and 10 high with a gap of 2.5 give 5 + 16 = 21.
    AbsLength height = gap * static_cast<double>(rows.size() - 1);
    for (MathPieceRow& r : rows) {
        lines.push_back(math_run_into_frame(std::move(r), alignments.points,
                                            AlignmentAlternation(AlignmentAlternation::Side::Right)));
        height = height + lines.back().size().y;
    }
    Frame frame = frame_new({alignments.width, height});
    AbsLength y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Frame& line = lines[i];
        const AbsLength x = alignments.points.empty() ? (alignments.width - line.size().x) * 0.5 : AbsLength();
        // With rows 4, 2 and 10 high and a gap of 2.5, the body starts at y = 11; a body baseline
        // of 7 puts the frame's at 18. A body without a baseline uses its bottom edge.
        if (i == baseline_row)
            frame.set_baseline(y + line.baseline().value_or(line.size().y));
        // The height is saved first because the line is moved into the frame before y advances.
        const AbsLength line_height = line.size().y;
        frame_push_frame(frame, Point{x, y}, std::move(line));
        y = y + line_height + gap;
    }

    FramePiece piece = new_frame_piece(styles, std::move(frame));
    // The whole construction is spaced like the body it decorates, not like the mark.
    piece.math_class = math_class;
    state.pieces.emplace_back(std::move(piece));
    return {};
}

} // namespace tessary::layout::math
