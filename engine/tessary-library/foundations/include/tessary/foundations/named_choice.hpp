// named_choice.hpp - casts of settings that take one of a fixed set of named strings.
//
// A choice matches a string value byte for byte (case-sensitive; a symbol is not taken).
// Its description lists each name as one accepted value with its documentation, in
// declaration order, so a wrong string reads: expected "lining", "old-style", or auto.
#pragma once

#include "tessary/foundations/cast.hpp"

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

// Specialise with `static constexpr std::array<Choice<E>, N> choices` for an enumeration.
template <typename E>
struct ChoiceTable;

template <typename E>
concept NamedChoice = requires { ChoiceTable<E>::choices; };

template <NamedChoice E>
struct Cast<E> {
    [[nodiscard]] static const Choice<E>* lookup(const Value& v) noexcept
    {
        if (!v.is(ValueKind::Str))
            return nullptr;
        for (const auto& choice : ChoiceTable<E>::choices)
            if (choice.name == v.as_str().view())
                return &choice;
        return nullptr;
    }
    [[nodiscard]] static bool is(const Value& v) noexcept { return lookup(v) != nullptr; }
    [[nodiscard]] static diag::HintedResult<E> cast(Value v) { return lookup(v)->value; }
    [[nodiscard]] static CastSpec describe()
    {
        std::vector<CastSpec> members;
        for (const auto& choice : ChoiceTable<E>::choices)
            members.push_back(CastSpec::one_value(Value(Str(choice.name)), choice.docs));
        return CastSpec::any_of(std::move(members));
    }
};

} // namespace tessary::foundations
