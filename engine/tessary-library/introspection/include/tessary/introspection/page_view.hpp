// page_view.hpp - the read-only view of laid-out pages that the layout index is built from.
//
// The index needs little of a frame: its items in drawing order, and of those only groups
// (a sub-frame drawn with a transform, perhaps with a logical parent elsewhere in the
// document) and tags. Layout's frames implement this view; tests implement it with
// hand-built pages.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/introspection/ref_numbering.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/transform.hpp"

#include "platform/memo/hash128.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace tessary::introspection {

class FrameView;

struct FrameItemView {
    enum class Kind : std::uint8_t { Group, Tag, Other };

    Kind kind = Kind::Other;
    layout::Point point;                    // where the item is drawn in its frame
    const FrameView* frame = nullptr;       // Group: the sub-frame
    layout::Transform transform;            // Group: applied to the sub-frame's coordinates first
    std::optional<foundations::Location> logical_parent;  // Group: the element it belongs after
    const Tag* tag = nullptr;               // Tag
};

class FrameView {
public:
    virtual ~FrameView() = default;
    [[nodiscard]] virtual std::size_t item_count() const = 0;
    [[nodiscard]] virtual FrameItemView item(std::size_t i) const = 0;
};

// What a page's frames give the layout index, in the order a walk of them meets it: the
// indexed tags with their places on the page, and, around theirs, the groups filed under
// a logical parent. Kept with a page whose frames stay as they were, it spares the next
// index the walk over every item of the page.
struct PageEvents {
    struct Event {
        // A start or end tag, or a group filed under a logical parent entered or left.
        enum class Kind : std::uint8_t { Start, End, Enter, Leave };
        Kind kind = Kind::Start;
        const Tag* tag = nullptr;           // Start, End: it lives in the frames
        // Start, End: the tag's element; Enter: the element the group is filed under. Read
        // from the tag once, when the events of a page are made (and kept with its frame).
        foundations::Location location;
        platform::memo::Hash128 key;        // End: the element key of location assignment
        layout::Point point;                // Start, End: from the page's top-left corner
    };
    std::vector<Event> events;
};

// The walk of a page's frames; tags point into them.
[[nodiscard]] PageEvents page_events(const FrameView& frame);

struct PageView {
    const FrameView* frame = nullptr;
    std::optional<RefNumbering> numbering;  // none: the page is not numbered
    foundations::Content supplement;
    const PageEvents* events = nullptr;     // page_events of the frame, when kept; else walked
};

} // namespace tessary::introspection
