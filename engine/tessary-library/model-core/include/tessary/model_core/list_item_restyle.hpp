// list_item_restyle.hpp - the styles of a list attached to the body of one of its items.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/styles.hpp"

namespace tessary::model {

// The bullet list item with `styles` attached to its body: a styled body takes them in
// front of its own, any other body is wrapped; an empty list changes nothing. A record
// shared with other holders is copied first, so they keep the old body.
[[nodiscard]] foundations::Content list_item_restyle(foundations::Content item, foundations::Styles styles);

} // namespace tessary::model
