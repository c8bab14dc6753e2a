// func.hpp - Func: the function value, and FuncTable: the record of a native function.
//
// A native function is a static FuncTable: its name, documentation, parameters (each with
// the CastSpec of what it accepts) and the wrapper that reads its arguments and runs the
// body. Copying a native function copies a pointer; a closure, a plugin's function and a
// function with arguments applied in advance hold one counted record.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/utils/rc.hpp"
#include "tessary/utils/shared_record.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessary::foundations {

class Arguments;
class CastSpec;
class PluginFunc;
class Scope;
class Value;
struct ClosureRecord;
struct ElementTable;
struct EngineContext;

struct ParamSpec {
    std::string_view name;
    std::string_view docs;
    CastSpec (*input)() = nullptr;      // what the parameter accepts, built on request
    Value (*default_value)() = nullptr; // none for parameters without a default
    bool positional = false;
    bool named = false;
    bool variadic = false;
    bool required = false;
    bool settable = false;
};

struct FuncTable {
    std::string_view name;
    std::string_view title;
    std::string_view docs;
    std::span<const std::string_view> keywords;
    std::span<const ParamSpec> params;
    CastSpec (*returns)() = nullptr;
    // Reads the parameters from the arguments (leftovers are checked by func_call).
    diag::SourceResult<Value> (*call)(EngineContext& engine, Arguments& args) = nullptr;
    const Scope& (*scope)() = nullptr;  // none for functions without a scope
    bool contextual = false;
};

class Func {
public:
    // The kinds, in the order of their numbers.
    enum class Kind : std::uint8_t { Native, Element, Closure, Plugin, Applied };
    struct AppliedRecord;

    // --- construction ---
    explicit Func(const FuncTable& native, syntax::Span span = syntax::Span::detached()) noexcept;
    // The element function of an element: calling it constructs the element.
    explicit Func(const ElementTable& element, syntax::Span span = syntax::Span::detached()) noexcept;
    // `inner` with `args` applied before the arguments of every call; keeps inner's span.
    [[nodiscard]] static Func applied(Func inner, Arguments args);
    // A user-defined function; its calls go to the evaluator's call_closure routine.
    [[nodiscard]] static Func closure(utils::Rc<ClosureRecord> record, syntax::Span span);
    // A function exported by a plugin; its calls go to the record.
    [[nodiscard]] static Func plugin(utils::SharedRef<PluginFunc> record, syntax::Span span = syntax::Span::detached());

    Func(const Func&);
    Func(Func&&) noexcept;
    Func& operator=(const Func&);
    Func& operator=(Func&&) noexcept;
    ~Func();

    // --- simple operations ---
    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] syntax::Span span() const noexcept { return m_span; }
    [[nodiscard]] Func spanned(syntax::Span span) const;
    [[nodiscard]] const FuncTable* native() const noexcept { return m_kind == Kind::Native ? m_native : nullptr; }
    [[nodiscard]] const ElementTable* element() const noexcept
    {
        return m_kind == Kind::Element ? m_element : nullptr;
    }
    [[nodiscard]] const AppliedRecord* applied_record() const noexcept;
    [[nodiscard]] const ClosureRecord* closure_record() const noexcept;
    [[nodiscard]] const PluginFunc* plugin_record() const noexcept;
    // The function under all layers of applied arguments (itself when it has none).
    [[nodiscard]] const Func& unapplied() const noexcept;
    // The function's name: a native function's or element's own, a plugin export's, a
    // closure's when it was defined under a name; none otherwise.
    [[nodiscard]] std::optional<std::string_view> name() const noexcept;
    // The scope of the function, after unwrapping applied layers; none for closures.
    [[nodiscard]] const Scope* scope() const;
    [[nodiscard]] std::uint32_t use_count() const noexcept;

    // Same kind and same payload: the same native table or element, closures of equal
    // records, the same export of equal plugins; for applied functions equal stored
    // arguments around equal functions.
    friend bool operator==(const Func& a, const Func& b);

private:
    // A function of `kind` whose payload the caller places.
    Func(Kind kind, syntax::Span span) noexcept : m_kind(kind), m_native(nullptr), m_span(span) {}
    // The native table under any applied layers (none for other kinds).
    [[nodiscard]] const FuncTable* native_or_any() const noexcept;
    // Gives up a counted record (an applied one layer by layer); other payloads own nothing.
    void release_payload() noexcept;
    // Copies or moves the payload of `other`, whose kind this function already has.
    void take_payload(const Func& other) noexcept;
    void take_payload(Func&& other) noexcept;

    Kind m_kind;
    union {
        const FuncTable* m_native;
        const ElementTable* m_element;
        utils::Rc<AppliedRecord> m_applied;
        utils::Rc<ClosureRecord> m_closure;
        utils::SharedRef<PluginFunc> m_plugin;
    };
    syntax::Span m_span;
};

// Calls a function with its arguments in the engine's call context (engine.context,
// handed on unchanged); a native function's or an element's leftovers are rejected
// after its body ran ("unexpected argument"). Applied layers are unwrapped in a loop:
// the stored lists, innermost first, come before the call's own arguments.
[[nodiscard]] diag::SourceResult<Value> func_call(const Func& func, EngineContext& engine, Arguments args);

// Writes the function's kind and payload: a native function's name, title and
// documentation, an element's identity, a closure's or a plugin export's hash, each
// applied layer's stored arguments and then its inner function. The span takes no part,
// as in equality.
void func_hash(platform::memo::SipHasher& hasher, const Func& func);

} // namespace tessary::foundations
