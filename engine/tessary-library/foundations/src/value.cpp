// value.cpp - copying and releasing values by kind.
#include "tessary/foundations/value.hpp"

#include "tessary/foundations/ops.hpp"
#include "tessary/foundations/styles.hpp"


namespace tessary::foundations {

// Implements the lifetime of a value: a tagged union in which `m_kind` names the live payload.
// copy_from and move_from construct into raw storage, and destroy() ends the payload, so
// assignment has to destroy before it fills. A kind whose payload owns something needs a case in
// all three switches, because the default branches treat a payload as plain bits. Styles are kept
// in a byte buffer rather than a typed member, which is why this check pins their size and
// alignment to those of a pointer.
static_assert(sizeof(Styles) == sizeof(void*) && alignof(Styles) <= alignof(void*),
              "a styles value fits its slot in the value");

namespace {

// The styles payload in the value's slot.
Styles* styles_slot(unsigned char* slot) noexcept { return std::launder(reinterpret_cast<Styles*>(slot)); }

} // namespace

Value::Value(Styles s) noexcept : m_kind(ValueKind::Styles) { new (m_styles) Styles(std::move(s)); }

const Styles& Value::as_styles() const noexcept
{
    // The object was created in the byte buffer by placement new, so std::launder is needed to
    // reach it through a pointer to those bytes. The kind must be Styles; it is not checked here.
    return *std::launder(reinterpret_cast<const Styles*>(m_styles));
}

// Starts as None, which has no payload to end, and copy_from then sets the real kind along with
// its payload.
Value::Value(const Value& other) noexcept : m_kind(ValueKind::None) { copy_from(other); }
Value::Value(Value&& other) noexcept : m_kind(ValueKind::None) { move_from(std::move(other)); }

Value& Value::operator=(const Value& other) noexcept
{
    if (this != &other) {
        // The copy is taken before the old payload goes. In an assignment such as an array's own
        // element to the value holding that array, destroying first could free the source while it
        // is still needed.
        Value copy(other);
        destroy();
        move_from(std::move(copy));
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        // Without the self check, destroy() would end the very payload that is about to be moved.
        destroy();
        move_from(std::move(other));
    }
    return *this;
}

// A Dyn value asks its payload for the type, since the table of plain kinds has no single record
// that fits it.
const TypeTable& Value::type() const noexcept { return m_kind == ValueKind::Dyn ? m_dyn.type() : kind_type(m_kind); }

void Value::copy_from(const Value& other) noexcept
{
    m_kind = other.m_kind;
    switch (m_kind) {
    case ValueKind::Str: new (&m_str) Str(other.m_str); break;
    case ValueKind::Bytes: new (&m_bytes) Bytes(other.m_bytes); break;
    case ValueKind::Array: new (&m_array) Array(other.m_array); break;
    case ValueKind::Dictionary: new (&m_dict) Dictionary(other.m_dict); break;
    case ValueKind::Function: new (&m_func) Func(other.m_func); break;
    case ValueKind::Arguments: new (&m_args) Arguments(other.m_args); break;
    // Types, datetimes, lengths, decimals and durations are assigned rather than constructed in
    // place, and destroy() accordingly has no case for them.
    case ValueKind::Type: m_type = other.m_type; break;
    case ValueKind::Symbol: new (&m_symbol) Symbol(other.m_symbol); break;
    case ValueKind::Version: new (&m_version) Version(other.m_version); break;
    case ValueKind::Dyn: new (&m_dyn) DynValue(other.m_dyn); break;
    case ValueKind::Module: new (&m_module) Module(other.m_module); break;
    case ValueKind::Content: new (&m_content) Content(other.m_content); break;
    case ValueKind::Styles: new (m_styles) Styles(other.as_styles()); break;
    case ValueKind::Datetime: m_datetime = other.m_datetime; break;
    // Lengths and relative values share the member `m_rel`, so both kinds must copy it; the
    // default branch would carry over `m_int` instead.
    case ValueKind::Length:
    case ValueKind::Relative: m_rel = other.m_rel; break;
    case ValueKind::Decimal: m_decimal = other.m_decimal; break;
    case ValueKind::Duration: m_duration = other.m_duration; break;
    // Whatever kinds are left must fit within the bits of `m_int`, as nothing else is copied for
    // them.
    default: m_int = other.m_int; break;  // plain payloads: bits
    }
}

// The source keeps its kind and a moved-from payload, so it still has to be destroyed in the usual
// way.
void Value::move_from(Value&& other) noexcept
{
    m_kind = other.m_kind;
    switch (m_kind) {
    case ValueKind::Str: new (&m_str) Str(std::move(other.m_str)); break;
    case ValueKind::Bytes: new (&m_bytes) Bytes(std::move(other.m_bytes)); break;
    case ValueKind::Array: new (&m_array) Array(std::move(other.m_array)); break;
    case ValueKind::Dictionary: new (&m_dict) Dictionary(std::move(other.m_dict)); break;
    case ValueKind::Function: new (&m_func) Func(std::move(other.m_func)); break;
    case ValueKind::Arguments: new (&m_args) Arguments(std::move(other.m_args)); break;
    case ValueKind::Type: m_type = other.m_type; break;
    case ValueKind::Symbol: new (&m_symbol) Symbol(std::move(other.m_symbol)); break;
    case ValueKind::Version: new (&m_version) Version(std::move(other.m_version)); break;
    case ValueKind::Dyn: new (&m_dyn) DynValue(std::move(other.m_dyn)); break;
    case ValueKind::Module: new (&m_module) Module(std::move(other.m_module)); break;
    case ValueKind::Content: new (&m_content) Content(std::move(other.m_content)); break;
    // Goes through styles_slot because as_styles() gives a const reference, which could not be
    // moved from.
    case ValueKind::Styles: new (m_styles) Styles(std::move(*styles_slot(other.m_styles))); break;
    case ValueKind::Datetime: m_datetime = other.m_datetime; break;
    case ValueKind::Length:
    case ValueKind::Relative: m_rel = other.m_rel; break;
    case ValueKind::Decimal: m_decimal = other.m_decimal; break;
    case ValueKind::Duration: m_duration = other.m_duration; break;
    default: m_int = other.m_int; break;
    }
}

void Value::destroy() noexcept
{
    switch (m_kind) {
    case ValueKind::Str: m_str.~Str(); break;
    case ValueKind::Bytes: m_bytes.~Bytes(); break;
    case ValueKind::Array: m_array.~Array(); break;
    case ValueKind::Dictionary: m_dict.~Dictionary(); break;
    case ValueKind::Function: m_func.~Func(); break;
    case ValueKind::Arguments: m_args.~Arguments(); break;
    case ValueKind::Symbol: m_symbol.~Symbol(); break;
    case ValueKind::Version: m_version.~Version(); break;
    case ValueKind::Dyn: m_dyn.~DynValue(); break;
    case ValueKind::Module: m_module.~Module(); break;
    case ValueKind::Content: m_content.~Content(); break;
    case ValueKind::Styles: styles_slot(m_styles)->~Styles(); break;
    default: break;
    }
    // Setting None makes a second destroy() harmless and leaves a state that copy_from or
    // move_from can fill.
    m_kind = ValueKind::None;
}

bool operator==(const Arg& a, const Arg& b)
{
    // Spans take part, so arguments with equal names and values from different places in the
    // source are unequal. The value comparison comes last and is skipped once a cheaper part
    // differs.
    return a.name == b.name && a.value_span == b.value_span && a.span == b.span && ops_equal(a.value, b.value);
}

} // namespace tessary::foundations
