// dyn_value.hpp - DynValue: values of the registered types without a kind of their own.
//
// Counters, strokes, states, directions, alignments, locations, selectors and regexes
// travel in one catch-all kind. A dynamic value is its type's operation table and a
// payload. Directions, alignments and locations are small plain data and sit inline, so
// copying them copies bits; every other payload is one shared, immutable record, and a
// copy raises its count. The table answers the value's type, text forms, equality and
// hash; being one static table per type, its address is the type's identity, so a typed
// read compares one pointer.
//
// A type travels this way through its DynTraits specialisation, written next to the type:
//   static const TypeTable& type() noexcept;
//   static void repr(const T&, std::string& out);   // the code form
//   static void debug(const T&, std::string& out);  // the engine's debug text
//   static bool equal(const T&, const T&) noexcept;
//   static void hash(const T&, platform::memo::SipHasher&);  // the contents only
// and, for a type whose values have fields a script reads, optionally
//   static diag::StrResult<Value> field(const T&, std::string_view name);
#pragma once

#include "tessary/foundations/values/location.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/utils/shared_record.hpp"

#include "tessary/utils/shared_text.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace tessary::foundations {

struct TypeTable;
class DynValue;
class Value;

struct DynOps {
    const TypeTable& (*type)() noexcept;
    void (*repr)(const DynValue& value, std::string& out);
    void (*debug)(const DynValue& value, std::string& out);
    // Asked only about two values of this table.
    bool (*equal)(const DynValue& a, const DynValue& b) noexcept;
    // Feeds the contents; the caller has fed the type already.
    void (*hash)(const DynValue& value, platform::memo::SipHasher& hasher);
    bool counted;  // the payload is a shared record, not inline
    // Reads the field of that name into `out`, or gives the failure in `error`; none for
    // types without fields.
    bool (*field)(const DynValue& value, std::string_view name, Value& out, utils::SharedText& error) = nullptr;
};

template <typename T>
struct DynTraits;

// The operation table of T, generated from DynTraits<T> below.
template <typename T>
struct DynOpsOf;

// The payloads that sit inside the value.
template <typename T>
inline constexpr bool dyn_inline =
    std::is_same_v<T, layout::Alignment> || std::is_same_v<T, layout::Direction> || std::is_same_v<T, Location>;

// The shared record around every other payload.
template <typename T>
struct DynRecord final : utils::SharedRecord {
    explicit DynRecord(T v) : value(std::move(v)) {}
    T value;
};

class DynValue {
public:
    // --- construction ---
    template <typename T>
    [[nodiscard]] static DynValue of(T value)
    {
        DynValue v(DynOpsOf<T>::table);
        if constexpr (std::is_same_v<T, layout::Alignment>)
            v.m_payload.alignment = value;
        else if constexpr (std::is_same_v<T, layout::Direction>)
            v.m_payload.direction = value;
        else if constexpr (std::is_same_v<T, Location>)
            v.m_payload.location = value;
        else
            v.m_payload.record = new DynRecord<T>(std::move(value));  // owned by v from here on
        return v;
    }

    // --- copying and release: never allocates ---
    DynValue(const DynValue& other) noexcept : m_ops(other.m_ops), m_payload(other.m_payload)
    {
        if (m_ops->counted)
            m_payload.record->retain();
    }
    DynValue(DynValue&& other) noexcept : m_ops(other.m_ops), m_payload(other.m_payload)
    {
        if (m_ops->counted)
            other.m_payload.record = nullptr;
    }
    DynValue& operator=(DynValue other) noexcept
    {
        std::swap(m_ops, other.m_ops);
        std::swap(m_payload, other.m_payload);
        return *this;
    }
    ~DynValue()
    {
        if (m_ops->counted && m_payload.record != nullptr)
            m_payload.record->release();
    }

    // --- simple operations ---
    [[nodiscard]] const DynOps& ops() const noexcept { return *m_ops; }
    [[nodiscard]] const TypeTable& type() const noexcept { return m_ops->type(); }
    template <typename T>
    [[nodiscard]] bool is() const noexcept
    {
        return m_ops == &DynOpsOf<T>::table;
    }
    // The payload as T; none for a value of another type.
    template <typename T>
    [[nodiscard]] const T* get() const noexcept
    {
        if (!is<T>())
            return nullptr;
        if constexpr (std::is_same_v<T, layout::Alignment>)
            return &m_payload.alignment;
        else if constexpr (std::is_same_v<T, layout::Direction>)
            return &m_payload.direction;
        else if constexpr (std::is_same_v<T, Location>)
            return &m_payload.location;
        else
            return &static_cast<const DynRecord<T>*>(m_payload.record)->value;
    }
    // The holders of the shared record; 0 for an inline payload.
    [[nodiscard]] std::uint32_t use_count() const noexcept
    {
        return m_ops->counted ? m_payload.record->use_count() : 0;
    }

    // Of the same type and with equal contents.
    friend bool operator==(const DynValue& a, const DynValue& b) noexcept
    {
        return a.m_ops == b.m_ops && a.m_ops->equal(a, b);
    }

private:
    explicit DynValue(const DynOps& ops) noexcept : m_ops(&ops) {}

    union Payload {
        Payload() noexcept : record(nullptr) {}
        layout::Alignment alignment;
        layout::Direction direction;
        Location location;
        const utils::SharedRecord* record;
    };
    static_assert(std::is_trivially_copyable_v<Payload>, "inline payloads are copied bit for bit");

    const DynOps* m_ops;  // never none
    Payload m_payload;
};

namespace dyn_entries {

template <typename T>
[[nodiscard]] const TypeTable& type() noexcept
{
    return DynTraits<T>::type();
}
template <typename T>
void repr(const DynValue& v, std::string& out)
{
    DynTraits<T>::repr(*v.get<T>(), out);
}
template <typename T>
void debug(const DynValue& v, std::string& out)
{
    DynTraits<T>::debug(*v.get<T>(), out);
}
template <typename T>
[[nodiscard]] bool equal(const DynValue& a, const DynValue& b) noexcept
{
    return DynTraits<T>::equal(*a.get<T>(), *b.get<T>());
}
template <typename T>
void hash(const DynValue& v, platform::memo::SipHasher& hasher)
{
    DynTraits<T>::hash(*v.get<T>(), hasher);
}

template <typename T>
bool field(const DynValue& v, std::string_view name, Value& out, utils::SharedText& error)
{
    auto read = DynTraits<T>::field(*v.get<T>(), name);
    if (!read) {
        error = read.error();
        return false;
    }
    out = std::move(*read);
    return true;
}

template <typename T>
constexpr auto field_entry() noexcept
{
    using Entry = bool (*)(const DynValue&, std::string_view, Value&, utils::SharedText&);
    if constexpr (requires { &DynTraits<T>::field; })
        return static_cast<Entry>(&field<T>);
    else
        return static_cast<Entry>(nullptr);
}

} // namespace dyn_entries

template <typename T>
struct DynOpsOf {
    static constexpr DynOps table{&dyn_entries::type<T>,  &dyn_entries::repr<T>, &dyn_entries::debug<T>,
                                  &dyn_entries::equal<T>, &dyn_entries::hash<T>, !dyn_inline<T>,
                                  dyn_entries::field_entry<T>()};
};

} // namespace tessary::foundations
