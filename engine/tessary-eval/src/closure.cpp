// closure.cpp - user-defined functions: made from closure expressions, called memoised.
//
// A closure sees exactly what it captured when it was made, its own name and its
// parameters; never its caller's scope. Each call is memoised process-wide, keyed on
// the function and the arguments; the files it read, the chain it ran under, the
// context it asked for, the inspected span and the questions it asked of the layout
// index are tracked, and what it gave the sink
// is given to the caller's sink again whenever the stored result is reused.
//
// The value hash stops at a fixed nesting depth, so a hit also compares the stored
// arguments with the given ones strictly (kinds included: 1 and 1.0 are equal values
// but not the same argument) and two calls differing only deep inside never share a
// result.
#include "eval_internal.hpp"

#include "call_inputs.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/cache.hpp"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace tessary::eval {

using namespace foundations;

namespace {

// --- the memo key ---

struct CallKey {
    Func func;
    Arguments args;
};

// Same kind and same payload all the way down, with arrays and dictionaries in their
// order; walks with a list of its own, so any nesting fits.
bool values_identical(const Value& a, const Value& b)
{
    std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (x->kind() != y->kind())
            return false;
        switch (x->kind()) {
        case ValueKind::Array: {
            auto xs = x->as_array().items();
            auto ys = y->as_array().items();
            if (xs.size() != ys.size())
                return false;
            for (std::size_t i = 0; i < xs.size(); ++i)
                pending.emplace_back(&xs[i], &ys[i]);
            break;
        }
        case ValueKind::Dictionary: {
            const Dictionary& dx = x->as_dict();
            const Dictionary& dy = y->as_dict();
            if (dx.size() != dy.size())
                return false;
            for (std::size_t i = 0; i < dx.size(); ++i) {
                if (dx.key_at(i) != dy.key_at(i))
                    return false;
                pending.emplace_back(&dx.value_at(i), &dy.value_at(i));
            }
            break;
        }
        case ValueKind::Arguments: {
            const auto& xs = x->as_args().items();
            const auto& ys = y->as_args().items();
            if (xs.size() != ys.size() || x->as_args().span() != y->as_args().span())
                return false;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                if (xs[i].name != ys[i].name || xs[i].span != ys[i].span || xs[i].value_span != ys[i].value_span)
                    return false;
                pending.emplace_back(&xs[i].value, &ys[i].value);
            }
            break;
        }
        default:
            if (!ops_equal(*x, *y))
                return false;
            break;
        }
    }
    return true;
}

struct CallKeyPolicy {
    using Value = CallKey;

    [[nodiscard]] static platform::memo::Hash128 hash(const CallKey& key)
    {
        platform::memo::SipHasher h;
        func_hash(h, key.func);
        h.write_u64(key.func.span().raw());
        platform::memo::Hash128 record = key.func.closure_record()->hash();
        h.write_u64(record.low);
        h.write_u64(record.high);
        h.write_u64(key.args.span().raw());
        h.write_u64(key.args.items().size());
        for (const Arg& arg : key.args.items()) {
            h.write_u8(arg.name ? 1 : 0);
            if (arg.name)
                h.write_str(arg.name->view());
            value_hash(h, arg.value);
            h.write_u64(arg.value_span.raw());
            h.write_u64(arg.span.raw());
        }
        return h.finish128();
    }

    [[nodiscard]] static bool equal(const CallKey& stored, const CallKey& given)
    {
        if (!(stored.func == given.func) || stored.func.span() != given.func.span())
            return false;
        foundations::Value a(stored.args);
        foundations::Value b(given.args);
        return values_identical(a, b);
    }
};

using CallCache = platform::memo::Cache<CallKeyPolicy, ValueResult, SinkTracking, RouteTracking, ContextTracking,
                                        WorldTracking, TracedSpanTracking, introspection::LayoutIndexTracking>;

CallCache& call_cache()
{
    static auto& cache = *new CallCache();
    return cache;
}

// --- the body ---

// Binds the parameters from the arguments, which end up empty.
diag::SourceResult<void> bind_params(EvalState& state, const ClosureRecord& record, ast::Params params, Arguments& args)
{
    std::size_t given = static_cast<std::size_t>(
        std::ranges::count_if(args.items(), [](const Arg& arg) { return !arg.name; }));
    std::optional<std::size_t> sink_size;
    if (given >= record.positional_count)
        sink_size = given - record.positional_count;

    std::size_t next_default = 0;
    bool has_sink = false;
    std::optional<ast::Ident> sink_name;
    std::vector<Arg> sink_positional;
    for (ast::Param param : params.children()) {
        switch (param.form()) {
        case ast::Param::Form::Pos: {
            ast::Pattern pattern = param.pos();
            if (auto ident = pattern.normal().to<ast::Ident>();
                pattern.form() == ast::Pattern::Form::Normal && ident) {
                Value value = TESSARY_TRY(args.expect<Value>(ident->text()));
                bind_variable(state, *ident, binding_new(std::move(value), ident->span()));
                break;
            }
            Value value = TESSARY_TRY(args.expect<Value>("pattern parameter"));
            if (pattern.form() == ast::Pattern::Form::Placeholder)
                break;
            TESSARY_TRY(eval_destructure(state, pattern, std::move(value)));
            break;
        }
        case ast::Param::Form::Named: {
            ast::Named named = param.named();
            if (next_default >= record.defaults.size())
                throw utils::InternalFault("a named parameter without its default");
            const Value& fallback = record.defaults[next_default++];
            ast::Ident name = named.name();
            auto given_value = TESSARY_TRY(args.named<Value>(name.text()));
            bind_variable(state, name, binding_new(given_value ? std::move(*given_value) : fallback, name.span()));
            break;
        }
        case ast::Param::Form::Spread: {
            has_sink = true;
            sink_name = param.spread().sink_ident();
            if (sink_size)
                sink_positional = TESSARY_TRY(args_take_positional(args, *sink_size));
            break;
        }
        }
    }
    if (has_sink) {
        // The named arguments no parameter took, then the sink's positional ones.
        Arguments rest = args.take();
        std::vector<Arg> items = std::move(rest.items_mut()).into_vector();
        std::move(sink_positional.begin(), sink_positional.end(), std::back_inserter(items));
        if (sink_name)
            bind_variable(state, *sink_name,
                          binding_new(Value(Arguments(args.span(), utils::EcoVec<Arg>(std::move(items)))),
                                      sink_name->span()));
    }
    return args.finish();
}

ValueResult eval_closure_body(const Func& func, const ClosureRecord& record, EngineContext& engine, Arguments args)
{
    std::optional<ast::Ident> name;
    std::optional<ast::Params> params;
    ast::Expr body = ast::Expr::default_expr();
    if (record.kind == ClosureRecord::Kind::Closure) {
        auto closure = ast::Closure::from_untyped(record.node);
        if (!closure)
            throw utils::InternalFault("a closure record without a closure node");
        name = closure->name();
        params = closure->params();
        body = closure->body();
    } else {
        auto expr = ast::expr_from_node(record.node);
        if (!expr)
            throw utils::InternalFault("a context record without an expression");
        body = *expr;
    }

    // Nothing but what was captured is visible, read where the record keeps it; the call
    // counts one level more.
    ScopeStack scopes(nullptr);
    scopes.set_captured(&record.captured);
    diag::RecursionTrack level(&engine.route);
    // Every member is handed on; only the route gains the call's level.
    EngineContext nested{engine.sink,    level,         engine.world,      engine.routines,
                         engine.context, engine.context_tracker, engine.traced, engine.introspector,
                         engine.library, engine.world_constraint};
    EvalState state = eval_state_new(nested, std::move(scopes), body.span());
    state.record = &record;

    if (name)
        bind_variable(state, *name, binding_new(Value(func), name->span()));
    if (params)
        TESSARY_TRY(bind_params(state, record, *params, args));
    else
        TESSARY_TRY(args.finish());

    Value value = TESSARY_TRY(eval_expr(state, body));
    if (!state.flow)
        return value;
    FlowSignal flow = std::move(*state.flow);
    if (flow.kind == FlowSignal::Kind::Return)
        return flow.value ? std::move(*flow.value) : std::move(value);
    return std::unexpected(diag::diagnostics_of_one(loop_control_error(flow)));
}

// The captures of a closure or context expression, and what its record shares with the
// records the same expression made before in the body that runs.
struct MadeCaptures {
    Scope captured;
    std::shared_ptr<const NestedClosureSyntax> syntax;
};

MadeCaptures make_captures(EvalState& state, ClosureRecord::Kind record_kind, const syntax::SyntaxNode& node,
                           CaptureKind kind)
{
    std::optional<Scope> walked;
    auto walk = [&](bool keep_reads) {
        CaptureWalk capture(state.scopes, kind);
        if (keep_reads)
            capture.keep_reads();
        capture.visit(node);
        std::vector<CaptureRead> reads = capture.take_reads();
        walked = std::move(capture).finish();
        return reads;
    };
    std::shared_ptr<const NestedClosureSyntax> syntax;
    if (state.record != nullptr)
        syntax = state.record->nested_syntax(record_kind, node, [&] { return walk(true); });
    if (!walked) {
        if (syntax)
            return {capture_reads(state.scopes, syntax->reads, kind), std::move(syntax)};
        (void)walk(false);
    }
    return {std::move(*walked), std::move(syntax)};
}

// The context of a caller that knows none: every requirement fails.
const ContextInfo& unknown_context()
{
    static const ContextInfo unknown;
    return unknown;
}

} // namespace

ValueResult eval_closure(EvalState& state, ast::Closure closure)
{
    std::vector<Value> defaults;
    std::size_t positional = 0;
    for (ast::Param param : closure.params().children()) {
        if (param.form() == ast::Param::Form::Named)
            defaults.push_back(TESSARY_TRY(eval_expr(state, param.named().expr())));
        else if (param.form() == ast::Param::Form::Pos)
            ++positional;
    }
    MadeCaptures made =
        make_captures(state, ClosureRecord::Kind::Closure, closure.to_untyped(), CaptureKind::Function);
    auto record = utils::Rc<ClosureRecord>::make(ClosureRecord::Kind::Closure, closure.to_untyped(),
                                                 std::move(defaults), std::move(made.captured), positional,
                                                 std::move(made.syntax));
    return Value(Func::closure(std::move(record), closure.params().span()));
}

ValueResult eval_contextual(EvalState& state, ast::Contextual contextual)
{
    ast::Expr body = contextual.body();
    MadeCaptures made = make_captures(state, ClosureRecord::Kind::Context, body.to_untyped(), CaptureKind::Context);
    auto record = utils::Rc<ClosureRecord>::make(ClosureRecord::Kind::Context, body.to_untyped(), std::vector<Value>{},
                                                 std::move(made.captured), std::size_t{0}, std::move(made.syntax));
    Func func = Func::closure(std::move(record), body.span());
    return Value(content_context(std::move(func)));
}

ValueResult call_closure(const Func& func, const ClosureRecord& closure, EngineContext& engine, Arguments args)
{
    // Without a world nothing a call could read can be tracked: it runs as it is.
    if (engine.world == nullptr)
        return eval_closure_body(func, closure, engine, std::move(args));
    const ContextInfo& context = engine.context != nullptr ? *engine.context : unknown_context();
    // What a stored call asked of its context reaches a memoised caller, hit or miss.
    platform::memo::Constraint<ContextTracking> asked;

    CallKey key{func, std::move(args)};
    const introspection::LayoutIndexHandle index = introspection::introspector_of(engine);
    ValueResult result = call_cache().call(
        key, engine.sink.tracked(), platform::memo::Tracked<RouteTracking>(engine.route),
        platform::memo::Tracked<ContextTracking>(context, &asked),
        platform::memo::Tracked<WorldTracking>(*engine.world, engine.world_constraint), engine.traced.tracked(),
        index.tracked(),
        [&](platform::memo::Tracked<SinkTracking> sink, platform::memo::Tracked<RouteTracking> route,
            platform::memo::Tracked<ContextTracking> ctx, platform::memo::Tracked<WorldTracking> world,
            platform::memo::Tracked<TracedSpanTracking> traced,
            platform::memo::Tracked<introspection::LayoutIndexTracking> asked_index) -> ValueResult {
            route.record({}, RouteTracking::replay(route.input(), {}));
            ContextTracker tracker;
            const introspection::LayoutIndexHandle inner_index(asked_index);
            EngineContext inner{SinkHandle(sink),        route.input(), &world.input(),  engine.routines,
                                engine.context,          &tracker,      TracedSpanHandle(traced),
                                &inner_index,            engine.library, world.constraint()};
            ValueResult value = eval_closure_body(func, closure, inner, key.args);
            for (const ContextCall& call : tracker.calls())
                ctx.record(call.op, call.answer);
            return value;
        });
    if (engine.context_tracker != nullptr)
        for (const auto& record : asked.take())
            engine.context_tracker->record(record.call, record.answer);
    return result;
}

std::size_t closure_call_cache_size() { return call_cache().size(); }

} // namespace tessary::eval
