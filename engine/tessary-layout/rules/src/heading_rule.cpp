// heading_rule.cpp - a heading as a block: its number, a small gap, its body; a
// start-aligned numbered heading hangs its number into the margin of its wrapped lines.
#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/layout/rules/paged_rules.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <cmath>
#include <limits>

namespace tessary::layout::rules {

namespace fnd = foundations;
namespace intro = introspection;

namespace {

// Used twice for one gap: resolved to a length when the number is measured, and as an em spacing
// between number and body. Both must use the same value, or wrapped lines no longer line up with
// the start of the body text.
constexpr double number_gap_em = 0.3;

Spacing abs_spacing(AbsLength amount) { return Spacing{Rel{Ratio{}, Length{amount, Em()}}}; }

// Whether the heading's lines start on the start side.
bool start_aligned(const fnd::StyleChain& styles)
{
    // The dereference relies on the alignment from the style chain having a horizontal part.
    const HAlignment h = *align_in_chain(styles).x();
    const Direction dir = resolve_text_dir(styles);
    // Both sides are resolved against the text direction before they are compared, so left counts
    // as start in left-to-right text and right does in right-to-left text.
    return resolve_horizontal(h, dir) == resolve_horizontal(HAlignment::Start, dir);
}

// The side the lines start on, to hold the hanging indent.
RelSides start_inset(AbsLength indent, Direction dir)
{
    RelSides sides;
    const Rel amount{Ratio{}, Length{indent, Em()}};
    // Exactly one side is set for a given direction, and the other three stay unset.
    switch (dir) {
    case Direction::Ltr: sides.left = amount; break;
    case Direction::Rtl: sides.right = amount; break;
    case Direction::Ttb: sides.top = amount; break;
    case Direction::Btt: sides.bottom = amount; break;
    }
    return sides;
}

} // namespace

// The indent decides the shape of the result. It is given by the style, measured from the number,
// or zero, and only a nonzero indent leads to the inset block at the end.
diag::SourceResult<fnd::Content> paged_heading_rule(const fnd::Content& heading, fnd::EngineContext& engine,
                                                    const fnd::StyleChain& styles)
{
    const auto& fields = fnd::content_fields<model::HeadingElem>(heading);
    fnd::Content realized = fields.body;

    const fnd::Smart<Length> hanging =
        fnd::own_or_style_field(fields.hanging_indent, styles, model::HeadingElem::table, "hanging-indent");
    const auto text_size = [&] { return text::scaled_text_size(styles); };
    // An explicit hanging indent applies even to a heading without numbering. Auto starts at zero
    // and can grow only in the numbered branch below.
    AbsLength indent = hanging.is_auto() ? AbsLength() : length_resolve(hanging.custom(), text_size);

    const model::NumberingSetting& setting = model::get_heading_numbering(heading, styles);
    if (setting.numbering) {
        // The counter is read at the heading's own location, so a numbered heading must have been
        // given one before this rule runs. An unnumbered heading passes without it.
        if (!heading.location())
            return std::unexpected(
                diag::hinted_error_at(heading.span(), diag::internal_error("a heading without its location")));
        const intro::CounterSubject counter = intro::CounterSubject::selector(fnd::Selector::elem(model::HeadingElem::table));
        fnd::Content number = TESSARY_TRY(intro::counter_display_content(
            counter, engine, intro::introspector_of(engine), *heading.location(), styles, *setting.numbering));
        // Number content that has no source position of its own borrows the heading's; a position
        // it already has is kept.
        if (number.span().is_detached())
            number = number.spanned(heading.span());
        const AbsLength gap = text::resolve_em(Em(number_gap_em), styles);
        // The number is laid out for its width only when the indent is auto and lines begin on the
        // start side. A centered heading keeps a zero indent, and an explicit indent is never
        // overwritten.
        if (hanging.is_auto() && start_aligned(styles)) {
            if (engine.routines == nullptr || engine.routines->layout_single_frame == nullptr)
                return std::unexpected(
                    diag::hinted_error_at(heading.span(), diag::internal_error("no layout routine to measure with")));
            // Measured where the heading is, so that its number reads the heading's counter.
            const intro::LocationLink link = intro::LocationLink::measure(*heading.location());
            intro::LocationSplitter measuring(intro::LocationSource{{}, &link});
            // Unbounded on both axes and not expanding, so the number takes its natural width
            // instead of wrapping or filling a region.
            const AbsLength infinite = AbsLength::raw(std::numeric_limits<double>::infinity());
            const Frame frame = TESSARY_TRY(engine.routines->layout_single_frame(
                engine, number, measuring, styles, Region{Size{infinite, infinite}, fnd::Axes<bool>{false, false}}));
            // For 10pt text and a number 12pt wide, the gap is 3pt and the indent 15pt. Content
            // that fills the unbounded region has an infinite width; the indent then falls back to
            // zero, because an infinite inset would leave no usable line.
            const double width = (frame.size().x + gap).to_raw();
            indent = std::isfinite(width) ? AbsLength::raw(width) : AbsLength();
        }
        // The number joins the body for every numbered heading, whether or not its width was
        // measured.
        realized = fnd::content_sequence({number, content_h(Spacing{Rel{Ratio{}, Length{AbsLength(), Em(number_gap_em)}}}, true),
                                          realized});
    }

    // Covers auto headings that were not measured as well as an explicit indent of zero. They get
    // a plain block without inset or negative spacing.
    if (indent.to_raw() == 0.0)
        return content_block(BlockBody{realized});
    // The inset moves every line in by the indent, and the negative spacing pulls the first line
    // back by the same amount. With a 15pt indent the number starts at 0pt and wrapped lines start
    // at 15pt, under the body text. The two amounts must stay equal and opposite.
    fnd::Content block = content_block(BlockBody{fnd::content_sequence({content_h(abs_spacing(-indent), false), realized})});
    fnd::content_fields_mut<BlockElem>(block).inset = start_inset(indent, resolve_text_dir(styles));
    return block;
}

} // namespace tessary::layout::rules
