// element_sequence.hpp - the sequence element: pieces of content joined into one, and
// the shared empty content.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

#include <vector>

namespace tessary::foundations {

struct SequenceElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        std::vector<Content> children;  // each child holds one reference
        static constexpr auto members = std::tuple{field<&Fields::children, "children">("The elements.", FieldFlag::Positional | FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "Sequence";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

// A new handle on the one empty sequence, made on first use and never released.
[[nodiscard]] Content content_empty();

// No items: the empty content; one item: that item itself; more: a new sequence of the
// items in order (a sequence among them stays one child).
[[nodiscard]] Content content_sequence(std::vector<Content> items);

// The children of a sequence.
[[nodiscard]] inline const std::vector<Content>& sequence_children(const Content& sequence) noexcept
{
    return content_fields<SequenceElem>(sequence).children;
}

} // namespace tessary::foundations
