// html_module.hpp - the library's `html` module: `elem`, `frame` and the typed element
// functions, bound under the html category.
#pragma once

#include "tessary/foundations/calls/module.hpp"

namespace tessary::html {

// A new module "html" at every call.
[[nodiscard]] foundations::Module build_html_module();

} // namespace tessary::html
