// eval.hpp - eval: evaluates a string as markup, math or code in a scope of its own.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/values/str.hpp"

#include <array>

namespace tessary::foundations {

struct FuncTable;

template <>
struct ChoiceTable<EvalMode> {
    static constexpr std::array<Choice<EvalMode>, 3> choices{{
        {"markup", "Evaluate as markup, as in a Tessary file.", EvalMode::Markup},
        {"math", "Evaluate as math, as in an equation.", EvalMode::Math},
        {"code", "Evaluate as code, as after a hash.", EvalMode::Code},
    }};
};

// Binds the dictionary's entries (in order, each at the source's span) into a fresh
// scope and evaluates the text through the engine's evaluator; its result unchanged.
[[nodiscard]] diag::SourceResult<Value> eval_body(EngineContext& engine, const Str& source, syntax::Span source_span,
                                                  EvalMode mode, const Dictionary& scope);

extern const FuncTable eval_function;

} // namespace tessary::foundations
