// fragment.cpp - between a fragment and its single frame.
#include "tessary/layout_types/fragment.hpp"

#include "tessary/utils/internal_fault.hpp"

namespace tessary::layout {

Fragment fragment_from_frame(Frame frame)
{
    Fragment fragment;
    fragment.frames.push_back(std::move(frame));
    return fragment;
}

Frame fragment_into_frame(Fragment fragment)
{
    if (fragment.frames.size() != 1)
        throw utils::InternalFault("expected exactly one frame");
    return std::move(fragment.frames.front());
}

} // namespace tessary::layout
