// ref_empty_content.hpp - the shared empty content that reference operations answer.
//
// A supplement that is not content, and the equation's outline body, are the one shared
// empty content. It is reached through this one function so that the sequence element's
// shared empty content can take its place without touching the operations.
#pragma once

#include "tessary/foundations/content.hpp"

namespace tessary::introspection {

// A new handle on one empty content, built on first use and never released.
[[nodiscard]] foundations::Content ref_empty_content();

} // namespace tessary::introspection
