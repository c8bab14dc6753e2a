// cancel.cpp - cancel lines.
#include "tessary/layout/math/cancel.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/geometry/transform.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/shared.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <cmath>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace tmath = tessary::math;

namespace {

// What the cancel stroke falls back to: the text's paint as a decoration, 1pt, butt caps,
// miter joins, solid.
visualize::FixedStroke cancel_fallback_stroke(const fnd::StyleChain& styles)
{
    // Only the paint is set here; the other stroke properties keep what a default-constructed
    // FixedStroke holds, so a change to those defaults changes cancel lines too.
    visualize::FixedStroke stroke;
    stroke.paint = visualize::paint_for_decoration(text::get_text_fill(styles));
    return stroke;
}

// Gives the line's angle in radians. `auto` takes the diagonal's angle, a plain angle is used as
// given, and a function is called with the diagonal's angle and must return an angle.
diag::SourceResult<double> cancel_angle(fnd::EngineContext& engine, const fnd::Smart<tmath::CancelAngle>& angle,
                                        double diagonal, const fnd::StyleChain& styles, syntax::Span span)
{
    if (angle.is_auto())
        return diagonal;
    const tmath::CancelAngle& given = angle.custom();
    if (!given.func)
        return given.angle.value_or(Angle{}).radians;
    const fnd::Func& func = *given.func;
    const fnd::ContextInfo here{std::nullopt, styles};
    // The call runs on a copy of the engine, so the caller's context stays as it was. The copy
    // points at the local `here`, which carries the styles but no location, so it must not outlive
    // this function.
    fnd::EngineContext inner = engine;
    inner.context = &here;
    inner.context_tracker = nullptr;
    fnd::Arguments args(func.span());
    args.push_positional(fnd::Value(Angle{diagonal}), func.span());
    auto result = fnd::func_call(func, inner, std::move(args));
    if (!result)
        return std::unexpected(std::move(result).error());
    // A result that is not an angle is reported at the cancel element's span, while an error
    // raised inside the function is passed on unchanged.
    auto cast = diag::result_at(fnd::cast_value<Angle>(std::move(*result)), span);
    if (!cast)
        return std::unexpected(std::move(cast).error());
    return cast->radians;
}

} // namespace

// Builds one line centred on the origin of its frame, not on the body, so the caller has to push
// the frame at the body's centre. `body` serves only to measure the diagonal and to size the
// frame.
diag::SourceResult<Frame> cancel_line_frame(fnd::EngineContext& engine, const CancelLine& line,
                                            const fnd::Smart<tmath::CancelAngle>& angle, Size body,
                                            const fnd::StyleChain& styles, syntax::Span span)
{
    const double w = body.x.to_raw();
    const double h = body.y.to_raw();
    // The angle is measured from the vertical, hence width over height. A body 30 wide and 40 high
    // gives atan(0.75), about 36.9 degrees; a body with width but no height gives 90 degrees, and
    // an empty one gives 0/0, which the check below turns into 0.
    double diagonal = std::atan(w / h);
    if (std::isnan(diagonal))
        diagonal = 0;
    auto turned = cancel_angle(engine, angle, diagonal, styles, span);
    if (!turned)
        return std::unexpected(std::move(turned).error());
    const double r = line.inverted ? -*turned : *turned;
    // The relative part is taken of the body's diagonal and the absolute part is added. For a 30
    // by 40 body the diagonal is 50, so a ratio of 1 with a length of 6 makes a line of 56.
    const AbsLength length = math_em_at(std::isnan(line.ratio) ? 0.0 : line.ratio, AbsLength::raw(std::hypot(w, h))) +
                             line.length;

    Frame frame = frame_new(body);
    // The line starts half its length below the origin and runs straight up, from y = 28 to y =
    // -28 for a length of 56. This puts its middle on the origin, the point the rotation below
    // turns about.
    frame_push(frame, Point{AbsLength(), length * 0.5},
               math_line_item(Point{AbsLength(), AbsLength() - length}, line.stroke, span));
    GroupItem group;
    group.transform = transform_rotate_at(Angle{std::isfinite(r) ? r : 0.0}, Point{});
    frame_group(frame, std::move(group));
    return frame;
}

diag::SourceResult<void> layout_cancel(const fnd::Content& element, MathLayoutState& state,
                                       const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.cancel", element.span().raw());
    auto made = layout_math_piece(state, fnd::content_fields<tmath::CancelElem>(element).body, styles);
    if (!made)
        return std::unexpected(std::move(made).error());
    // The look has to be read before the next step moves the piece into a frame; it is put back on
    // the finished piece at the end.
    const MathPieceLook look = math_piece_look(*made);
    Frame body = piece_into_frame(std::move(*made));
    const Size size = body.size();

    const tmath::CancelSettings settings = tmath::get_cancel_settings(element, styles);
    CancelLine line;
    line.ratio = settings.length.rel.value;
    line.length = text::resolve_length(settings.length.abs, styles);
    line.stroke = text::stroke_unwrap_or(text::resolve_stroke(settings.stroke, styles), cancel_fallback_stroke(styles));
    // A cross needs one line of each direction, so `inverted` is ignored for its first line and
    // the second is inverted instead.
    line.inverted = settings.inverted && !settings.cross;
    const Point centre{size.x * 0.5, size.y * 0.5};
    auto first = cancel_line_frame(state.engine, line, settings.angle, size, styles, element.span());
    if (!first)
        return std::unexpected(std::move(first).error());
    std::optional<Frame> second;
    if (settings.cross) {
        line.inverted = true;
        // The angle is resolved again for the second line, so an angle function is called twice
        // for a cross, both times with the same diagonal.
        auto crossing = cancel_line_frame(state.engine, line, settings.angle, size, styles, element.span());
        if (!crossing)
            return std::unexpected(std::move(crossing).error());
        second = std::move(*crossing);
    }
    frame_push_frame(body, centre, std::move(*first));
    if (second)
        frame_push_frame(body, centre, std::move(*second));

    FramePiece piece = new_frame_piece(styles, std::move(body));
    math_piece_look_apply(piece, look);
    state.pieces.emplace_back(std::move(piece));
    return {};
}

} // namespace tessary::layout::math
