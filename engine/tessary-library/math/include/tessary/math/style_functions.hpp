// style_functions.hpp - the math style and size functions.
//
// Ten pick a font style (upright, bold, italic, serif, sans, scr, cal, frak, mono, bb) and
// four force a math size (display, inline, script, sscript). None builds an element: each
// wraps its body in style properties of the equation's hidden fields, which math layout
// reads from the style chain.
#pragma once

#include "tessary/foundations/calls/func.hpp"

#include <array>

namespace tessary::math {

// In the module's order: upright, bold, italic, serif, sans, scr, cal, frak, mono, bb.
extern const std::array<foundations::FuncTable, 10> math_style_functions;
// In the module's order: display, inline, script, sscript.
extern const std::array<foundations::FuncTable, 4> math_size_functions;

} // namespace tessary::math
