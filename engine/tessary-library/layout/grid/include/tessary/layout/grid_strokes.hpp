// grid_strokes.hpp - the strokes of a resolved grid: every drawn cell side and every line
// holds a shared fixed stroke, and strokes still open (absolute lengths, parts possibly
// unset) fold as shared records.
//
// A cell's own stroke folds part by part over the grid's before any part takes its
// default, so that a cell's `top: 2pt` under a red grid draws a 2pt red line. Only the
// folded result is made fixed; a side the cell leaves to the grid draws the grid's own
// fixed stroke, the same record for every such cell.
#pragma once

#include "tessary/geometry/sides.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/utils/rc.hpp"
#include "tessary/visualize/fixed_stroke.hpp"
#include "tessary/visualize/stroke.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <optional>
#include <string>

namespace tessary::layout {

// A stroke ready to draw, shared by every cell side and line that draws it.
using SharedStroke = utils::Rc<visualize::FixedStroke>;
// A resolved side or line: none (not drawn) or drawn with the shared stroke.
using DrawnStroke = std::optional<SharedStroke>;
using DrawnSides = Sides<DrawnStroke>;

// A stroke resolved against the styles whose parts may still be unset, shared.
using OpenStroke = utils::Rc<text::ResolvedStroke>;

// The record's value: taken over when no other holder shares it, else copied.
template <typename T>
[[nodiscard]] T take_shared(utils::Rc<T> shared)
{
    if (shared.is_unique())
        return std::move(shared.make_mut());
    return *shared;
}

// Each part from `inner` when it sets it, else from `outer`, held as a new shared stroke.
// Both inputs are taken out of their shares, so a record nobody else holds is taken over
// rather than copied, and a record others hold is never changed.
template <typename L>
[[nodiscard]] utils::Rc<visualize::Stroke<L>> shared_stroke_fold(utils::Rc<visualize::Stroke<L>> inner,
                                                                 utils::Rc<visualize::Stroke<L>> outer)
{
    if (inner.is_unique()) {
        visualize::Stroke<L>& own = inner.make_mut();
        own = visualize::stroke_fold(std::move(own), take_shared(std::move(outer)));
        return inner;
    }
    return utils::Rc<visualize::Stroke<L>>::make(
        visualize::stroke_fold(take_shared(std::move(inner)), take_shared(std::move(outer))));
}

// The open stroke made drawable: every part it leaves unset takes the default of strokes.
[[nodiscard]] SharedStroke fixed_shared(const text::ResolvedStroke& stroke);

// Both none, or both drawn with the same shared stroke or equal strokes.
[[nodiscard]] bool drawn_equal(const DrawnStroke& a, const DrawnStroke& b);
[[nodiscard]] bool drawn_sides_equal(const DrawnSides& a, const DrawnSides& b);
void hash_drawn(platform::memo::SipHasher& h, const DrawnStroke& stroke);
// "None" or "Some(FixedStroke(..))".
void debug_drawn(std::string& out, const DrawnStroke& stroke);
// "Sides::splat(..)" when the four sides are equal, else the structure form.
void debug_drawn_sides(std::string& out, const DrawnSides& sides);

} // namespace tessary::layout
