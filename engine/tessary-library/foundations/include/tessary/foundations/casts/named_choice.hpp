// named_choice.hpp - casts of settings that take one of a fixed set of named strings.
//
// A choice matches a string value byte for byte (case-sensitive; a symbol is not taken).
// Its description lists each name as one accepted value with its documentation, in
// declaration order, so a wrong string reads: expected "lining", "old-style", or auto.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace tessary::foundations {

template <typename E>
struct Choice {
    std::string_view name;
    std::string_view docs;
    E value;
};

// The choice whose name a string value equals byte for byte; null for any other value,
// a symbol with the same text included.
template <typename E>
[[nodiscard]] const Choice<E>* choice_lookup(std::span<const Choice<E>> choices, const Value& v) noexcept
{
    if (!v.is(ValueKind::Str))
        return nullptr;
    const std::string_view text = v.as_str().view();
    for (const auto& choice : choices)
        if (choice.name == text)
            return &choice;
    return nullptr;
}

// Each name as one accepted string value with its documentation, in table order.
template <typename E>
[[nodiscard]] CastSpec choice_describe(std::span<const Choice<E>> choices)
{
    std::vector<CastSpec> members;
    members.reserve(choices.size());
    for (const auto& choice : choices)
        members.push_back(CastSpec::one_value(Value(Str(choice.name)), choice.docs));
    return CastSpec::any_of(std::move(members));
}

// Specialise with `static constexpr std::array<Choice<E>, N> choices` for an enumeration.
template <typename E>
struct ChoiceTable;

template <typename E>
concept NamedChoice = requires { ChoiceTable<E>::choices; };

// The name of a choice, as it reads back as a value.
template <NamedChoice E>
[[nodiscard]] constexpr std::string_view choice_name(E value) noexcept
{
    for (const auto& choice : ChoiceTable<E>::choices)
        if (choice.value == value)
            return choice.name;
    return {};
}

template <NamedChoice E>
struct Cast<E> {
    [[nodiscard]] static const Choice<E>* lookup(const Value& v) noexcept
    {
        return choice_lookup<E>(ChoiceTable<E>::choices, v);
    }
    [[nodiscard]] static bool is(const Value& v) noexcept { return lookup(v) != nullptr; }
    [[nodiscard]] static diag::HintedResult<E> cast(Value v) { return lookup(v)->value; }
    [[nodiscard]] static CastSpec describe() { return choice_describe<E>(ChoiceTable<E>::choices); }
};

} // namespace tessary::foundations
