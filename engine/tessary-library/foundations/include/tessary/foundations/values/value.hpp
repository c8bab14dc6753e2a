// value.hpp - Value: what every expression of the scripting language evaluates to.
//
// A 32-byte tagged union, one kind per registered value type in the fixed order of
// value_kind.hpp. Every payload is at most 24 bytes: plain payloads are copied bit for
// bit, everything larger lives in a counted record, so copying a value never allocates;
// it raises at most one atomic count. Short strings stay inline and raise nothing.
//
// A colour sits inline (a tag and four floats). Gradients and tilings are shared records
// of the visualize library, held like dynamic values: a table of operations and a counted
// record, so this library copies, compares, hashes and prints them without knowing them.
//
// This header declares the payload types and nothing of their operations beyond what
// their own headers hold; element tables, style entries and scopes stay behind forward
// declarations, so including it stays cheap.
#pragma once

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/values/bytes.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/decimal.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/values/duration.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/value_kind.hpp"
#include "tessary/foundations/values/version.hpp"
#include "tessary/geometry/angle.hpp"
#include "tessary/geometry/fr.hpp"
#include "tessary/geometry/ratio.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/color.hpp"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

namespace tessary::foundations {

// A type as a value: a reference to its static record.
struct Type {
    const TypeTable* table;

    friend bool operator==(Type a, Type b) noexcept { return a.table == b.table; }
};

// Stops with a message naming both kinds: a payload was read as a kind it is not.
[[noreturn]] void value_kind_fault(ValueKind held, ValueKind asked) noexcept;

class Value {
public:
    // --- construction (deliberately implicit from the payloads) ---
    Value() noexcept : m_kind(ValueKind::None) {}
    [[nodiscard]] static Value none() noexcept { return Value(); }
    [[nodiscard]] static Value auto_() noexcept { Value v; v.m_kind = ValueKind::Auto; return v; }
    Value(bool b) noexcept : m_kind(ValueKind::Bool) { m.boolean = b; }                         // NOLINT
    Value(std::int64_t i) noexcept : m_kind(ValueKind::Int) { m.integer = i; }                  // NOLINT
    Value(int i) noexcept : Value(std::int64_t{i}) {}                                           // NOLINT
    Value(double f) noexcept : m_kind(ValueKind::Float) { m.number = f; }                       // NOLINT
    Value(layout::Angle a) noexcept : m_kind(ValueKind::Angle) { m.number = a.radians; }        // NOLINT
    Value(layout::Ratio r) noexcept : m_kind(ValueKind::Ratio) { m.number = r.value; }          // NOLINT
    Value(layout::Fr f) noexcept : m_kind(ValueKind::Fraction) { m.number = f.value; }          // NOLINT
    Value(layout::Length l) noexcept : m_kind(ValueKind::Length) { m.rel = {{}, l}; }           // NOLINT
    Value(layout::Rel r) noexcept : m_kind(ValueKind::Relative) { m.rel = r; }                  // NOLINT
    Value(Str s) noexcept : m_kind(ValueKind::Str) { new (&m.str) Str(std::move(s)); }          // NOLINT
    Value(const char* s) : Value(Str(s)) {}                                                     // NOLINT
    Value(Bytes b) noexcept : m_kind(ValueKind::Bytes) { new (&m.bytes) Bytes(std::move(b)); }  // NOLINT
    Value(Datetime d) noexcept : m_kind(ValueKind::Datetime) { m.datetime = d; }                // NOLINT
    Value(Decimal d) noexcept : m_kind(ValueKind::Decimal) { m.decimal = d; }                   // NOLINT
    Value(Duration d) noexcept : m_kind(ValueKind::Duration) { m.duration = d; }                // NOLINT
    Value(Array a) noexcept : m_kind(ValueKind::Array) { new (&m.array) Array(std::move(a)); }  // NOLINT
    Value(Dictionary d) noexcept : m_kind(ValueKind::Dictionary) { new (&m.dict) Dictionary(std::move(d)); }  // NOLINT
    Value(Func f) noexcept : m_kind(ValueKind::Function) { new (&m.func) Func(std::move(f)); }  // NOLINT
    Value(Arguments a) noexcept : m_kind(ValueKind::Arguments) { new (&m.args) Arguments(std::move(a)); }  // NOLINT
    Value(Type t) noexcept : m_kind(ValueKind::Type) { m.type = t; }                            // NOLINT
    Value(Symbol s) noexcept : m_kind(ValueKind::Symbol) { new (&m.symbol) Symbol(std::move(s)); }  // NOLINT
    Value(Version v) noexcept : m_kind(ValueKind::Version) { new (&m.version) Version(std::move(v)); }  // NOLINT
    Value(DynValue d) noexcept : m_kind(ValueKind::Dyn) { new (&m.dyn) DynValue(std::move(d)); }  // NOLINT
    Value(Label l) noexcept : m_kind(ValueKind::Label) { m.label = l; }                         // NOLINT
    Value(visualize::Color c) noexcept : m_kind(ValueKind::Color) { m.color = c; }              // NOLINT
    // A gradient or a tiling (`kind`), whose record its library wrapped in `paint`.
    [[nodiscard]] static Value paint_record(ValueKind kind, DynValue paint) noexcept
    {
        Value v;
        v.m_kind = kind;
        new (&v.m.dyn) DynValue(std::move(paint));
        return v;
    }
    Value(Module mod) noexcept : m_kind(ValueKind::Module) { new (&m.module) Module(std::move(mod)); }  // NOLINT
    Value(Content c) noexcept : m_kind(ValueKind::Content) { new (&m.content) Content(std::move(c)); }  // NOLINT
    Value(Styles s) noexcept : m_kind(ValueKind::Styles) { new (&m.styles) Styles(std::move(s)); }  // NOLINT

    // --- copying and release: never allocates ---
    // Plain payloads are copied as bits right here; the counted ones out of line. A move
    // takes the bits of any payload and leaves none behind: every payload is a handle
    // (counted pointers, inline bytes, spans), never a pointer into itself, so its bits
    // hold the same thing at another address, and the value moved from has nothing to
    // release.
    Value(const Value& other) noexcept : m_kind(other.m_kind)
    {
        if (value_kind_is_plain(m_kind))
            copy_bits(other);
        else
            copy_counted(other);
    }
    Value(Value&& other) noexcept : m_kind(other.m_kind)
    {
        copy_bits(other);
        other.m_kind = ValueKind::None;
    }
    Value& operator=(const Value& other) noexcept
    {
        if (this != &other) {
            Value copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            release();
            m_kind = other.m_kind;
            copy_bits(other);
            other.m_kind = ValueKind::None;
        }
        return *this;
    }
    ~Value() { release(); }

    // --- simple operations ---
    [[nodiscard]] ValueKind kind() const noexcept { return m_kind; }
    [[nodiscard]] bool is(ValueKind kind) const noexcept { return m_kind == kind; }
    // The static type record of the value.
    [[nodiscard]] const TypeTable& type() const noexcept;

    // Payload access. Each checks the kind in builds with assertions (a wrong kind is a
    // fault of the caller, which tests kind() first); release builds read the payload.
    [[nodiscard]] bool as_bool() const noexcept { expect(ValueKind::Bool); return m.boolean; }
    [[nodiscard]] std::int64_t as_int() const noexcept { expect(ValueKind::Int); return m.integer; }
    [[nodiscard]] double as_float() const noexcept { expect(ValueKind::Float); return m.number; }
    [[nodiscard]] layout::Angle as_angle() const noexcept { expect(ValueKind::Angle); return layout::Angle{m.number}; }
    [[nodiscard]] layout::Ratio as_ratio() const noexcept { expect(ValueKind::Ratio); return layout::Ratio{m.number}; }
    [[nodiscard]] layout::Fr as_fraction() const noexcept { expect(ValueKind::Fraction); return layout::Fr{m.number}; }
    // The one number of a float, or of an angle (radians), ratio or fraction, for code
    // that treats the four alike.
    [[nodiscard]] double as_scalar() const noexcept
    {
        if (m_kind != ValueKind::Angle && m_kind != ValueKind::Ratio && m_kind != ValueKind::Fraction)
            expect(ValueKind::Float);
        return m.number;
    }
    [[nodiscard]] layout::Length as_length() const noexcept { expect(ValueKind::Length); return m.rel.abs; }
    // A relative length; a length reads as one with a zero ratio part.
    [[nodiscard]] layout::Rel as_rel() const noexcept
    {
        if (m_kind != ValueKind::Length)
            expect(ValueKind::Relative);
        return m.rel;
    }
    [[nodiscard]] const Str& as_str() const noexcept { expect(ValueKind::Str); return m.str; }
    [[nodiscard]] Str& as_str_mut() noexcept { expect(ValueKind::Str); return m.str; }
    [[nodiscard]] const Bytes& as_bytes() const noexcept { expect(ValueKind::Bytes); return m.bytes; }
    [[nodiscard]] Bytes& as_bytes_mut() noexcept { expect(ValueKind::Bytes); return m.bytes; }
    [[nodiscard]] const Datetime& as_datetime() const noexcept { expect(ValueKind::Datetime); return m.datetime; }
    [[nodiscard]] const Decimal& as_decimal() const noexcept { expect(ValueKind::Decimal); return m.decimal; }
    [[nodiscard]] const Duration& as_duration() const noexcept { expect(ValueKind::Duration); return m.duration; }
    [[nodiscard]] const Array& as_array() const noexcept { expect(ValueKind::Array); return m.array; }
    [[nodiscard]] Array& as_array_mut() noexcept { expect(ValueKind::Array); return m.array; }
    [[nodiscard]] const Dictionary& as_dict() const noexcept { expect(ValueKind::Dictionary); return m.dict; }
    [[nodiscard]] Dictionary& as_dict_mut() noexcept { expect(ValueKind::Dictionary); return m.dict; }
    [[nodiscard]] const Func& as_func() const noexcept { expect(ValueKind::Function); return m.func; }
    [[nodiscard]] const Arguments& as_args() const noexcept { expect(ValueKind::Arguments); return m.args; }
    [[nodiscard]] Type as_type() const noexcept { expect(ValueKind::Type); return m.type; }
    [[nodiscard]] const Symbol& as_symbol() const noexcept { expect(ValueKind::Symbol); return m.symbol; }
    [[nodiscard]] const Version& as_version() const noexcept { expect(ValueKind::Version); return m.version; }
    [[nodiscard]] const DynValue& as_dyn() const noexcept { expect(ValueKind::Dyn); return m.dyn; }
    [[nodiscard]] Label as_label() const noexcept { expect(ValueKind::Label); return m.label; }
    [[nodiscard]] const visualize::Color& as_color() const noexcept { expect(ValueKind::Color); return m.color; }
    // The record of a gradient or a tiling.
    [[nodiscard]] const DynValue& as_paint_record() const noexcept
    {
        if (m_kind != ValueKind::Gradient)
            expect(ValueKind::Tiling);
        return m.dyn;
    }
    [[nodiscard]] const Module& as_module() const noexcept { expect(ValueKind::Module); return m.module; }
    [[nodiscard]] const Content& as_content() const noexcept { expect(ValueKind::Content); return m.content; }
    [[nodiscard]] Content& as_content_mut() noexcept { expect(ValueKind::Content); return m.content; }
    [[nodiscard]] const Styles& as_styles() const noexcept { expect(ValueKind::Styles); return m.styles; }

private:
    void expect([[maybe_unused]] ValueKind kind) const noexcept
    {
#ifndef NDEBUG
        if (m_kind != kind)
            value_kind_fault(m_kind, kind);
#endif
    }
    void copy_bits(const Value& other) noexcept
    {
        std::memcpy(static_cast<void*>(&m), static_cast<const void*>(&other.m), sizeof(m));
    }
    void release() noexcept
    {
        if (!value_kind_is_plain(m_kind))
            release_counted();
    }
    void copy_counted(const Value& other) noexcept;
    void release_counted() noexcept;

    ValueKind m_kind;
    union Payload {
        // Members are placed and destroyed by the value, which knows which one lives.
        Payload() noexcept {}
        ~Payload() {}
        bool boolean;
        std::int64_t integer;
        double number;  // float, and the one-number units: angle (radians), ratio, fraction
        layout::Rel rel;  // relative lengths, and lengths with a zero ratio part
        Str str;
        Bytes bytes;
        Datetime datetime;
        Decimal decimal;
        Duration duration;
        Array array;
        Dictionary dict;
        Func func;
        Arguments args;
        Type type;
        Symbol symbol;
        Version version;
        DynValue dyn;  // dynamic values, and the records of gradients and tilings
        Label label;
        visualize::Color color;
        Module module;
        Content content;
        Styles styles;
    } m;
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

} // namespace tessary::foundations
