// element_helpers.hpp - what the layout elements' tables share: marker capabilities.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/styles.hpp"

namespace tessary::layout {

// The capability entry of an element whose capabilities are all markers (no operations).
template <typename... Capabilities>
[[nodiscard]] const void* markers(foundations::CapabilityId id)
{
    static constexpr foundations::MarkerOps ops{};
    return ((id == Capabilities::id) || ...) ? &ops : nullptr;
}

} // namespace tessary::layout
