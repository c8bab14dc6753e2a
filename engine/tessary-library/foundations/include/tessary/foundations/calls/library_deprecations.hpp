// library_deprecations.hpp - the deprecation records that the library's builders attach
// to renamed names, kept in one place so that each builder attaches the same text.
//
// A deprecated name keeps working; every read by name warns with the message, and with
// the hint "it will be removed in Tessary X" when a removal version is recorded.
#pragma once

#include "tessary/foundations/calls/scope.hpp"

namespace tessary::foundations {

// `pattern` in the global scope, bound to the `tiling` type.
inline constexpr Deprecation pattern_deprecation{"the name `pattern` is deprecated, use `tiling` instead", "0.15.0"};
// The `path` element function.
inline constexpr Deprecation path_deprecation{"the `path` function is deprecated, use `curve` instead", std::nullopt};
// `embed` in the module `pdf`.
inline constexpr Deprecation embed_deprecation{"the name `embed` is deprecated, use `attach` instead", "0.15.0"};

} // namespace tessary::foundations
