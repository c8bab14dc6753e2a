// link_and_hide.hpp - the link and hiding that a style chain puts on a whole frame.
//
// Links and hiding are styles, not elements of the layout: content inside a link is laid
// out under the link's destination, content inside `hide` under the hidden flag. A
// routine that makes a whole frame of such content (a block, a box, a placed element, a
// run of text) reads the two, lays the content out with the link cleared, so that frames
// nested in it do not carry the same link again, and then puts one link item over the
// finished frame and hides it when asked. A hidden frame keeps its size and its tags but
// shows nothing and links nowhere.
#pragma once

#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/geometry/sides.hpp"
#include "tessary/model/link_elem.hpp"

#include <optional>

namespace tessary::layout::inline_ {

struct LinkAndHide {
    std::optional<model::LinkDestination> destination;
    bool hidden = false;
};

// The destination of the enclosing link and whether the content is hidden.
[[nodiscard]] LinkAndHide read_link_and_hide(const foundations::StyleChain& styles);

// With a destination, pushes a link item of the frame's size on top of its items, grown
// by the outset (its corner moved out by left and top; NaN counts as 0); then, when
// hidden, hides the frame.
void apply_link_and_hide(Frame& frame, const LinkAndHide& marks, const std::optional<Sides<AbsLength>>& outset = {});

// Keeps only the tags and the groups whose frames, hidden in turn, still hold items.
void frame_hide(Frame& frame);

// The one style entry that clears the enclosing link's destination.
[[nodiscard]] foundations::Styles link_cleared_styles();

// body(styles) under the link cleared when one is current, its frame or fragment
// then marked with `apply_link_and_hide`; an error is returned unchanged.
template <typename Body>
[[nodiscard]] auto with_link_and_hide(const foundations::StyleChain& styles, Body&& body)
{
    const LinkAndHide marks = read_link_and_hide(styles);
    auto apply = [&](auto result) {
        if (result) {
            if constexpr (requires { result->frames; }) {
                for (Frame& frame : result->frames)
                    apply_link_and_hide(frame, marks);
            } else {
                apply_link_and_hide(*result, marks);
            }
        }
        return result;
    };
    if (!marks.destination)
        return apply(body(styles));
    const foundations::Styles cleared = link_cleared_styles();
    return apply(body(styles.chain(cleared)));
}

} // namespace tessary::layout::inline_
