// math.cpp - math expressions.
//
// Every piece of a formula is evaluated as an expression and shown as content, so a
// variable holding a number or a symbol shows in the formula; the math elements are built
// around those contents.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/content/content_add.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_math_call.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/root_elem.hpp"

#include <vector>

namespace tessary::eval {

namespace fnd = tessary::foundations;

namespace {

// One expression, shown as content at the expression's span when it has none of its own.
ContentResult eval_to_content(EvalState& state, ast::Expr expr)
{
    auto value = eval_expr(state, expr);
    if (!value)
        return std::unexpected(std::move(value).error());
    return fnd::value_display_content(std::move(value).value()).spanned(expr.span());
}

// Evaluates a part that may not be written. The returned content serves only to carry an error: a
// missing part succeeds with empty content and leaves `out` unset, so the caller can still tell
// "not written" from "written but empty". On failure `out` is untouched as well.
ContentResult eval_optional(EvalState& state, std::optional<ast::Expr> expr, std::optional<Content>& out)
{
    if (!expr)
        return fnd::content_empty();
    auto content = eval_to_content(state, *expr);
    if (content)
        out = *content;
    return content;
}

// Whether a side of a fraction was written in parentheses, which group it and are no
// part of it.
bool parenthesized(ast::Expr side) { return side.kind() == syntax::SyntaxKind::Math && ast::is_parenthesized(side.to_untyped()); }

} // namespace

// Joins the pieces in source order. The first piece that fails ends the walk, and the contents
// gathered before it are dropped. A body without expressions gives the sequence of an empty list,
// not an error.
ContentResult eval_math(EvalState& state, ast::Math math)
{
    std::vector<Content> items;
    for (ast::Expr expr : math.exprs()) {
        auto content = eval_to_content(state, expr);
        if (!content)
            return content;
        items.push_back(std::move(content).value());
    }
    return fnd::content_sequence(std::move(items));
}

ValueResult eval_math_ident(EvalState& state, ast::MathIdent ident)
{
    // The lookup is not given the place of the identifier, so a failure gets its span here, along
    // with any hints it carries.
    auto found = state.scopes.get_in_math(ident.text());
    if (!found)
        return std::unexpected(diag::hinted_error_at(ident.span(), std::move(found).error()));
    // Reading goes through the sink because a binding may carry a warning, which is then reported
    // at this use of the name.
    return fnd::binding_read_with_warning(**found, state.engine.sink, ident.span()).value;
}

ContentResult eval_math_text(EvalState&, ast::MathText text)
{
    ast::MathTextValue value = text.get();
    // A number stays whole as one text element, so `12` is one text and not two symbols. Otherwise
    // the value holds a single character, which becomes a symbol element.
    if (value.form == ast::MathTextValue::Form::Number)
        return fnd::content_text(fnd::Str(value.number));
    fnd::Symbol character = fnd::Symbol::from_char(value.character);
    return fnd::content_symbol(fnd::Str(character.get()));
}

// Evaluates opening delimiter, body and closing delimiter in the order they are written, so
// warnings come in that order and the leftmost error is the one returned.
ContentResult eval_math_delimited(EvalState& state, ast::MathDelimited group)
{
    auto open = eval_to_content(state, group.open());
    if (!open)
        return open;
    auto body = eval_math(state, group.body());
    if (!body)
        return body;
    auto close = eval_to_content(state, group.close());
    if (!close)
        return close;
    // The delimiters go into the same content as the body, at its two ends, because the element
    // takes one content and no separate delimiters.
    Content joined = fnd::content_add(fnd::content_add(std::move(open).value(), std::move(body).value()),
                                      std::move(close).value());
    return math::content_lr(std::move(joined));
}

ContentResult eval_math_attach(EvalState& state, ast::MathAttach attach)
{
    auto base = eval_to_content(state, attach.base());
    if (!base)
        return base;
    math::MarkupAttachments places;
    // `top` is tested only for failure; its content has already been stored in `places.t`.
    if (auto top = eval_optional(state, attach.top(), places.t); !top)
        return top;
    // Primes have a place of their own, so they do not compete with a written top: `a'^2` puts one
    // prime in `tr` and the `2` in `t`. They are built directly instead of through
    // eval_to_content, so their span must be set here.
    if (auto primes = attach.primes())
        places.tr = math::content_primes(static_cast<std::int64_t>(primes->count())).spanned(primes->span());
    if (auto bottom = eval_optional(state, attach.bottom(), places.b); !bottom)
        return bottom;
    return math::content_attach(std::move(base).value(), std::move(places));
}

ContentResult eval_math_primes(EvalState&, ast::MathPrimes primes)
{
    return math::content_primes(static_cast<std::int64_t>(primes.count()));
}

ContentResult eval_math_frac(EvalState& state, ast::MathFrac frac)
{
    auto num = eval_to_content(state, frac.num());
    if (!num)
        return num;
    auto denom = eval_to_content(state, frac.denom());
    if (!denom)
        return denom;
    // Whether a side was parenthesized is read from the syntax and passed along: `(a+b)/c` gives
    // true for the first flag and false for the second.
    return math::content_frac(std::move(num).value(), std::move(denom).value(), parenthesized(frac.num()),
                              parenthesized(frac.denom()));
}

ContentResult eval_math_root(EvalState& state, ast::MathRoot root)
{
    std::optional<Content> index;
    // Adding the digit to '0' yields its character, so 3 becomes "3"; this holds only for 0 to 9.
    // A root without a written index leaves `index` unset.
    if (auto digit = root.index())
        index = fnd::content_text(fnd::Str(std::string(1, static_cast<char>('0' + *digit))));
    auto radicand = eval_to_content(state, root.radicand());
    if (!radicand)
        return radicand;
    return math::content_root(std::move(index), std::move(radicand).value());
}

} // namespace tessary::eval
