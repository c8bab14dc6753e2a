// style_property.hpp - StyleProperty: a set rule's value for one field of one element.
#pragma once

#include "tessary/foundations/styles/style_value.hpp"
#include "tessary/syntax/span.hpp"

#include <cstdint>

namespace tessary::foundations {

struct ElementTable;

struct StyleProperty {
    // Compared by the identity of the table: one table per element kind.
    const ElementTable* element = nullptr;
    // The index in the element's field table; label_field_id (255) for the label.
    std::uint8_t field = 0;
    StyleValue value;
    // Detached when an element's set entry makes the property; the evaluator then gives
    // every property of the list the set rule's span.
    syntax::Span span = syntax::Span::detached();
    // Set on every property of a list that a set rule in markup produced.
    bool from_set_rule = false;
    // Set by realization and document layout on styles they re-apply from outside.
    bool from_outside = false;

    template <StyleValueType T>
    [[nodiscard]] static StyleProperty make(const ElementTable& element, std::uint8_t field, T value,
                                            syntax::Span span = syntax::Span::detached())
    {
        return StyleProperty{&element, field, StyleValue::of(std::move(value)), span};
    }

    [[nodiscard]] bool is_of(const ElementTable& e, std::uint8_t f) const noexcept
    {
        return element == &e && field == f;
    }
};

} // namespace tessary::foundations
