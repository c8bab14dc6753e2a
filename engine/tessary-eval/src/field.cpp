// field.cpp - field access on values.
#include "field.hpp"

#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/version.hpp"

namespace tessary::eval {

using namespace foundations;

namespace {

// Where the warning forms report a deprecated definition; none for the silent forms.
struct Warn {
    // Also selects the module lookup in `value_field_in`, so a null engine has to mean silent
    // everywhere this struct is passed.
    EngineContext* engine = nullptr;
    syntax::Span span = syntax::Span::detached();

    void deprecated(const Binding& binding) const
    {
        // Both checks come before the dereferences below: a silent lookup has no sink, and a
        // binding that is not deprecated has no message to read.
        if (engine == nullptr || !binding.deprecation)
            return;
        foundations::deprecation_warning(engine->sink, span, binding.deprecation->message, binding.deprecation->until);
    }
};

// `type.scope` is a function that yields the scope, and it may be null. Such a type reads as
// having an empty scope, so a lookup on it ends in the ordinary missing-field error.
const Scope& type_scope(const TypeTable& type) { return type.scope != nullptr ? type.scope() : empty_scope(); }

// On success the pointer is the one the scope's lookup gave, not a copy of the binding. The
// warning is raised only once the name is found, so a failed lookup reports nothing but its error.
diag::StrResult<const Binding*> type_field_in(const TypeTable& type, std::string_view field, const Warn& warn)
{
    const Binding* binding = type_scope(type).get(field);
    if (binding == nullptr)
        return std::unexpected(utils::SharedText("type " + std::string(type.long_name) + " does not contain field `" +
                                                 std::string(field) + "`"));
    warn.deprecated(*binding);
    return binding;
}

diag::StrResult<const Binding*> func_field_in(const Func& func, std::string_view field, const Warn& warn)
{
    // Native functions and elements always have a definition scope, if an empty one.
    Func::Kind kind = func.unapplied().kind();
    // The kind is taken from the unapplied function, so a closure with applied arguments is
    // refused as well. This must precede the scope lookup, where a null scope counts as empty and
    // would give the missing-field message instead.
    if (kind == Func::Kind::Closure || kind == Func::Kind::Plugin)
        return std::unexpected(utils::SharedText("cannot access fields on user-defined functions"));
    const Scope* scope = func.scope();
    if (scope == nullptr)
        scope = &empty_scope();
    const Binding* binding = scope->get(field);
    if (binding == nullptr) {
        // Every function with a definition scope is native or an element, so it has a name.
        std::string_view name = func.unapplied().name().value_or("");
        return std::unexpected(utils::SharedText("function `" + std::string(name) + "` does not contain field `" +
                                                 std::string(field) + "`"));
    }
    warn.deprecated(*binding);
    return binding;
}

// Picks the lookup by the value's kind and passes its error text on unchanged, without a span.
// `warn` decides only whether deprecations are reported, not which value is found.
diag::StrResult<Value> value_field_in(const Value& value, std::string_view field, const Warn& warn)
{
    switch (value.kind()) {
    case ValueKind::Symbol: {
        // The modifier is applied to a copy of the record, never to the value read.
        auto applied = value.as_symbol().apply(field);
        if (!applied)
            return std::unexpected(applied.error());
        // A symbol's deprecation arrives as a bare message instead of a `Binding`, so
        // `Warn::deprecated` cannot take it and the engine check is repeated here. There is no
        // `until` to pass on.
        if (applied->deprecation && warn.engine != nullptr)
            foundations::deprecation_warning(warn.engine->sink, warn.span, *applied->deprecation, std::nullopt);
        return Value(std::move(applied->symbol));
    }
    case ValueKind::Version: {
        auto component = version_component(value.as_version(), field);
        if (!component)
            return std::unexpected(component.error());
        return Value(*component);
    }
    case ValueKind::Content: return content_field(value.as_content(), field);
    case ValueKind::Dictionary: {
        auto entry = dict_at(value.as_dict(), field);
        if (!entry)
            return std::unexpected(entry.error());
        // The first star unwraps the result and the second follows it to the entry; the caller
        // receives a `Value` of its own.
        return **entry;
    }
    case ValueKind::Function: {
        auto binding = func_field_in(value.as_func(), field, warn);
        if (!binding)
            return std::unexpected(binding.error());
        // Any deprecation was already reported inside `func_field_in`, so only the bound value is
        // handed on.
        return (*binding)->value;
    }
    case ValueKind::Type: {
        auto binding = type_field_in(*value.as_type().table, field, warn);
        if (!binding)
            return std::unexpected(binding.error());
        return (*binding)->value;
    }
    case ValueKind::Module: {
        // Module lookups take the engine and span themselves, so the choice between warning and
        // silence is made by calling a different function.
        if (warn.engine != nullptr)
            return module_field(value.as_module(), field, *warn.engine, warn.span);
        return module_field_silent(value.as_module(), field);
    }
    default: return other_value_field(value, field);
    }
}

// For kinds that do have fields, just not this one; kinds without any get the "cannot access
// fields" message at the end of `other_value_field`.
diag::StrResult<Value> no_such_field(const Value& value, std::string_view field)
{
    return std::unexpected(utils::SharedText(std::string(value.type().long_name) + " does not contain field \"" +
                                             std::string(field) + "\""));
}

} // namespace

diag::StrResult<Value> value_field(const Value& value, std::string_view field, EngineContext& engine, syntax::Span span)
{
    return value_field_in(value, field, Warn{&engine, span});
}

diag::StrResult<Value> value_field_silent(const Value& value, std::string_view field)
{
    // A default `Warn` has a null engine, which turns off every report along the way.
    return value_field_in(value, field, Warn{});
}

diag::StrResult<const Binding*> func_field(const Func& func, std::string_view field, EngineContext& engine,
                                           syntax::Span span)
{
    return func_field_in(func, field, Warn{&engine, span});
}

diag::StrResult<const Binding*> func_field_silent(const Func& func, std::string_view field)
{
    return func_field_in(func, field, Warn{});
}

diag::StrResult<const Binding*> type_field(const TypeTable& type, std::string_view field, EngineContext& engine,
                                           syntax::Span span)
{
    return type_field_in(type, field, Warn{&engine, span});
}

diag::StrResult<const Binding*> type_field_silent(const TypeTable& type, std::string_view field)
{
    return type_field_in(type, field, Warn{});
}

// Takes no engine because nothing read here reports a deprecation, which lets the warning and
// silent paths share it.
diag::StrResult<Value> other_value_field(const Value& value, std::string_view field)
{
    switch (value.kind()) {
    case ValueKind::Length: {
        layout::Length length = value.as_length();
        // For a length of 3pt + 2em, `em` gives the plain number 2, while `abs` gives a length
        // again, 3pt with a default em part.
        if (field == "em")
            return Value(length.em.get());
        if (field == "abs")
            return Value(layout::Length{length.abs, layout::Em()});
        return no_such_field(value, field);
    }
    case ValueKind::Relative: {
        layout::Rel rel = value.as_rel();
        if (field == "ratio")
            return Value(rel.rel);
        // The length part is returned whole: for 50% + 1em, `ratio` is 50% and `length` is 1em.
        if (field == "length")
            return Value(rel.abs);
        return no_such_field(value, field);
    }
    case ValueKind::Dyn:
        // Alignments are stored as dynamic values. They are tried before the generic reader and
        // return either way, so an unknown name gets the error of `alignment_field`.
        if (auto alignment = value_alignment(value))
            return alignment_field(*alignment, field);
        // The reader is an optional hook of the dynamic type; without one, the value falls through
        // to the "cannot access fields" error below.
        if (auto read = value.as_dyn().ops().field) {
            Value out;
            utils::SharedText error;
            // The hook answers through its out parameters: `out` is used when it returns true,
            // `error` when it returns false.
            if (!read(value.as_dyn(), field, out, error))
                return std::unexpected(std::move(error));
            return out;
        }
        break;
    default: break;
    }
    return std::unexpected(utils::SharedText("cannot access fields on type " + std::string(value.type().long_name)));
}


} // namespace tessary::eval
