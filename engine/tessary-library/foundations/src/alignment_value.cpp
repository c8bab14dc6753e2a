// alignment_value.cpp - the alignment type's record and the text forms and hash of its values.
#include "tessary/foundations/alignment_value.hpp"

#include "tessary/foundations/type_table.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

const TypeTable& alignment_type() noexcept
{
    static const TypeTable table{
        "alignment", "alignment", "Alignment",
        "Where to align something along an axis. Horizontal alignments are `start`, `left`, `center`, `right` "
        "and `end`; vertical alignments are `top`, `horizon` and `bottom`.",
        nullptr, &empty_scope};
    return table;
}

std::optional<layout::Alignment> value_alignment(const Value& value) noexcept
{
    if (!value.is(ValueKind::Dyn))
        return std::nullopt;
    const auto* alignment = value.as_dyn().get<layout::Alignment>();
    return alignment != nullptr ? std::optional(*alignment) : std::nullopt;
}

void DynTraits<layout::Alignment>::debug(layout::Alignment, std::string& out) { out += alignment_type().title; }

void DynTraits<layout::Alignment>::hash(layout::Alignment alignment, platform::memo::SipHasher& hasher)
{
    // An absent component is fed as a value no component has.
    hasher.write_u8(alignment.x() ? static_cast<std::uint8_t>(*alignment.x()) : 0xff);
    hasher.write_u8(alignment.y() ? static_cast<std::uint8_t>(*alignment.y()) : 0xff);
}

} // namespace tessary::foundations
