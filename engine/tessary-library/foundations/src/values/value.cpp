// value.cpp - copying and releasing the counted payloads of values, by kind.
#include "tessary/foundations/values/value.hpp"

#include "tessary/foundations/values/ops.hpp"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace tessary::foundations {

// Copies and releases the payload of a Value, whose members share the storage m and are told apart
// by m_kind. copy_counted and release_counted must list the same kinds: one that is copied by
// constructor but not destroyed keeps its count forever, and one that is destroyed but copied as
// bits gives up a count it never took. The types asserted here have no case in either switch, so a
// bitwise copy has to be enough for them. value_kind_fault ends the process when a value is read
// as the wrong kind.
static_assert(std::is_trivially_copyable_v<layout::Rel> && std::is_trivially_copyable_v<Datetime> &&
                  std::is_trivially_copyable_v<Decimal> && std::is_trivially_copyable_v<Duration> &&
                  std::is_trivially_copyable_v<Label> && std::is_trivially_copyable_v<Type> &&
                  std::is_trivially_copyable_v<visualize::Color>,
              "the plain payloads are copied as bits");

namespace {

// The cases are generated from the kind list, so a kind added there gets its name here too. Dyn is
// outside the list and takes the return after the switch.
const char* kind_name(ValueKind kind) noexcept
{
    switch (kind) {
#define TESSARY_KIND_NAME(kind, name, long_name, title) \
    case ValueKind::kind: return name;
        TESSARY_VALUE_KINDS(TESSARY_KIND_NAME)
#undef TESSARY_KIND_NAME
    case ValueKind::Dyn: break;
    }
    return "dyn";
}

} // namespace

// Does not return: abort ends the process without unwinding or running destructors, so callers
// need no path for going on.
void value_kind_fault(ValueKind held, ValueKind asked) noexcept
{
    std::fprintf(stderr, "internal fault: a value of kind %s was read as %s\n", kind_name(held), kind_name(asked));
    std::abort();
}

const TypeTable& Value::type() const noexcept { return m_kind == ValueKind::Dyn ? m.dyn.type() : kind_type(m_kind); }

// m_kind must already equal the other value's kind, since it selects which member of other is
// read. The storage must hold no live payload, as placement new destroys nothing.
void Value::copy_counted(const Value& other) noexcept
{
    switch (m_kind) {
    case ValueKind::Str: new (&m.str) Str(other.m.str); break;
    case ValueKind::Bytes: new (&m.bytes) Bytes(other.m.bytes); break;
    case ValueKind::Array: new (&m.array) Array(other.m.array); break;
    case ValueKind::Dictionary: new (&m.dict) Dictionary(other.m.dict); break;
    case ValueKind::Function: new (&m.func) Func(other.m.func); break;
    case ValueKind::Arguments: new (&m.args) Arguments(other.m.args); break;
    case ValueKind::Symbol: new (&m.symbol) Symbol(other.m.symbol); break;
    case ValueKind::Version: new (&m.version) Version(other.m.version); break;
    // Gradient and Tiling keep their payload in the same member as Dyn, so the three share one
    // case here and in release_counted.
    case ValueKind::Gradient:
    case ValueKind::Tiling:
    case ValueKind::Dyn: new (&m.dyn) DynValue(other.m.dyn); break;
    case ValueKind::Module: new (&m.module) Module(other.m.module); break;
    case ValueKind::Content: new (&m.content) Content(other.m.content); break;
    case ValueKind::Styles: new (&m.styles) Styles(other.m.styles); break;
    default: copy_bits(other); break;
    }
}

void Value::release_counted() noexcept
{
    switch (m_kind) {
    case ValueKind::Str: m.str.~Str(); break;
    case ValueKind::Bytes: m.bytes.~Bytes(); break;
    case ValueKind::Array: m.array.~Array(); break;
    case ValueKind::Dictionary: m.dict.~Dictionary(); break;
    case ValueKind::Function: m.func.~Func(); break;
    case ValueKind::Arguments: m.args.~Arguments(); break;
    case ValueKind::Symbol: m.symbol.~Symbol(); break;
    case ValueKind::Version: m.version.~Version(); break;
    case ValueKind::Gradient:
    case ValueKind::Tiling:
    case ValueKind::Dyn: m.dyn.~DynValue(); break;
    case ValueKind::Module: m.module.~Module(); break;
    case ValueKind::Content: m.content.~Content(); break;
    case ValueKind::Styles: m.styles.~Styles(); break;
    default: break;
    }
    // None falls to the default case above, so releasing a second time does nothing.
    m_kind = ValueKind::None;
}

// Both spans take part, so equal values written at two different places in the source give unequal
// arguments.
bool operator==(const Arg& a, const Arg& b)
{
    return a.name == b.name && a.value_span == b.value_span && a.span == b.span && ops_equal(a.value, b.value);
}

} // namespace tessary::foundations
