// state.hpp - states: named values that change in layout order.
//
// A state holds a key and an initial value; `state.update` places invisible updates into
// the document, and the value at a place is the initial value folded with every update
// of the same key at or before that place in document order. Like counters, states
// store nothing: the sequence of values is computed from the last round's layout index
// and memoised on the state.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

#include <optional>
#include <tuple>

namespace tessary::introspection {

struct State {
    foundations::Str key;
    foundations::Value init;
};

[[nodiscard]] const foundations::TypeTable& state_type() noexcept;
extern const foundations::FuncTable state_constructor;
[[nodiscard]] foundations::Value state_value(State state);
[[nodiscard]] const State* value_state(const foundations::Value& value) noexcept;
// state("key", init)
[[nodiscard]] std::string state_repr(const State& state);

// What one update does: set a value, or call a function with the previous value.
struct StateUpdate {
    enum class Kind : std::uint8_t { Set, Func };
    Kind kind = Kind::Set;
    foundations::Value value;                // Set
    std::optional<foundations::Func> func;  // Func
};

struct StateUpdateElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Str key;
        StateUpdate update;
        static constexpr auto members =
            std::tuple{foundations::field<&Fields::key, "key">("The key that identifies the state.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
                       foundations::internal<&Fields::update, "update">()};
    };
    static constexpr std::string_view debug_name = "StateUpdateElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] foundations::Content state_update_content(const State& state, StateUpdate update, syntax::Span span);

// The state-update elements of the state's key.
[[nodiscard]] foundations::Selector state_selector(const State& state);

// Entry 0 is the initial value; entry i the value after the i-th update.
using StateSequence = utils::EcoVec<foundations::Value>;

[[nodiscard]] diag::SourceResult<StateSequence> state_sequence(const State& state, foundations::EngineContext& engine,
                                                               const LayoutIndexHandle& index);
// The value after the last update at or before `location` (all of them when the index
// does not know it).
[[nodiscard]] diag::SourceResult<foundations::Value> state_value_at(const State& state,
                                                                    foundations::EngineContext& engine,
                                                                    const LayoutIndexHandle& index,
                                                                    foundations::Location location);

} // namespace tessary::introspection

namespace tessary::foundations {

template <>
struct Cast<introspection::State> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return introspection::value_state(v) != nullptr; }
    [[nodiscard]] static diag::HintedResult<introspection::State> cast(Value v) { return *introspection::value_state(v); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(introspection::state_type()); }
};

template <>
struct FieldTraits<introspection::StateUpdate> {
    [[nodiscard]] static bool equal(const introspection::StateUpdate& a, const introspection::StateUpdate& b);
    static void hash(platform::memo::SipHasher& h, const introspection::StateUpdate& u);
    static void debug(std::string& out, const introspection::StateUpdate& u);
};

} // namespace tessary::foundations
