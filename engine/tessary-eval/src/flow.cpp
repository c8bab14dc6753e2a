// flow.cpp - loops, conditionals and the return expression.
#include "eval_internal.hpp"

namespace tessary::eval {

diag::SourceDiagnostic loop_control_error(const FlowSignal& signal)
{
    switch (signal.kind) {
    case FlowSignal::Kind::Break: return diag::diagnostic_error(signal.span, "cannot break outside of loop");
    case FlowSignal::Kind::Continue: return diag::diagnostic_error(signal.span, "cannot continue outside of loop");
    case FlowSignal::Kind::Return: break;
    }
    return diag::diagnostic_error(signal.span, "cannot return outside of function");
}

} // namespace tessary::eval
