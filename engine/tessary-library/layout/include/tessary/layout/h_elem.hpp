// h_elem.hpp - h: horizontal spacing in a line, and Spacing, the amount that spacing
// takes: a relative length, or a fraction of the space that is left.
//
// Weak spacing collapses at the start and end of a paragraph, and markup spaces next to
// it are removed.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/fr.hpp"
#include "tessary/geometry/rel.hpp"

#include <variant>

namespace tessary::layout {

struct Spacing {
    std::variant<Rel, Fr> amount;

    [[nodiscard]] bool is_fractional() const noexcept { return std::holds_alternative<Fr>(amount); }
    // No space at all: 0fr, or 0% + 0pt + 0em.
    [[nodiscard]] bool is_zero() const noexcept
    {
        if (const auto* fraction = std::get_if<Fr>(&amount))
            return fraction->value == 0.0;
        const Rel& rel = std::get<Rel>(amount);
        return rel.rel.value == 0.0 && rel.abs.abs.to_raw() == 0.0 && rel.abs.em.get() == 0.0;
    }
    friend bool operator==(const Spacing&, const Spacing&) = default;
};

struct HElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        Spacing amount;
        foundations::Settable<bool> weak;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::amount, "amount">(
                "How much spacing to insert.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::weak, "weak", []() -> bool { return false; }>(
                "Whether the spacing collapses at the start or end of a paragraph and next to other weak spacing.")};
    };
    static constexpr std::string_view debug_name = "HElem";
    static constexpr std::uint8_t weak_field = 1;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Horizontal spacing of `amount`, weak when `weak` says so (unset: read from the styles).
[[nodiscard]] foundations::Content content_h(Spacing amount, std::optional<bool> weak = std::nullopt);

// The weak spacing of no width (0pt, weak), built once and shared: what show rules put
// where spacing should collapse into its neighbours.
[[nodiscard]] foundations::Content shared_weak_zero_h();

} // namespace tessary::layout

namespace tessary::foundations {

// A relative length reads back as a length when its ratio is zero, as a ratio when its
// length is zero, else as a relative length.
template <>
struct FieldTraits<layout::Spacing> {
    [[nodiscard]] static Value to_value(const layout::Spacing& s);
    [[nodiscard]] static bool equal(const layout::Spacing& a, const layout::Spacing& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::Spacing& s);
    static void debug(std::string& out, const layout::Spacing& s);
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Relative), CastSpec::of_kind(ValueKind::Fraction));
    }
};

template <>
struct Cast<layout::Spacing> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<layout::Rel>::is(v) || v.is(ValueKind::Fraction); }
    [[nodiscard]] static diag::HintedResult<layout::Spacing> cast(Value v)
    {
        if (v.is(ValueKind::Fraction))
            return layout::Spacing{v.as_fraction()};
        return layout::Spacing{TESSARY_TRY(Cast<layout::Rel>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::Spacing>::describe(); }
};

} // namespace tessary::foundations
