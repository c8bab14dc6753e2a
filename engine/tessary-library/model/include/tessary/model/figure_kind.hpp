// figure_kind.hpp - FigureKind: what a figure holds, an element (its function, such as
// `table`) or a custom name; figures of one kind share a counter.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/str.hpp"

#include <variant>

namespace tessary::model {

struct FigureKind {
    std::variant<const foundations::ElementTable*, foundations::Str> value;

    [[nodiscard]] const foundations::ElementTable* element() const noexcept
    {
        const auto* element = std::get_if<const foundations::ElementTable*>(&value);
        return element ? *element : nullptr;
    }
    friend bool operator==(const FigureKind& a, const FigureKind& b) = default;
};

// The kind as scripts see it: the element function, or the name.
[[nodiscard]] foundations::Value figure_kind_value(const FigureKind& kind);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::FigureKind> {
    [[nodiscard]] static Value to_value(const model::FigureKind& k) { return model::figure_kind_value(k); }
    [[nodiscard]] static bool equal(const model::FigureKind& a, const model::FigureKind& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const model::FigureKind& k);
    static void debug(std::string& out, const model::FigureKind& k);
    [[nodiscard]] static CastSpec describe();
};

// A function, a type or a symbol names an element; a string is a custom name.
template <>
struct Cast<model::FigureKind> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Function) || v.is(ValueKind::Type) || v.is(ValueKind::Symbol) ||
               v.is(ValueKind::Str);
    }
    [[nodiscard]] static diag::HintedResult<model::FigureKind> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::FigureKind>::describe(); }
};

} // namespace tessary::foundations
