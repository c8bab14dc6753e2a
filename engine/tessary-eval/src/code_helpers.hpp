// code_helpers.hpp - syntax scans and messages of the code evaluator (until the skeleton).
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/diag/hinted_string.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/syntax/ast.hpp"

#include <cstddef>
#include <string_view>

namespace tessary::foundations {
// A forward declaration is enough for declaring eval_numeric, but code that calls it needs the
// full Value type.
class Value;
}

namespace tessary::eval {

enum class FlowKind { Break, Continue, Return };

[[nodiscard]] bool may_leave_loop(const syntax::SyntaxNode& node);
[[nodiscard]] bool condition_is_constant(const syntax::SyntaxNode& node);
// The span says where in the source the signal was raised, which is where the error points.
[[nodiscard]] diag::SourceDiagnostic loop_control_error(FlowKind kind, syntax::Span span);
[[nodiscard]] diag::SourceDiagnostic destructure_count_error(syntax::ast::Destructuring pattern, std::size_t len);
[[nodiscard]] foundations::Value eval_numeric(syntax::ast::Numeric numeric);
[[nodiscard]] utils::SharedText missing_method_message(std::string_view type_name, std::string_view method);
template <typename T>
[[nodiscard]] diag::HintedResult<T> error_with_hint(diag::StrResult<T> result, utils::SharedText hint)
{
    if (result.has_value()) {
        // A void result holds no value to move out, so that case has to be split off at compile
        // time. On success the hint is unused; on failure it becomes the only hint beside the
        // original message.
        if constexpr (std::is_void_v<T>)
            return {};
        else
            return std::move(result).value();
    }
    return std::unexpected(diag::HintedString(std::move(result).error(), {std::move(hint)}));
}

} // namespace tessary::eval
