// choice_or_none.hpp - ChoiceOrNone: a setting that is one of a fixed set of named strings,
// or none (a page break's `to`, a citation's `form`).
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"

#include <optional>

namespace tessary::foundations {

template <NamedChoice E>
struct ChoiceOrNone {
    std::optional<E> choice;  // none: no choice

    friend bool operator==(const ChoiceOrNone&, const ChoiceOrNone&) = default;
};

// Reads back as the choice's name or none; hashed as none (0) or the choice's place + 1.
template <NamedChoice E>
struct FieldTraits<ChoiceOrNone<E>> {
    [[nodiscard]] static Value to_value(const ChoiceOrNone<E>& c)
    {
        return c.choice ? Value(Str(choice_name(*c.choice))) : Value::none();
    }
    [[nodiscard]] static bool equal(const ChoiceOrNone<E>& a, const ChoiceOrNone<E>& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const ChoiceOrNone<E>& c)
    {
        h.write_u8(c.choice ? static_cast<std::uint8_t>(static_cast<std::uint8_t>(*c.choice) + 1) : 0);
    }
    static void debug(std::string& out, const ChoiceOrNone<E>& c)
    {
        out += c.choice ? repr_str(choice_name(*c.choice)) : std::string("None");
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<E>::describe(), CastSpec::of_kind(ValueKind::None));
    }
};

template <NamedChoice E>
struct Cast<ChoiceOrNone<E>> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::None) || Cast<E>::is(v); }
    [[nodiscard]] static diag::HintedResult<ChoiceOrNone<E>> cast(Value v)
    {
        if (v.is(ValueKind::None))
            return ChoiceOrNone<E>{};
        return ChoiceOrNone<E>{TESSARY_TRY(Cast<E>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<ChoiceOrNone<E>>::describe(); }
};

} // namespace tessary::foundations
