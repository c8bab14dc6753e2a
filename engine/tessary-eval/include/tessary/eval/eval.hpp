// eval.hpp - the evaluator's entry: a parsed source file becomes a module.
//
// The module holds the bindings the file makes at its top level, the content of its
// markup, its name (the file's stem) and its file id. Errors come back as the result;
// warnings go to the sink and never fail the evaluation. Evaluations are memoised: an
// unchanged file against unchanged reads costs one lookup, and replays its warnings.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/traced_span.hpp"
#include "tessary/syntax/source.hpp"

namespace tessary::foundations {
class World;
struct StandardLibrary;
struct EngineContext;
} // namespace tessary::foundations

namespace tessary::eval {

// Evaluates the file's markup with `library` beneath its own scopes; `route` is the chain
// of evaluations that led here (empty for the main file of a compilation). With a traced
// span in this file, syntax errors do not stop the evaluation and the values at that
// span reach the sink.
[[nodiscard]] diag::SourceResult<foundations::Module> eval(const foundations::Routines& routines,
                                                           const foundations::World& world,
                                                           const foundations::StandardLibrary& library,
                                                           foundations::SinkHandle sink,
                                                           const diag::RecursionTrack& route,
                                                           const syntax::Source& source,
                                                           foundations::TracedSpanHandle traced = {});

// The same for a file that an evaluation reaches (an import): the caller's world, library,
// traced span, sink and route, with what a memoised caller records of them.
[[nodiscard]] diag::SourceResult<foundations::Module> eval_file(const foundations::EngineContext& caller,
                                                                const syntax::Source& source);

// The routine table with the evaluator's entry points, built once.
[[nodiscard]] const foundations::Routines& eval_routines();

} // namespace tessary::eval
