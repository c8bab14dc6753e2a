// value.hpp - Value: what every expression of the scripting language evaluates to.
//
// A 32-byte tagged union, one kind per registered value type in the fixed order of
// value_kind.hpp. Every payload is at most 24 bytes: plain payloads are copied bit for
// bit, everything larger lives in a counted record, so copying a value never allocates;
// it raises at most one atomic count. Short strings stay inline and raise nothing.
//
// Kinds whose payload types are not built yet (color, gradient, tiling) have their
// place in the order and their type records, but no constructor here. Styles are held
// here but defined above values (a style property holds a value), so their
// constructor, payload access and slot are completed in value.cpp.
#pragma once

#include "tessary/foundations/args.hpp"
#include "tessary/foundations/array.hpp"
#include "tessary/foundations/bytes.hpp"
#include "tessary/foundations/content.hpp"
#include "tessary/foundations/datetime.hpp"
#include "tessary/foundations/decimal.hpp"
#include "tessary/foundations/dict.hpp"
#include "tessary/foundations/dyn_value.hpp"
#include "tessary/foundations/duration.hpp"
#include "tessary/foundations/func.hpp"
#include "tessary/foundations/label.hpp"
#include "tessary/foundations/module.hpp"
#include "tessary/foundations/scope.hpp"
#include "tessary/foundations/str.hpp"
#include "tessary/foundations/symbol.hpp"
#include "tessary/foundations/type_table.hpp"
#include "tessary/foundations/value_kind.hpp"
#include "tessary/foundations/version.hpp"
#include "tessary/layout/angle.hpp"
#include "tessary/layout/fr.hpp"
#include "tessary/layout/ratio.hpp"
#include "tessary/layout/rel.hpp"

#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

namespace tessary::foundations {

// A type as a value: a reference to its static record.
class Styles;

struct Type {
    const TypeTable* table;

    friend bool operator==(Type a, Type b) noexcept { return a.table == b.table; }
};

class Value {
public:
    // --- construction (deliberately implicit from the payloads) ---
    Value() noexcept : m_kind(ValueKind::None) {}
    [[nodiscard]] static Value none() noexcept { return Value(); }
    [[nodiscard]] static Value auto_() noexcept { Value v; v.m_kind = ValueKind::Auto; return v; }
    Value(bool b) noexcept : m_kind(ValueKind::Bool) { m_bool = b; }                        // NOLINT
    Value(std::int64_t i) noexcept : m_kind(ValueKind::Int) { m_int = i; }                  // NOLINT
    Value(int i) noexcept : Value(std::int64_t{i}) {}                                       // NOLINT
    Value(double f) noexcept : m_kind(ValueKind::Float) { m_float = f; }                    // NOLINT
    Value(layout::Angle a) noexcept : m_kind(ValueKind::Angle) { m_float = a.radians; }     // NOLINT
    Value(layout::Ratio r) noexcept : m_kind(ValueKind::Ratio) { m_float = r.value; }       // NOLINT
    Value(layout::Fr f) noexcept : m_kind(ValueKind::Fraction) { m_float = f.value; }       // NOLINT
    Value(layout::Length l) noexcept : m_kind(ValueKind::Length) { m_rel = {{}, l}; }         // NOLINT
    Value(layout::Rel r) noexcept : m_kind(ValueKind::Relative) { m_rel = r; }              // NOLINT
    Value(Str s) noexcept : m_kind(ValueKind::Str) { new (&m_str) Str(std::move(s)); }      // NOLINT
    Value(const char* s) : Value(Str(s)) {}                                                 // NOLINT
    Value(Bytes b) noexcept : m_kind(ValueKind::Bytes) { new (&m_bytes) Bytes(std::move(b)); }  // NOLINT
    Value(Datetime d) noexcept : m_kind(ValueKind::Datetime) { m_datetime = d; }            // NOLINT
    Value(Decimal d) noexcept : m_kind(ValueKind::Decimal) { m_decimal = d; }               // NOLINT
    Value(Duration d) noexcept : m_kind(ValueKind::Duration) { m_duration = d; }            // NOLINT
    Value(Array a) noexcept : m_kind(ValueKind::Array) { new (&m_array) Array(std::move(a)); }  // NOLINT
    Value(Dictionary d) noexcept : m_kind(ValueKind::Dictionary) { new (&m_dict) Dictionary(std::move(d)); }  // NOLINT
    Value(Func f) noexcept : m_kind(ValueKind::Function) { new (&m_func) Func(std::move(f)); }  // NOLINT
    Value(Arguments a) noexcept : m_kind(ValueKind::Arguments) { new (&m_args) Arguments(std::move(a)); }  // NOLINT
    Value(Type t) noexcept : m_kind(ValueKind::Type) { m_type = t; }                        // NOLINT
    Value(Symbol s) noexcept : m_kind(ValueKind::Symbol) { new (&m_symbol) Symbol(std::move(s)); }  // NOLINT
    Value(Version v) noexcept : m_kind(ValueKind::Version) { new (&m_version) Version(std::move(v)); }  // NOLINT
    Value(DynValue d) noexcept : m_kind(ValueKind::Dyn) { new (&m_dyn) DynValue(std::move(d)); }  // NOLINT
    Value(Label l) noexcept : m_kind(ValueKind::Label) { m_label = l; }                     // NOLINT
    Value(Module m) noexcept : m_kind(ValueKind::Module) { new (&m_module) Module(std::move(m)); }  // NOLINT
    Value(Content c) noexcept : m_kind(ValueKind::Content) { new (&m_content) Content(std::move(c)); }  // NOLINT
    Value(Styles s) noexcept;                                                               // NOLINT

    // --- copying and release: never allocates ---
    Value(const Value& other) noexcept;
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other) noexcept;
    Value& operator=(Value&& other) noexcept;
    ~Value() { destroy(); }

    // --- simple operations ---
    [[nodiscard]] ValueKind kind() const noexcept { return m_kind; }
    [[nodiscard]] bool is(ValueKind kind) const noexcept { return m_kind == kind; }
    // The static type record of the value.
    [[nodiscard]] const TypeTable& type() const noexcept;

    // Payload access; each asserts the kind (checked by callers through kind()).
    [[nodiscard]] bool as_bool() const noexcept { return m_bool; }
    [[nodiscard]] std::int64_t as_int() const noexcept { return m_int; }
    [[nodiscard]] double as_float() const noexcept { return m_float; }
    [[nodiscard]] layout::Angle as_angle() const noexcept { return {m_float}; }
    [[nodiscard]] layout::Ratio as_ratio() const noexcept { return {m_float}; }
    [[nodiscard]] layout::Fr as_fraction() const noexcept { return {m_float}; }
    [[nodiscard]] layout::Length as_length() const noexcept { return m_rel.abs; }
    [[nodiscard]] layout::Rel as_rel() const noexcept { return m_rel; }
    [[nodiscard]] const Str& as_str() const noexcept { return m_str; }
    [[nodiscard]] const Bytes& as_bytes() const noexcept { return m_bytes; }
    [[nodiscard]] const Datetime& as_datetime() const noexcept { return m_datetime; }
    [[nodiscard]] const Decimal& as_decimal() const noexcept { return m_decimal; }
    [[nodiscard]] const Duration& as_duration() const noexcept { return m_duration; }
    [[nodiscard]] const Array& as_array() const noexcept { return m_array; }
    [[nodiscard]] Array& as_array_mut() noexcept { return m_array; }
    [[nodiscard]] const Dictionary& as_dict() const noexcept { return m_dict; }
    [[nodiscard]] Dictionary& as_dict_mut() noexcept { return m_dict; }
    [[nodiscard]] const Func& as_func() const noexcept { return m_func; }
    [[nodiscard]] const Arguments& as_args() const noexcept { return m_args; }
    [[nodiscard]] Type as_type() const noexcept { return m_type; }
    [[nodiscard]] const Symbol& as_symbol() const noexcept { return m_symbol; }
    [[nodiscard]] const Version& as_version() const noexcept { return m_version; }
    [[nodiscard]] const DynValue& as_dyn() const noexcept { return m_dyn; }
    [[nodiscard]] Label as_label() const noexcept { return m_label; }
    [[nodiscard]] const Module& as_module() const noexcept { return m_module; }
    [[nodiscard]] const Content& as_content() const noexcept { return m_content; }
    [[nodiscard]] Content& as_content_mut() noexcept { return m_content; }
    [[nodiscard]] const Styles& as_styles() const noexcept;

private:
    void destroy() noexcept;
    void copy_from(const Value& other) noexcept;
    void move_from(Value&& other) noexcept;

    ValueKind m_kind;
    union {
        bool m_bool;
        std::int64_t m_int;
        double m_float;  // float, and the one-number units: angle (radians), ratio, fraction
        layout::Rel m_rel;  // relative lengths, and lengths with a zero ratio part
        Str m_str;
        Bytes m_bytes;
        Datetime m_datetime;
        Decimal m_decimal;
        Duration m_duration;
        Array m_array;
        Dictionary m_dict;
        Func m_func;
        Arguments m_args;
        Type m_type;
        Symbol m_symbol;
        Version m_version;
        DynValue m_dyn;
        Label m_label;
        Module m_module;
        Content m_content;
        // A Styles (one counted pointer), placed in value.cpp where the type is complete.
        alignas(void*) unsigned char m_styles[sizeof(void*)];
    };
};

static_assert(sizeof(Value) == 32, "a value is a tag and at most three 64-bit words");

// One captured argument.
struct Arg {
    std::optional<Str> name;                            // present for a named argument
    Value value;
    syntax::Span value_span = syntax::Span::detached();  // the value's expression
    syntax::Span span = syntax::Span::detached();        // the whole argument

    friend bool operator==(const Arg& a, const Arg& b);
};

struct Binding {
    Value value;
    syntax::Span span = syntax::Span::detached();
    Category category = Category::None;
    std::optional<Deprecation> deprecation;
};

} // namespace tessary::foundations
