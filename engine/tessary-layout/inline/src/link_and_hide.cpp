// link_and_hide.cpp - reading and applying a frame's link and hiding.
#include "tessary/layout/inline/link_and_hide.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/model/link_item.hpp"

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

// Hides the frame; whether anything is left in it.
bool hide_items(Frame& frame)
{
    if (frame.is_empty())
        return false;
    std::vector<FrameEntry>& entries = frame_items_make_mut(frame);
    std::erase_if(entries, [](FrameEntry& entry) {
        if (entry.item.kind() == FrameItemKind::Tag)
            return false;
        if (GroupItem* group = entry.item.as_group_mut())
            return !hide_items(group->frame);
        return true;
    });
    return !entries.empty();
}

} // namespace

LinkAndHide read_link_and_hide(const fnd::StyleChain& styles)
{
    return LinkAndHide{model::link_current_destination(styles),
                       fnd::style_field<bool>(styles, HideElem::table, HideElem::hidden_field)};
}

void apply_link_and_hide(Frame& frame, const LinkAndHide& marks, const std::optional<Sides<AbsLength>>& outset)
{
    if (marks.destination) {
        Point position;
        Size size = frame.size();
        if (outset) {
            // Lengths are never NaN: a NaN outset part is already 0.
            position = Point{-outset->left, -outset->top};
            size = Size{size.x + outset->left + outset->right, size.y + outset->top + outset->bottom};
        }
        frame_push(frame, position, frame_item_of(LinkItem{*marks.destination, size}));
    }
    if (marks.hidden)
        frame_hide(frame);
}

void frame_hide(Frame& frame) { (void)hide_items(frame); }

fnd::Styles link_cleared_styles()
{
    fnd::Styles styles;
    styles.push(fnd::StyleProperty::make(model::LinkElem::table, model::LinkElem::current_destination_field,
                                         std::optional<model::LinkDestination>()));
    return styles;
}

} // namespace tessary::layout::inline_
