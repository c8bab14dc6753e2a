// fragment.hpp - Fragment: the frames of one piece of content laid out across regions.
#pragma once

#include "tessary/layout_types/frame.hpp"

#include <vector>

namespace tessary::layout {

struct Fragment {
    std::vector<Frame> frames;  // one per region used, in order
};

// A fragment holding exactly that frame.
[[nodiscard]] Fragment fragment_from_frame(Frame frame);
// The only frame of a fragment laid out into one region; any other count is an engine
// fault ("expected exactly one frame").
[[nodiscard]] Frame fragment_into_frame(Fragment fragment);

} // namespace tessary::layout
