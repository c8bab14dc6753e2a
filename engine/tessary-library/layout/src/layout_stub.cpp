// layout_stub.cpp - the stand-in layout routine.
#include "tessary/layout/layout_stub.hpp"

#include <cmath>

namespace tessary::layout {

// Ignores the content and answers with an empty frame of the region's size, so code that needs a
// layout routine can run without one that arranges content.
diag::SourceResult<Frame> layout_single_frame_stub(foundations::EngineContext&, const foundations::Content&,
                                                   introspection::LocationSplitter&, foundations::StyleChain,
                                                   const Region& region)
{
    // An infinite or NaN length becomes zero, axis by axis: infinite by 50pt gives 0pt by 50pt.
    auto bounded = [](AbsLength length) { return std::isfinite(length.to_raw()) ? length : AbsLength(); };
    return frame_new(Size{bounded(region.size.x), bounded(region.size.y)});
}

void install_layout_stub(foundations::Routines& routines) noexcept
{
    // Replaces whatever routine was set before.
    routines.layout_single_frame = &layout_single_frame_stub;
}

} // namespace tessary::layout
