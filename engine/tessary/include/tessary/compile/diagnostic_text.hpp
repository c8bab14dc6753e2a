// diagnostic_text.hpp - diagnostics as a command line prints them.
//
//   chapters/one.tsr:3:7: error: unknown variable: x
//     hint: ...
//
// The path is the file's project path without its leading separator; lines and columns
// count from 1, columns in characters. A diagnostic without a place prints its severity
// and message alone.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/foundations/calls/world.hpp"

#include <string>
#include <vector>

namespace tessary::compile {

// "path:line:col", "path" when the place cannot be found in the file, or "" without one.
[[nodiscard]] std::string diagnostic_place(const foundations::World& world, syntax::Span span);

// The diagnostic's lines, each ending in a newline: the message line, then one line per
// hint and per trace point.
[[nodiscard]] std::string diagnostic_text(const foundations::World& world, const diag::SourceDiagnostic& diagnostic);

// The diagnostics in the order of their places: by file, then by where they start in it;
// those of one place keep their order, and those without a place come last.
[[nodiscard]] std::vector<diag::SourceDiagnostic> in_source_order(const foundations::World& world,
                                                                  std::vector<diag::SourceDiagnostic> list);

} // namespace tessary::compile
