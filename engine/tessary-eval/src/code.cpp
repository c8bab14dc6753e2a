// code.cpp - code sequences and blocks, literals, operators, set and show rules.
#include "eval_internal.hpp"

#include "tessary/eval/show_recipe.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/model_core/show_selector.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <fmt/format.h>

#include <cmath>
#include <vector>

namespace tessary::eval {

using foundations::ValueKind;
using syntax::SyntaxKind;

namespace {

// Whether the content holds an update anywhere in its tree: content that does nothing
// unless it reaches the document. So far counters are the updatable kind (states will
// be the other). Walked with a stack of its own: content can nest deeper than the native
// stack allows.
bool holds_update(const Content& content)
{
    // Pending nodes are taken from the back. The visiting order does not matter, because the
    // answer is only whether an update exists, and the walk ends at the first one found.
    std::vector<const Content*> pending{&content};
    while (!pending.empty()) {
        const Content* at = pending.back();
        pending.pop_back();
        if (at->is(introspection::CounterUpdateElem::table))
            return true;
        // An element type without this hook counts as a leaf. With the hook, its children go onto
        // the same list, so depth costs heap memory rather than call frames.
        if (auto children = at->element().element_children)
            children(*at, pending);
    }
    return false;
}

// A return with a value that nothing made conditional throws away what the sequence
// joined before it, when that is content.
void warn_discarded(EvalState& state, const Value& output)
{
    // Each test rules out a case where nothing is thrown away. There is no warning for a bare
    // `return`, for a return that a loop marked conditional through FlowAside, or when the joined
    // value is not content. `[Hi]; return 5` passes them all and warns.
    const auto& flow = state.flow;
    if (!flow || flow->kind != FlowSignal::Kind::Return || !flow->value || flow->conditional
        || !output.is(ValueKind::Content))
        return;
    auto warning = diag::diagnostic_warning(flow->span, "this return unconditionally discards the content before it");
    diag::diagnostic_hint(warning, "try omitting the `return` to automatically join all values");
    if (holds_update(output.as_content()))
        diag::diagnostic_hint(warning,
                              "state/counter updates are content that must end up in the document to have an effect");
    // The warning goes to the sink and evaluation carries on, so the return still takes effect.
    state.engine.sink.warn(std::move(warning));
}

// One level of a code sequence: what it joined so far, and the rule whose styling waits
// for the rest of the sequence (none for the outermost level).
struct CodeLevel {
    // Stays none until an expression joins a value. Closing the level above looks at exactly this
    // to decide between joining at once and deferring into `rest`.
    Value output;
    syntax::Span span = syntax::Span::detached();  // the rule that opened the level
    // Exactly one of `styles` and `show` is set on every level above the outermost. The closing
    // loop relies on this when it dereferences `show` after finding no `styles`.
    std::optional<foundations::Styles> styles;      // a set rule's
    std::optional<foundations::ShowRule> show;      // a show rule's
    // When the level joined nothing but the closed level above it: that level's content
    // and the styles still to attach to it, innermost first. Attaching a run of rules
    // at once keeps a long run linear.
    std::optional<Content> rest;
    std::vector<foundations::Styles> rest_styles;
};

using BinaryFn = diag::StrResult<Value> (*)(Value, Value);

// A compound assignment maps to the same function as its plain operator, so `+=` and `+` share
// ops_add. Storing the result is left to apply_assignment, and short-circuiting to eval_binary.
BinaryFn binary_fn(ast::BinOp op)
{
    using ast::BinOp;
    switch (op) {
    case BinOp::Add:
    case BinOp::AddAssign: return &foundations::ops_add;
    case BinOp::Sub:
    case BinOp::SubAssign: return &foundations::ops_sub;
    case BinOp::Mul:
    case BinOp::MulAssign: return &foundations::ops_mul;
    case BinOp::Div:
    case BinOp::DivAssign: return &foundations::ops_div;
    case BinOp::And: return &foundations::ops_and;
    case BinOp::Or: return &foundations::ops_or;
    case BinOp::Eq: return &foundations::ops_eq;
    case BinOp::Neq: return &foundations::ops_neq;
    case BinOp::Lt: return &foundations::ops_lt;
    case BinOp::Leq: return &foundations::ops_leq;
    case BinOp::Gt: return &foundations::ops_gt;
    case BinOp::Geq: return &foundations::ops_geq;
    case BinOp::In: return &foundations::ops_in;
    case BinOp::NotIn: return &foundations::ops_not_in;
    // Breaks out to the function after the switch, which ignores the old value and hands back the
    // right side.
    case BinOp::Assign: break;
    }
    // Plain assignment keeps the right side.
    return [](Value, Value right) -> diag::StrResult<Value> { return right; };
}

// Must name the same assignment operators that binary_fn maps. One left out here would be computed
// like a plain operator, and its result would not be written to the variable.
bool is_assignment(ast::BinOp op)
{
    using ast::BinOp;
    return op == BinOp::Assign || op == BinOp::AddAssign || op == BinOp::SubAssign || op == BinOp::MulAssign
        || op == BinOp::DivAssign;
}

ValueResult apply_assignment(EvalState& state, ast::Binary binary, BinaryFn fn)
{
    // The right side first: `x = f(x)` sees the old value of x.
    Value right = TESSARY_TRY(eval_expr(state, binary.rhs()));
    ast::Expr left = binary.lhs();
    if (binary.op() == ast::BinOp::Assign) {
        // `d.k = 1` asks for the dictionary rather than the slot, because the key may not exist
        // yet and is inserted. `d.k += 1` needs an old value and so takes the slot path below.
        if (auto field = left.to<ast::FieldAccess>()) {
            foundations::Dictionary* dict = TESSARY_TRY(access_field_mut(state, *field));
            dict->insert(foundations::Str(field->field().text()), std::move(right));
            return Value::none();
        }
    }
    // The slot is looked up only after the right side has run. It stays valid just until its
    // container changes, and the right side may change that container.
    Value* place = TESSARY_TRY(access_mut(state, left));
    // The old value is moved out, leaving none in the slot until the result is written back. With
    // x holding 1, `x += 2` calls ops_add with 1 and 2 and then stores 3.
    auto result = fn(std::exchange(*place, Value()), std::move(right));
    if (!result)
        return std::unexpected(diag::error_at(binary.span(), std::move(result).error()));
    *place = std::move(result).value();
    // An assignment is an expression too, and its own value is none.
    return Value::none();
}

} // namespace

diag::SourceResult<void> join_at(Value& output, Value value, syntax::Span span)
{
    // Both values are moved into the join. After a failure `output` no longer holds what was
    // joined, so a caller has to give up on it, as eval_code does by returning the error.
    auto joined = foundations::ops_join(std::move(output), std::move(value));
    if (!joined)
        return std::unexpected(diag::error_at(span, std::move(joined).error()));
    output = std::move(joined).value();
    return {};
}

ValueResult eval_code(EvalState& state, ast::Code code)
{
    // A signal already pending on entry would otherwise end the loop after its first expression,
    // since the loop tests `state.flow` after each one. The destructor puts it back on every
    // return path, error returns included.
    FlowAside aside(state, FlowAside::Return::Unchanged);
    // A rule styles the rest of the sequence: each opens a level that the rest is joined
    // into, closed when the sequence ends. Levels live here, not on the native stack, so
    // a run of thousands of rules costs no recursion.
    std::vector<CodeLevel> levels(1);
    for (ast::Expr expr : code.exprs()) {
        // Set and show rules have to be caught here, before eval_expr, which answers them with an
        // error.
        if (auto rule = expr.to<ast::SetRule>()) {
            auto styles = TESSARY_TRY(eval_set_rule(state, *rule));
            // Evaluating the rule itself raised a signal, for example a `return` within its
            // arguments. The rule is dropped without opening a level, and the levels already open
            // are still closed below.
            if (state.flow)
                break;
            // A set rule whose condition is false arrives here with empty styles and still opens a
            // level. What follows it is therefore turned into content just the same.
            levels.push_back(CodeLevel{Value(), expr.span(), std::move(styles), std::nullopt});
            continue;
        }
        if (auto rule = expr.to<ast::ShowRule>()) {
            auto show = TESSARY_TRY(eval_show_rule(state, *rule));
            if (state.flow)
                break;
            levels.push_back(CodeLevel{Value(), expr.span(), std::nullopt, std::move(show)});
            continue;
        }
        Value value = TESSARY_TRY(eval_expr(state, expr));
        // The value is joined before the flow check, so whatever the signalling expression
        // evaluated to still counts. A failed join is reported at the expression that could not be
        // added.
        TESSARY_TRY(join_at(levels.back().output, std::move(value), expr.span()));
        if (state.flow) {
            warn_discarded(state, levels.back().output);
            break;
        }
    }
    // Close the levels innermost first: style what each joined, join it into the level below.
    while (levels.size() > 1) {
        // The level is taken off the stack first, so that `levels.back()` further down means the
        // level it is joined into.
        CodeLevel level = std::move(levels.back());
        levels.pop_back();
        std::vector<foundations::Styles> styles = std::move(level.rest_styles);
        // For `set A; set B; [x]`, closing B finds A's level empty and leaves x there with the
        // list [B]. Closing A extends the list to [B, A] and passes both on to the outermost
        // level, where attach_all runs once for the two rules.
        Content content = level.rest ? std::move(*level.rest)
                                     : foundations::value_display_content(std::move(level.output));
        // No styles here means a show rule without selector that replaces or transforms the
        // content. Such a rule cannot wait in the list and has to run now.
        auto own = level.styles ? std::move(level.styles) : show_rule_styles(*level.show);
        if (own) {
            styles.push_back(std::move(*own));
        } else {
            // Styles still waiting belong to rules inside this one. They go on before the
            // transformation, so that a show function receives its content already styled.
            if (!styles.empty())
                content = attach_all(std::move(content), styles);
            content = TESSARY_TRY(apply_show_rule(state, std::move(content), *level.show));
        }
        CodeLevel& below = levels.back();
        // Nothing was joined before the rule, so there is nothing to join with yet. The content
        // and its styles move down unattached, and the next rule can add its own list to them.
        if (below.output.is(ValueKind::None)) {
            below.rest = std::move(content);
            below.rest_styles = std::move(styles);
            if (state.flow)
                warn_discarded(state, Value(*below.rest));
        } else {
            // The level below has output from before the rule. The styles are attached first, so
            // that they cover the rest of the sequence and not that earlier output.
            if (!styles.empty())
                content = attach_all(std::move(content), styles);
            TESSARY_TRY(join_at(below.output, Value(std::move(content)), level.span));
            if (state.flow)
                warn_discarded(state, below.output);
        }
    }
    // Without rules the joined value comes back as it is, so `{1}` gives the integer 1. In `{set
    // text(red); 1}` the 1 is turned into content when the rule's level closes.
    CodeLevel& top = levels.front();
    if (top.rest)
        return Value(top.rest_styles.empty() ? std::move(*top.rest) : attach_all(std::move(*top.rest), top.rest_styles));
    return std::move(top.output);
}

Content attach_all(Content content, std::vector<foundations::Styles>& styles)
{
    // A single list needs no merging and is moved in whole.
    if (styles.size() == 1)
        return foundations::content_styled_with_map(std::move(content), std::move(styles.front()));
    foundations::Styles all;
    // The lists come innermost first, while in the merged list the inner entries must come last.
    // For [B, A] the entries of A are pushed first and then those of B, with the order inside each
    // list kept.
    for (auto it = styles.rbegin(); it != styles.rend(); ++it)
        for (std::size_t i = 0; i < it->size(); ++i)
            all.push(it->entry(i));
    styles.clear();
    return foundations::content_styled_with_map(std::move(content), std::move(all));
}

std::optional<foundations::Styles> show_rule_styles(const foundations::ShowRule& rule)
{
    // The cases have to match those of apply_show_rule. A selector, or a rule without a recipe,
    // makes the rule itself a style entry. A transformation made of styles is returned directly.
    // Content and functions give nullopt, which sends eval_code to apply_show_rule.
    const ShowRecipe* recipe = show_recipe_of(rule);
    if (!recipe || recipe->selector)
        return foundations::styles_from_entry(foundations::StyleEntry(rule));
    if (recipe->transform.is(ValueKind::Styles))
        return recipe->transform.as_styles();
    return std::nullopt;
}

ValueResult eval_braced_code(EvalState& state, ast::CodeBlock block)
{
    // The guard outlives the evaluation of the body and ends the scope on success and on error
    // alike, so a `let` inside the braces is not visible after them.
    ScopeGuard scope(state);
    return eval_code(state, block.body());
}

ValueResult eval_literal(EvalState&, ast::Expr expr)
{
    // None and auto are known from the kind alone. The other kinds read their value through the
    // typed view, and the dereference holds because the case label has already matched that kind.
    switch (expr.kind()) {
    case SyntaxKind::None: return Value::none();
    case SyntaxKind::Auto: return Value::auto_();
    case SyntaxKind::Bool: return Value(expr.to<ast::Bool>()->get());
    case SyntaxKind::Int: return Value(expr.to<ast::Int>()->get());
    case SyntaxKind::Float: return Value(expr.to<ast::Float>()->get());
    case SyntaxKind::Str: return Value(foundations::Str(expr.to<ast::Str>()->get()));
    case SyntaxKind::Numeric: return eval_numeric(*expr.to<ast::Numeric>());
    default: return std::unexpected(not_evaluated_yet(expr));
    }
}

Value eval_numeric(ast::Numeric numeric)
{
    using syntax::ast::Unit;
    auto [number, unit] = numeric.get();
    // Only NaN becomes 0; an infinite amount passes through unchanged.
    auto amount = [](double raw) { return std::isnan(raw) ? 0.0 : raw; };
    // Absolute lengths share one raw scale, on which the factors agree: 1in is 9144, the same as
    // 72pt (72 * 127) and 25.4mm (25.4 * 360). Changing one factor alone would make equal lengths
    // compare as different.
    auto length = [&](double per_unit) {
        return Value(layout::Length{layout::AbsLength::raw(amount(number * per_unit)), {}});
    };
    switch (unit) {
    case Unit::Pt: return length(127.0);
    case Unit::Mm: return length(360.0);
    case Unit::Cm: return length(3600.0);
    case Unit::In: return length(9144.0);
    // An em amount stays in its own part of the length, with the absolute part left empty.
    case Unit::Em: return Value(layout::Length{{}, layout::Em(amount(number))});
    case Unit::Rad: return Value(layout::Angle{amount(number)});
    // Angles are kept in radians and the factor is pi / 180, so 180deg becomes about 3.14159.
    case Unit::Deg: return Value(layout::Angle{amount(number * 0.017453292519943295)});
    // Ratios are stored as fractions of one, so 50% becomes 0.5.
    case Unit::Percent: return Value(layout::Ratio{amount(number / 100.0)});
    // Fractions leave the switch for the final return, which gives the function a result on every
    // path.
    case Unit::Fr: break;
    }
    return Value(layout::Fr{amount(number)});
}

ValueResult eval_unary(EvalState& state, ast::Unary unary)
{
    Value operand = TESSARY_TRY(eval_expr(state, unary.expr()));
    diag::StrResult<Value> result;
    switch (unary.op()) {
    case ast::UnOp::Pos: result = foundations::ops_pos(std::move(operand)); break;
    case ast::UnOp::Neg: result = foundations::ops_neg(std::move(operand)); break;
    case ast::UnOp::Not: result = foundations::ops_not(std::move(operand)); break;
    }
    // The operator functions report plain messages without a position. The span of the whole
    // expression, sign or `not` included, is added here.
    return diag::result_at(std::move(result), unary.span());
}

ValueResult eval_binary(EvalState& state, ast::Binary binary)
{
    ast::BinOp op = binary.op();
    BinaryFn fn = binary_fn(op);
    // Assignments branch off before the left side is evaluated, because they need the place it
    // names and not its value.
    if (is_assignment(op))
        return apply_assignment(state, binary, fn);
    Value left = TESSARY_TRY(eval_expr(state, binary.lhs()));
    // `false and f()` and `true or f()` never evaluate the right side.
    if (op == ast::BinOp::And && foundations::ops_equal(left, Value(false)))
        return left;
    if (op == ast::BinOp::Or && foundations::ops_equal(left, Value(true)))
        return left;
    // A left side that is no boolean does not short-circuit: in `1 and f()` the call still runs,
    // and ops_and then decides about both operands.
    Value right = TESSARY_TRY(eval_expr(state, binary.rhs()));
    return diag::result_at(fn(std::move(left), std::move(right)), binary.span());
}

ValueResult eval_array(EvalState& state, ast::Array array)
{
    foundations::Array out;
    for (auto item : array.items()) {
        if (item.form() == ast::ArrayItem::Form::Pos) {
            out.push(TESSARY_TRY(eval_expr(state, item.pos())));
            continue;
        }
        auto inner = item.spread().expr();
        // A spread with no expression behind it counts as none, and spreading none adds no items.
        Value spread = inner ? TESSARY_TRY(eval_expr(state, *inner)) : Value();
        if (spread.is(ValueKind::None))
            continue;
        if (!spread.is(ValueKind::Array))
            return std::unexpected(diag::error_at(item.to_untyped().span(),
                                                  fmt::format("cannot spread {} into array", spread.type().long_name)));
        // With a = (1, 2), `(..a, 3)` starts from the items of a and then pushes 3. In `(0, ..a)`
        // the array already has an item, so each element is copied in behind it.
        if (out.empty()) {
            out = std::move(spread.as_array_mut());  // taken over without copying its items
            continue;
        }
        for (const Value& element : spread.as_array().items())
            out.push(element);
    }
    return Value(std::move(out));
}

ValueResult eval_dict(EvalState& state, ast::Dict dict)
{
    foundations::Dictionary out;
    diag::Diagnostics key_errors;  // every key that is no string, reported together
    for (auto item : dict.items()) {
        switch (item.form()) {
        case ast::DictItem::Form::Named: {
            Value value = TESSARY_TRY(eval_expr(state, item.named().expr()));
            out.insert(foundations::Str(item.named().name().text()), std::move(value));
            break;
        }
        case ast::DictItem::Form::Keyed: {
            ast::Expr key_expr = item.keyed().key();
            Value key_value = TESSARY_TRY(eval_expr(state, key_expr));
            foundations::Str key;
            // A key that does not cast to a string is noted and the loop goes on, so `(1: a, 2:
            // b)` reports both keys at once. An error in a key or value expression still returns
            // immediately.
            if (auto cast = foundations::cast_value<foundations::Str>(std::move(key_value)))
                key = std::move(cast).value();
            else
                diag::diagnostics_append(key_errors, diag::hinted_error_at(key_expr.span(), std::move(cast).error()));
            Value value = TESSARY_TRY(eval_expr(state, item.keyed().expr()));
            out.insert(std::move(key), std::move(value));
            break;
        }
        case ast::DictItem::Form::Spread: {
            auto inner = item.spread().expr();
            Value spread = inner ? TESSARY_TRY(eval_expr(state, *inner)) : Value();
            if (spread.is(ValueKind::None))
                break;
            if (!spread.is(ValueKind::Dictionary))
                return std::unexpected(diag::error_at(
                    item.to_untyped().span(), fmt::format("cannot spread {} into dictionary", spread.type().long_name)));
            const auto& from = spread.as_dict();
            for (std::size_t i = 0; i < from.size(); ++i)
                out.insert(from.key_at(i), from.value_at(i));
            break;
        }
        }
    }
    // Checked only after the last item, so a dictionary with a rejected key is not handed to the
    // caller.
    if (!key_errors.empty())
        return std::unexpected(std::move(key_errors));
    return Value(std::move(out));
}

diag::SourceResult<foundations::Styles> eval_set_rule(EvalState& state, ast::SetRule rule)
{
    // The condition comes first. When it is false, neither the target nor the arguments are
    // evaluated, so errors in them do not show.
    if (auto condition = rule.condition()) {
        Value value = TESSARY_TRY(eval_expr(state, *condition));
        bool holds = TESSARY_TRY(diag::result_at(foundations::cast_value<bool>(std::move(value)), condition->span()));
        if (!holds)
            return foundations::Styles();
    }
    ast::Expr target = rule.target();
    Value target_value = TESSARY_TRY(eval_expr(state, target));
    auto func = TESSARY_TRY(diag::result_at(foundations::func_from_value(std::move(target_value)), target.span()));
    const foundations::ElementTable* element = foundations::func_element(func);
    if (!element)
        return std::unexpected(diag::error_at(target.span(), "only element functions can be used in set rules"));
    auto args = TESSARY_TRY(eval_args(state, rule.args()));
    // eval_args gives a detached span, so the arguments take the rule's span to have a place in
    // the source.
    if (args.span().is_detached())
        args.set_span(rule.span());
    foundations::Styles styles;
    // The element's hook gets the arguments before `finish` runs, so `finish` judges what the hook
    // has left of them.
    if (element->element_set)
        styles = TESSARY_TRY(element->element_set(state.engine, args));
    TESSARY_TRY(args.finish());
    styles.set_spans(rule.span());
    styles.mark_from_set_rule();
    return styles;
}

diag::SourceResult<foundations::ShowRule> eval_show_rule(EvalState& state, ast::ShowRule rule)
{
    std::optional<foundations::Selector> selector;
    if (auto expr = rule.selector()) {
        Value value = TESSARY_TRY(eval_expr(state, *expr));
        auto showable = TESSARY_TRY(
            diag::result_at(foundations::cast_value<model::ShowableSelector>(std::move(value)), expr->span()));
        selector = std::move(showable.selector);
    }
    ast::Expr transform = rule.transform();
    Value action;
    // A set rule as the transformation, as in `show heading: set text(red)`, goes straight to
    // eval_set_rule, because eval_expr would refuse it.
    if (auto set = transform.to<ast::SetRule>()) {
        action = Value(TESSARY_TRY(eval_set_rule(state, *set)));
    } else {
        Value value = TESSARY_TRY(eval_expr(state, transform));
        // A value that already is styles is kept as it is. Everything else has to cast to content
        // or a function, so an action ends up as one of three kinds, the ones apply_show_rule
        // handles.
        if (value.is(ValueKind::Styles)) {
            action = std::move(value);
        } else {
            auto cast = TESSARY_TRY(
                diag::result_at(foundations::cast_content_or_function(std::move(value)), transform.span()));
            if (auto* content = std::get_if<Content>(&cast))
                action = Value(std::move(*content));
            else
                action = Value(std::move(std::get<foundations::Func>(cast)));
        }
    }
    auto entry = show_rule_new(std::move(selector), std::move(action), rule.span());
    warn_show_par_block_spacing(state, entry);
    return entry;
}

ContentResult apply_show_rule(EvalState& state, Content content, const foundations::ShowRule& rule)
{
    const ShowRecipe* recipe = show_recipe_of(rule);
    if (!recipe || recipe->selector)
        return foundations::content_styled_with_map(std::move(content),
                                                    foundations::styles_from_entry(foundations::StyleEntry(rule)));
    // No selector: the rule transforms everything that follows it, now.
    const Value& action = recipe->transform;
    switch (action.kind()) {
    // Fixed content takes the place of everything after the rule, and the content passed in is
    // dropped.
    case ValueKind::Content: return action.as_content();
    case ValueKind::Styles: return foundations::content_styled_with_map(std::move(content), action.as_styles());
    case ValueKind::Function: {
        // The function gets the rest of the sequence as its one positional argument. Its result
        // may be a value of another kind and is turned into content.
        foundations::Arguments args(recipe->span);
        args.push_positional(Value(std::move(content)), recipe->span);
        Value shown = TESSARY_TRY(foundations::func_call(action.as_func(), state.engine, std::move(args)));
        return foundations::value_display_content(std::move(shown));
    }
    // eval_show_rule builds no action of another kind, so getting past the switch means a broken
    // invariant and not a mistake in the document.
    default: break;
    }
    throw utils::InternalFault("a show rule holds no transformation");
}

utils::SharedText missing_method_message(const foundations::TypeTable& type, std::string_view method)
{
    return fmt::format("type {} has no method `{}`", type.long_name, method);
}

} // namespace tessary::eval
