// state.cpp - the state type, its updates and its sequence over the document.
#include "tessary/introspection/state.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "kept_selectors.hpp"
#include "sequence_memo.hpp"

namespace tessary::introspection {
// The identity of the state type; its low word starts the hash of every state.
inline constexpr platform::memo::Hash128 state_type_id{0x7374617465303031ULL, 0x9e3779b97f4a7c15ULL};
} // namespace tessary::introspection

namespace tessary::foundations {

// Lets a State travel inside a dynamic Value, where state_value puts it. Text, equality and hash
// each take in both key and init, since states that share a key may start from different values.
template <>
struct DynTraits<introspection::State> {
    [[nodiscard]] static const TypeTable& type() noexcept { return introspection::state_type(); }
    static void repr(const introspection::State& s, std::string& out) { out += introspection::state_repr(s); }
    static void debug(const introspection::State& s, std::string& out)
    {
        out += "State { key: " + repr_str(s.key.view()) + ", init: " + value_debug(s.init) + " }";
    }
    [[nodiscard]] static bool equal(const introspection::State& a, const introspection::State& b) noexcept
    {
        // ops_equal decides on the initial values here, while StateKey compares their hashes,
        // because the cache must keep 1 and 1.0 apart.
        return a.key == b.key && ops_equal(a.init, b.init);
    }
    static void hash(const introspection::State& s, platform::memo::SipHasher& h)
    {
        // Starting with the type's word sets a state apart from another dynamic value whose
        // content would write the same bytes.
        h.write_u64(introspection::state_type_id.low);
        h.write_str(s.key.view());
        value_hash(h, s.init);
    }
};

bool FieldTraits<introspection::StateUpdate>::equal(const introspection::StateUpdate& a,
                                                    const introspection::StateUpdate& b)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == introspection::StateUpdate::Kind::Set)
        return ops_equal(a.value, b.value);
    return *a.func == *b.func;
}

void FieldTraits<introspection::StateUpdate>::hash(platform::memo::SipHasher& h, const introspection::StateUpdate& u)
{
    // The kind byte comes first so that setting a state to a function value and updating with that
    // same function hash differently.
    h.write_u8(static_cast<std::uint8_t>(u.kind));
    // Only the member that equal reads is hashed, so equal updates cannot differ through a
    // leftover in the other member.
    value_hash(h, u.kind == introspection::StateUpdate::Kind::Set ? u.value : Value(*u.func));
}

void FieldTraits<introspection::StateUpdate>::debug(std::string& out, const introspection::StateUpdate& u)
{
    if (u.kind == introspection::StateUpdate::Kind::Set)
        out += "Set(" + value_debug(u.value) + ")";
    else
        out += "Func(" + value_debug(Value(*u.func)) + ")";
}

} // namespace tessary::foundations

namespace tessary::introspection {

namespace fnd = tessary::foundations;
using platform::memo::Hash128;

fnd::Value state_value(State state) { return fnd::Value(fnd::DynValue::of(std::move(state))); }

// The counterpart of state_value. A value that is not Dyn gives null before as_dyn is reached, so
// callers must test the pointer.
const State* value_state(const fnd::Value& value) noexcept
{
    return value.is(fnd::ValueKind::Dyn) ? value.as_dyn().get<State>() : nullptr;
}

std::string state_repr(const State& state)
{
    return "state(" + fnd::value_repr(fnd::Value(state.key)) + ", " + fnd::value_repr(state.init) + ")";
}

// --- the state-update element ---

constexpr fnd::FieldTableOf<StateUpdateElem::Fields> StateUpdateElem::fields = fnd::field_table<StateUpdateElem>();

namespace {

const void* update_capabilities(fnd::CapabilityId id)
{
    static const fnd::MarkerOps locatable;
    return id == fnd::Locatable::id ? &locatable : nullptr;
}


constexpr fnd::ElementTable make_update_table()
{
    fnd::ElementTable t = fnd::declared_element_table<StateUpdateElem, fnd::Constructor::Own>(
        "state-update", "State Update", "Executes a display of a state.");
    t.element_construct = &construct_forbidden;
    t.element_capability = &update_capabilities;
    return t;
}

} // namespace

const fnd::ElementTable StateUpdateElem::table = make_update_table();

fnd::Content state_update_content(const State& state, StateUpdate update, syntax::Span span)
{
    fnd::Content c = fnd::content_new<StateUpdateElem>({.key = state.key, .update = std::move(update)});
    c.set_span(span);
    return c;
}

namespace {

fnd::Selector updates_of(const fnd::Str& key)
{
    fnd::FieldFilters filters;
    // Field 0 must stay the key field of StateUpdateElem. Init is not part of the filter, so a
    // state x starting at 0 and a state x starting at 10 find the same updates.
    filters.push_back({0, fnd::Value(key)});
    return fnd::Selector::elem(StateUpdateElem::table, std::move(filters));
}

// The state's selector, kept per thread: every get() asks the index with it.
KeyedSelector kept_state_selector(const State& state)
{
    thread_local KeptSelectors<fnd::Str> kept;
    // Keeping the selector by state.key alone is enough because updates_of reads nothing else of
    // the state.
    return kept.get(state.key, updates_of);
}

} // namespace

fnd::Selector state_selector(const State& state) { return updates_of(state.key); }

// --- the sequence ---

namespace {

// The cache key of a sequence. Init belongs to it as well as the key: with one Set(5) update, a
// start of 0 gives 0, 5 and a start of 1 gives 1, 5, so the two must not share a result.
struct StateKey {
    using Value = State;
    static Hash128 hash(const State& s)
    {
        platform::memo::SipHasher h;
        h.write_str(s.key.view());
        fnd::value_hash(h, s.init);
        return h.finish128();
    }
    // Equal hashes of equal-looking initial values (1 and 1.0) still differ in kind.
    static bool equal(const State& a, const State& b) { return a.key == b.key && fnd::value_hash128(a.init) == fnd::value_hash128(b.init); }
};

// Replays the updates in the order the index returns them and keeps each intermediate value. With
// init 0, then Set(5), then a function adding 1, the result is 0, 5, 6: entry i is the value after
// i updates.
diag::SourceResult<StateSequence> state_compute(const State& state, fnd::EngineContext& engine, const LayoutIndexHandle& index)
{
    // Update functions run where neither a location nor styles are known.
    fnd::EngineContext plain = engine;
    // Only the copy loses its context; it still carries the sink and world of the memoised run, so
    // what an update function warns about or reads is tracked.
    plain.context = nullptr;
    plain.context_tracker = nullptr;
    fnd::Value current = state.init;
    // Init is entry 0, so a state without updates still has a value and the sequence is never
    // empty.
    std::vector<fnd::Value> values{current};
    // state_value_at uses a count of earlier matches as its index, so both must use the same
    // selector and the order here must agree with that count.
    for (const fnd::Content& element : index.query(kept_state_selector(state))) {
        if (!element.is(StateUpdateElem::table))
            throw utils::InternalFault("a state's update selector found another element");
        const StateUpdate& update = fnd::content_fields<StateUpdateElem>(element).update;
        if (update.kind == StateUpdate::Kind::Set) {
            current = update.value;
        } else {
            // The sequence makes this call, not a line of script, so the function's own span
            // stands for the call and its argument.
            fnd::Arguments args(update.func->span());
            args.push_positional(current, update.func->span());
            // An error ends the whole sequence, so reading this state fails even at a place before
            // the failing update.
            current = TESSARY_TRY(fnd::func_call(*update.func, plain, std::move(args)));
        }
        // An entry is added even when the value did not change; skipping it would shift every
        // later index.
        values.push_back(current);
    }
    return StateSequence(std::move(values));
}

} // namespace

diag::SourceResult<StateSequence> state_sequence(const State& state, fnd::EngineContext& engine,
                                                 const LayoutIndexHandle& index)
{
    // The lambda must use inner and asked rather than the outer engine and index; what is read
    // through the outer ones would escape the cache's tracking, and a stale result could be
    // reused.
    return memoised_sequence<StateKey, diag::SourceResult<StateSequence>>(
        state, engine, index,
        [&](fnd::EngineContext& inner, const LayoutIndexHandle& asked) { return state_compute(state, inner, asked); });
}

// Finds the value in force at location by counting the updates before it. For the sequence 0, 5,
// 6, a location with one update before it gets entry 1, which is 5.
diag::SourceResult<fnd::Value> state_value_at(const State& state, fnd::EngineContext& engine,
                                              const LayoutIndexHandle& index, fnd::Location location)
{
    StateSequence sequence = TESSARY_TRY(state_sequence(state, engine, index));
    // The location is asked about outside the memoised computation, so one stored sequence can
    // serve many locations.
    const std::uint64_t n = index.query_count_before(kept_state_selector(state), location);
    // The sequence has one entry more than there are updates, so n may equal the number of updates
    // but not pass it.
    if (n >= sequence.size())
        throw utils::InternalFault("a state's count runs past its sequence");
    return sequence[n];
}

// --- the type and its methods ---

namespace {

diag::SourceResult<fnd::Value> state_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Str key = TESSARY_TRY(args.expect<fnd::Str>("key"));
    std::optional<fnd::Value> init = TESSARY_TRY(args.eat<fnd::Value>());
    return state_value(State{std::move(key), init.value_or(fnd::Value())});
}

diag::SourceResult<fnd::Value> state_get_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    const auto timing = utils::timing_scope_if_enabled("state.get", span.raw());
    State self = TESSARY_TRY(args.expect<State>("self"));
    // Surplus arguments are reported before the context is looked at, so a wrong call gets the
    // same error with or without a context.
    TESSARY_TRY(args.finish());
    fnd::Location here = TESSARY_TRY(here_at(engine, span));
    return state_value_at(self, engine, introspector_of(engine), here);
}

diag::SourceResult<fnd::Value> state_at_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    const auto timing = utils::timing_scope_if_enabled("state.at", span.raw());
    State self = TESSARY_TRY(args.expect<State>("self"));
    fnd::LocatableSelector selector = TESSARY_TRY(args.expect<fnd::LocatableSelector>("selector"));
    TESSARY_TRY(args.finish());
    const LayoutIndexHandle index = introspector_of(engine);
    fnd::Location at = TESSARY_TRY(locate_at(engine, index, selector.selector, span));
    return state_value_at(self, engine, index, at);
}

diag::SourceResult<fnd::Value> state_final_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    State self = TESSARY_TRY(args.expect<State>("self"));
    TESSARY_TRY(args.finish());
    // Only a failure matters here: the location is not needed, but without a suitable context the
    // call must stop.
    TESSARY_TRY(diag::result_at(fnd::context_introspect(fnd::context_of(engine)), span));
    StateSequence sequence = TESSARY_TRY(state_sequence(self, engine, introspector_of(engine)));
    // back is valid because state_compute puts init in first; with no updates the final value is
    // init.
    return sequence.back();
}

// Changes nothing when called. It returns an element, and the update counts once state_compute
// finds that element through the index, so content that is never placed has no effect.
diag::SourceResult<fnd::Value> state_update_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    State self = TESSARY_TRY(args.expect<State>("self"));
    auto [given, given_span] = TESSARY_TRY(args.expect_spanned<fnd::Value>("update"));
    TESSARY_TRY(args.finish());
    StateUpdate update;
    // A function is taken as a step to run, not as a value to store: an update with 5 sets 5,
    // while a function adding 1 then turns 5 into 6.
    if (fnd::is_func_like(given)) {
        update.kind = StateUpdate::Kind::Func;
        update.func = TESSARY_TRY(diag::result_at(fnd::func_from_value(std::move(given)), given_span));
    } else {
        // Kind is left at its default here, so StateUpdate must keep Set as that default.
        update.value = std::move(given);
    }
    return fnd::Value(state_update_content(self, std::move(update), span));
}

// The parameter tables are constexpr and hold pointers to these functions, so a CastSpec is built
// when it is asked for.
fnd::CastSpec state_spec() { return fnd::CastSpec::of_type(state_type()); }
fnd::CastSpec state_any_spec() { return fnd::CastSpec::any_value(); }
fnd::CastSpec str_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Str); }
fnd::CastSpec state_content_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
fnd::Value none_value() { return fnd::Value(); }

// The default of init, none_value, repeats the fallback in state_construct; change both together.
constexpr fnd::ParamSpec state_construct_params[] = {
    {"key",
     "The key that identifies this state. Updates are identified by it: states constructed with the same key "
     "share their updates.",
     &str_spec, nullptr, true, false, false, true, false},
    {"init",
     "The initial value of the state. States with the same key but different initial values each start from "
     "their own initial value and share the updates.",
     &state_any_spec, &none_value, true, false, false, false, false}};

constexpr fnd::ParamSpec state_self_only[] = {{"self", "", &state_spec, nullptr, true, false, false, true, false}};

constexpr fnd::ParamSpec state_at_params[] = {
    {"self", "", &state_spec, nullptr, true, false, false, true, false},
    {"selector", "The place at which the state's value should be retrieved.",
     &fnd::describe_of<fnd::LocatableSelector>, nullptr, true, false, false, true, false}};

constexpr fnd::ParamSpec state_update_params[] = {
    {"self", "", &state_spec, nullptr, true, false, false, true, false},
    {"update",
     "A value to update to or a function to update with.\n\n- If given a non-function value, sets the state to "
     "that value.\n- If given a function, that function receives the state's previous value and has to return the "
     "state's new value.\n\nPrefer the function form: it lets the final value be resolved in fewer layout "
     "iterations.",
     &state_any_spec, nullptr, true, false, false, true, false}};

const fnd::FuncTable state_get_fn{"get", "Get",
                            "Retrieves the value of the state at the current location.\n\nThis is equivalent to "
                            "`{state.at(here())}`.",
                            {}, state_self_only, &state_any_spec, &state_get_impl, nullptr, true};
const fnd::FuncTable state_at_fn{"at", "At",
                           "Retrieves the value of the state at the given selector's unique match.\n\nThe selector "
                           "must match exactly one element in the document. The most useful kinds of selectors "
                           "for this are labels and locations.",
                           {}, state_at_params, &state_any_spec, &state_at_impl, nullptr, true};
const fnd::FuncTable state_final_fn{"final", "Final", "Retrieves the value of the state at the end of the document.", {},
                              state_self_only, &state_any_spec, &state_final_impl, nullptr, true};
const fnd::FuncTable state_update_fn{"update", "Update",
                               "Updates the value of the state.\n\nThe result is invisible content that takes "
                               "effect where it is inserted into the document. Unlike `get`, `at` and `final`, "
                               "`update` needs no context.",
                               {}, state_update_params, &state_content_spec, &state_update_impl};

const fnd::Scope& state_scope()
{
    static const fnd::Scope scope = [] {
        fnd::Scope s = fnd::Scope::flagged();
        s.define_func(state_get_fn);
        s.define_func(state_at_fn);
        s.define_func(state_final_fn);
        s.define_func(state_update_fn);
        return s;
    }();
    return scope;
}

} // namespace

const fnd::FuncTable state_constructor{"state", "Construct", "Create a new state identified by a key.", {},
                                       state_construct_params, &state_spec, &state_construct};

const fnd::TypeTable& state_type() noexcept
{
    // A function-local static gives DynTraits, the cast spec and other callers one table,
    // whichever of them asks first during start-up.
    static const fnd::TypeTable table{
        "state", "state", "State",
        "Manages stateful parts of your document.\n\nA state has a key and a value that changes over the course of "
        "the document in layout order; updates are placed into the document as content.",
        &state_constructor, &state_scope};
    return table;
}

} // namespace tessary::introspection
