// markup.cpp - markup sequences and the nodes of prose.
#include "eval_internal.hpp"

#include "tessary/foundations/content_display.hpp"
#include "tessary/foundations/element_sequence.hpp"
#include "tessary/foundations/element_text.hpp"
#include "tessary/foundations/str.hpp"

#include <vector>

namespace tessary::eval {

ContentResult eval_markup(EvalState& state, ast::Markup markup)
{
    std::vector<Content> items;
    for (ast::Expr expr : markup.exprs()) {
        auto value = eval_expr(state, expr);
        if (!value)
            return std::unexpected(std::move(value).error());
        items.push_back(foundations::value_display_content(std::move(value).value()));
        if (state.flow)
            break;
    }
    return foundations::content_sequence(std::move(items));
}

ContentResult eval_content_block(EvalState& state, ast::ContentBlock block)
{
    ScopeGuard scope(state);
    return eval_markup(state, block.body());
}

ContentResult eval_text(EvalState&, ast::Text text)
{
    return foundations::content_text(foundations::Str(text.text()));
}

} // namespace tessary::eval
