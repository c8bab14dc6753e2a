// style_value.hpp - StyleValue: the type-erased value a set rule gives one field.
//
// A settable field may hold any C++ type (a byte for the target, a language, a length,
// a stroke). A style property keeps it in a box that knows four things about what it
// holds: its 128-bit type identity (what every read compares before it uses the value),
// its value form, its debug text and how to hash itself. The identity is derived from the
// type's name, never from an address, so hashes that include it are the same in every
// run. The box is a shared, immutable record: copying a style value, and with it a style
// entry or a whole style list, raises one count and never copies the value.
//
// A type opts in through its FieldTraits, the same description that the element
// records use for their stored fields.
#pragma once

#include "tessary/foundations/elements/capability_id.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/shared_record.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tessary::foundations {

// The identity of a type stored in a style property.
struct StyleTypeId {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    friend constexpr bool operator==(const StyleTypeId&, const StyleTypeId&) = default;
};

namespace detail {

// The compiler's spelling of T, which names the type in full (namespaces included).
template <typename T>
[[nodiscard]] constexpr std::string_view style_type_name() noexcept
{
    return __PRETTY_FUNCTION__;
}

} // namespace detail

// Derived from the compiler's full spelling of the type with the compile-time name hash
// that also names capabilities, so the type check of a read compares two constants.
template <typename T>
inline constexpr StyleTypeId style_type_id = [] {
    const CapabilityId id = capability_id(detail::style_type_name<T>());
    return StyleTypeId{id.low, id.high};
}();

// How a field's type is seen by generic code (element_record.hpp): to_value, hash and
// debug are what a style property needs of it.
template <typename T>
struct FieldTraits;

// How the values of a field's type combine over nesting, for the types whose values do:
// `static T fold(T inner, T outer)` keeps what the inner value sets and takes the rest
// from the outer one. A settable field of such a type is read by folding every value the
// style chain gives it, innermost first, and then the default.
template <typename T>
struct FieldFold;

template <typename T>
concept FoldingType = requires(T inner, T outer) {
    { FieldFold<T>::fold(std::move(inner), std::move(outer)) } -> std::same_as<T>;
};

template <typename T>
concept StyleValueType = std::copy_constructible<T> && requires(const T& v, std::string& out,
                                                                platform::memo::SipHasher& h) {
    { FieldTraits<T>::to_value(v) } -> std::convertible_to<Value>;
    FieldTraits<T>::debug(out, v);
    FieldTraits<T>::hash(h, v);
};

class StyleValue {
public:
    // --- construction ---
    template <StyleValueType T>
    [[nodiscard]] static StyleValue of(T value)
    {
        return StyleValue(utils::SharedRef<Box>::make<Holder<std::decay_t<T>>>(std::move(value)));
    }

    // --- simple operations ---
    [[nodiscard]] StyleTypeId type_id() const noexcept { return m_box->type_id; }
    template <typename T>
    [[nodiscard]] bool holds() const noexcept
    {
        return m_box->type_id == style_type_id<T>;
    }
    // The value as T; only after holds<T>() said yes (the typed reads check it first).
    template <typename T>
    [[nodiscard]] const T& get_unchecked() const noexcept
    {
        return static_cast<const Holder<T>&>(*m_box).value;
    }
    // The value as scripts see it, for the generic field entries.
    [[nodiscard]] Value to_value() const { return m_box->to_value(); }
    void debug(std::string& out) const { m_box->debug(out); }
    [[nodiscard]] std::string debug_text() const
    {
        std::string out;
        debug(out);
        return out;
    }
    // The type identity first, then the value.
    void hash(platform::memo::SipHasher& hasher) const
    {
        hasher.write_u64(m_box->type_id.low);
        hasher.write_u64(m_box->type_id.high);
        m_box->hash(hasher);
    }
    // The holders of the box.
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_box.use_count(); }
    // Whether values of the held type fold over nesting (FieldFold).
    [[nodiscard]] bool folds() const noexcept { return m_box->folds; }
    // This (inner) value folded with `outer`, a value of the same type; none when the
    // types differ or do not fold.
    [[nodiscard]] std::optional<StyleValue> folded_with(const StyleValue& outer) const
    {
        if (!folds() || outer.type_id() != type_id())
            return std::nullopt;
        return m_box->fold(*outer.m_box);
    }

private:
    struct Box : utils::SharedRecord {
        explicit Box(StyleTypeId id) noexcept : type_id(id) {}
        [[nodiscard]] virtual Value to_value() const = 0;
        virtual void debug(std::string& out) const = 0;
        virtual void hash(platform::memo::SipHasher& hasher) const = 0;
        // Only called on boxes that fold, with an outer box of the same type.
        [[nodiscard]] virtual StyleValue fold(const Box& outer) const = 0;
        StyleTypeId type_id;  // kept in the box so that the check needs no virtual call
        bool folds = false;
    };
    template <typename T>
    struct Holder final : Box {
        explicit Holder(T v) : Box(style_type_id<T>), value(std::move(v)) { folds = FoldingType<T>; }
        [[nodiscard]] Value to_value() const override { return FieldTraits<T>::to_value(value); }
        void debug(std::string& out) const override { FieldTraits<T>::debug(out, value); }
        void hash(platform::memo::SipHasher& hasher) const override { FieldTraits<T>::hash(hasher, value); }
        [[nodiscard]] StyleValue fold(const Box& outer) const override
        {
            if constexpr (FoldingType<T>)
                return StyleValue::of(FieldFold<T>::fold(T(value), T(static_cast<const Holder&>(outer).value)));
            else
                throw utils::InternalFault("a style value whose type does not fold was folded");
        }
        T value;
    };

    explicit StyleValue(utils::SharedRef<Box> box) noexcept : m_box(std::move(box)) {}

    utils::SharedRef<Box> m_box;  // never empty, except in a moved-from value
};

} // namespace tessary::foundations
