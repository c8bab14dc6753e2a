// cast.hpp - Cast<T>: how a Value becomes the type a parameter or field accepts.
//
// Each target type has one Cast specialisation with three parts: is() (does the value go
// to this cast at all; a cheap test on the kind), cast() (the conversion, which may fail
// with its own message) and describe() (the CastSpec listing the alternatives in their
// declared order). When is() refuses a value, the failure is rendered from describe(),
// so every "expected X, found Y" message comes from one place.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/values/value.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace tessary::foundations {

template <typename T>
struct Cast;

// The failure for a value that the target does not accept.
template <typename T>
[[nodiscard]] diag::HintedString cast_mismatch(const Value& found)
{
    return cast_info_error(Cast<T>::describe(), found);
}

// Converts a value to T, or fails with T's message.
template <typename T>
[[nodiscard]] diag::HintedResult<T> cast_value(Value value)
{
    if (!Cast<T>::is(value))
        return std::unexpected(cast_mismatch<T>(value));
    return Cast<T>::cast(std::move(value));
}

// A cast of one kind whose payload is taken as it is.
template <typename T, ValueKind K, auto Get>
struct KindCast {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(K); }
    [[nodiscard]] static diag::HintedResult<T> cast(Value v) { return T((v.*Get)()); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(K); }
};

template <>
struct Cast<Value> {
    [[nodiscard]] static bool is(const Value&) noexcept { return true; }
    [[nodiscard]] static diag::HintedResult<Value> cast(Value v) { return v; }
    [[nodiscard]] static CastSpec describe() { return CastSpec::any_value(); }
};

template <> struct Cast<bool> : KindCast<bool, ValueKind::Bool, &Value::as_bool> {};
template <> struct Cast<std::int64_t> : KindCast<std::int64_t, ValueKind::Int, &Value::as_int> {};
// The text of a string, or a symbol's current text; the caller has checked the kind.
[[nodiscard]] inline std::string_view str_or_symbol_text(const Value& v) noexcept
{
    return v.is(ValueKind::Str) ? v.as_str().view() : v.as_symbol().get();
}

// A string parameter also takes a symbol, as its current text.
template <>
struct Cast<Str> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Str) || v.is(ValueKind::Symbol); }
    [[nodiscard]] static diag::HintedResult<Str> cast(Value v)
    {
        return v.is(ValueKind::Str) ? v.as_str() : Str(v.as_symbol().get());
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};
template <> struct Cast<Bytes> : KindCast<Bytes, ValueKind::Bytes, &Value::as_bytes> {};
template <> struct Cast<Symbol> : KindCast<Symbol, ValueKind::Symbol, &Value::as_symbol> {};
template <> struct Cast<Version> : KindCast<Version, ValueKind::Version, &Value::as_version> {};
template <> struct Cast<Array> : KindCast<Array, ValueKind::Array, &Value::as_array> {};
template <> struct Cast<Dictionary> : KindCast<Dictionary, ValueKind::Dictionary, &Value::as_dict> {};
template <> struct Cast<Arguments> : KindCast<Arguments, ValueKind::Arguments, &Value::as_args> {};
template <> struct Cast<Func> : KindCast<Func, ValueKind::Function, &Value::as_func> {};
template <> struct Cast<Type> : KindCast<Type, ValueKind::Type, &Value::as_type> {};
template <> struct Cast<Label> : KindCast<Label, ValueKind::Label, &Value::as_label> {};
template <> struct Cast<Module> : KindCast<Module, ValueKind::Module, &Value::as_module> {};
template <> struct Cast<layout::Ratio> : KindCast<layout::Ratio, ValueKind::Ratio, &Value::as_ratio> {};
template <> struct Cast<layout::Angle> : KindCast<layout::Angle, ValueKind::Angle, &Value::as_angle> {};
template <> struct Cast<layout::Fr> : KindCast<layout::Fr, ValueKind::Fraction, &Value::as_fraction> {};
template <> struct Cast<layout::Length> : KindCast<layout::Length, ValueKind::Length, &Value::as_length> {};

// A relative length also takes a length (0% plus it) or a ratio (it plus 0pt).
template <>
struct Cast<layout::Rel> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Relative) || v.is(ValueKind::Length) || v.is(ValueKind::Ratio);
    }
    [[nodiscard]] static diag::HintedResult<layout::Rel> cast(Value v)
    {
        if (v.is(ValueKind::Ratio))
            return layout::Rel{v.as_ratio(), {}};
        return v.as_rel();
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Relative); }
};

// A float parameter also takes an integer, as the nearest double.
template <>
struct Cast<double> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Float) || v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<double> cast(Value v)
    {
        return v.is(ValueKind::Int) ? static_cast<double>(v.as_int()) : v.as_float();
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Float); }
};

// The optional form: none means absent.
template <typename T>
struct Cast<std::optional<T>> {
    [[nodiscard]] static bool is(const Value& v) { return v.is(ValueKind::None) || Cast<T>::is(v); }
    [[nodiscard]] static diag::HintedResult<std::optional<T>> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return std::optional<T>();
        auto inner = TESSARY_TRY(Cast<T>::cast(std::move(v)));
        return std::optional<T>(std::move(inner));
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<T>::describe(), CastSpec::of_kind(ValueKind::None));
    }
};

// The automatic form: auto, or a given T.
template <typename T>
class Smart {
public:
    Smart() = default;  // automatic
    explicit Smart(T value) : m_value(std::move(value)) {}
    [[nodiscard]] bool is_auto() const noexcept { return !m_value.has_value(); }
    [[nodiscard]] const T& custom() const noexcept { return *m_value; }
    friend bool operator==(const Smart&, const Smart&) = default;

private:
    std::optional<T> m_value;
};

template <typename T>
struct Cast<Smart<T>> {
    [[nodiscard]] static bool is(const Value& v) { return v.is(ValueKind::Auto) || Cast<T>::is(v); }
    [[nodiscard]] static diag::HintedResult<Smart<T>> cast(Value v)
    {
        if (v.is(ValueKind::Auto))
            return Smart<T>();
        auto inner = TESSARY_TRY(Cast<T>::cast(std::move(v)));
        return Smart<T>(std::move(inner));
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<T>::describe(), CastSpec::of_kind(ValueKind::Auto));
    }
};

} // namespace tessary::foundations
