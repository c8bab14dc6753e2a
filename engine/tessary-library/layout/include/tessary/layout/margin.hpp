// margin.hpp - Margin: the page margins, per side auto or a relative length, with inside
// and outside margins for two-sided printing; and PageBinding, the side pages are bound on.
//
// When `two_sided` is true the left slot holds the inside margin and the right slot the
// outside one; the page's binding decides which physical side each falls on.
#pragma once

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/layout_types/sides_value.hpp"

namespace tessary::layout {

using MarginSide = std::optional<foundations::Smart<Rel>>;  // unset, auto, or a length

struct Margin {
    Sides<MarginSide> sides;
    std::optional<bool> two_sided;

    friend bool operator==(const Margin&, const Margin&) = default;
};

// Every side auto, two-sidedness unset: the page's default.
[[nodiscard]] Margin margin_default();
[[nodiscard]] Margin margin_fold(Margin inner, Margin outer);

enum class PageBinding : std::uint8_t { Left, Right };

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct FieldTraits<layout::Margin> {
    [[nodiscard]] static Value to_value(const layout::Margin& m);
    [[nodiscard]] static bool equal(const layout::Margin& a, const layout::Margin& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::Margin& m);
    static void debug(std::string& out, const layout::Margin& m);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<layout::Margin> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Auto) || Cast<layout::Rel>::is(v) || v.is(ValueKind::Dictionary);
    }
    [[nodiscard]] static diag::HintedResult<layout::Margin> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::Margin>::describe(); }
};

template <>
struct FieldFold<layout::Margin> {
    [[nodiscard]] static layout::Margin fold(layout::Margin inner, layout::Margin outer)
    {
        return layout::margin_fold(std::move(inner), std::move(outer));
    }
};

// Reads back as the alignment `left` or `right`.
template <>
struct FieldTraits<layout::PageBinding> {
    [[nodiscard]] static Value to_value(layout::PageBinding b)
    {
        return alignment_value(layout::Alignment::horizontal(b == layout::PageBinding::Left ? layout::HAlignment::Left
                                                                                            : layout::HAlignment::Right));
    }
    [[nodiscard]] static bool equal(layout::PageBinding a, layout::PageBinding b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::PageBinding b) { h.write_u8(static_cast<std::uint8_t>(b)); }
    static void debug(std::string& out, layout::PageBinding b) { out += b == layout::PageBinding::Left ? "Left" : "Right"; }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Alignment>::describe(); }
};

// Only the lone horizontal alignments `left` and `right` name a binding side.
template <>
struct Cast<layout::PageBinding> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<layout::Alignment>::is(v); }
    [[nodiscard]] static diag::HintedResult<layout::PageBinding> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Alignment>::describe(); }
};

} // namespace tessary::foundations
