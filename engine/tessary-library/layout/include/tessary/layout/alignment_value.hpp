// alignment_value.hpp - alignments as values of the type `alignment`, and the casts that
// take them: to an alignment, and to a side.
//
// Everything here is inline so that the value library itself (string trimming takes an
// alignment) can use it without linking the layout library.
#pragma once

#include "tessary/foundations/cast.hpp"
#include "tessary/foundations/dyn_value.hpp"
#include "tessary/foundations/type_table.hpp"
#include "tessary/foundations/value.hpp"
#include "tessary/layout/alignment.hpp"

#include <memory>

namespace tessary::layout {

[[nodiscard]] inline const foundations::TypeTable& alignment_type() noexcept
{
    static const foundations::TypeTable table{
        "alignment", "alignment", "Alignment",
        "Where to align something along an axis. Horizontal alignments are `start`, `left`, `center`, `right` "
        "and `end`; vertical alignments are `top`, `horizon` and `bottom`.",
        nullptr, &foundations::empty_scope};
    return table;
}

class AlignmentPayload final : public foundations::DynPayload {
public:
    explicit AlignmentPayload(Alignment alignment) noexcept : m_alignment(alignment) {}
    [[nodiscard]] Alignment alignment() const noexcept { return m_alignment; }
    [[nodiscard]] const foundations::TypeTable& type() const noexcept override { return alignment_type(); }
    [[nodiscard]] std::string repr() const override { return m_alignment.repr(); }
    [[nodiscard]] bool equal(const DynPayload& other) const noexcept override
    {
        const auto* o = dynamic_cast<const AlignmentPayload*>(&other);
        return o != nullptr && o->m_alignment == m_alignment;
    }
    void hash(platform::memo::SipHasher& hasher) const override
    {
        // An absent component is fed as a value no component has.
        hasher.write_u8(m_alignment.x() ? static_cast<std::uint8_t>(*m_alignment.x()) : 0xff);
        hasher.write_u8(m_alignment.y() ? static_cast<std::uint8_t>(*m_alignment.y()) : 0xff);
    }

private:
    Alignment m_alignment;
};

[[nodiscard]] inline foundations::Value alignment_value(Alignment alignment)
{
    return foundations::Value(foundations::DynValue(std::make_shared<const AlignmentPayload>(alignment)));
}

// The alignment a value holds; none for any other value.
[[nodiscard]] inline std::optional<Alignment> value_alignment(const foundations::Value& value) noexcept
{
    if (!value.is(foundations::ValueKind::Dyn))
        return std::nullopt;
    const auto* payload = value.as_dyn().downcast<AlignmentPayload>();
    return payload != nullptr ? std::optional(payload->alignment()) : std::nullopt;
}

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct Cast<layout::Alignment> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return layout::value_alignment(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<layout::Alignment> cast(Value v) { return *layout::value_alignment(v); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(layout::alignment_type()); }
};

// A side is written as the alignment of that side; every other alignment is refused.
template <>
struct Cast<layout::Side> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return layout::value_alignment(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<layout::Side> cast(Value v)
    {
        if (auto side = layout::value_alignment(v)->to_side())
            return *side;
        return std::unexpected(diag::HintedString("cannot convert this alignment to a side"));
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(layout::alignment_type()); }
};

} // namespace tessary::foundations
