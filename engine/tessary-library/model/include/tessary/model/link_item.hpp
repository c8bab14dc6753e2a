// link_item.hpp - LinkItem: the frame item a shown link leaves behind, its destination
// and the size of the area it covers from the item's position.
#pragma once

#include "tessary/layout_types/frame.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/model/link_elem.hpp"

#include <string>

namespace tessary::layout {

struct LinkItem {
    model::LinkDestination dest;
    Size size;
    friend bool operator==(const LinkItem&, const LinkItem&) = default;
};

template <>
struct FrameItemPayload<LinkItem> {
    static constexpr FrameItemKind kind = FrameItemKind::Link;
    static void hash(platform::memo::SipHasher& hasher, const LinkItem& link);
    // "Link(https://a, Size(10pt, 5pt))", a position as "page 2 at Point(..)", a
    // location as its two halves in hexadecimal.
    static void debug(std::string& out, const LinkItem& link);
};

} // namespace tessary::layout
