// content_field.hpp - reading the fields of content by name or id.
//
// The name "label" and the id 255 stand for the content's label in every operation; they
// are checked before the element's own names, so no element field can be called "label".
// A field has a value when the record holds one; the style chain is not consulted here,
// so a settable field that was neither given nor stored by realization has none.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace tessary::foundations {

// 255 for "label" on every element; otherwise the element's own field id, or none.
[[nodiscard]] std::optional<std::uint8_t> content_field_id(const Content& content, std::string_view name);

// The value of a field id (255: the label); none when the record holds none.
[[nodiscard]] std::optional<Value> content_field_by_id(const Content& content, std::uint8_t id);

// Field access: the value, or "{element} does not have field {name}" / "field {name} in
// {element} is not known at this point".
[[nodiscard]] diag::StrResult<Value> content_field(const Content& content, std::string_view name);

// The method `at`: as content_field, but a given default stands in for a missing value,
// and without one the message ends with " and no default was specified".
[[nodiscard]] diag::StrResult<Value> content_at(const Content& content, std::string_view name,
                                                std::optional<Value> fallback);

// The method `has`: whether the record holds the field; false for names that are not fields.
[[nodiscard]] bool content_has_field(const Content& content, std::string_view name);

// The method `fields`: the held fields in field-table order, then "label" when labelled.
[[nodiscard]] Dictionary content_fields_collect(const Content& content);

// An element selector's field filter as a dictionary (255 is "label"); a repeated key
// keeps its first place and takes the later value.
[[nodiscard]] Dictionary selector_fields_dict(const ElementTable& element,
                                              std::span<const std::pair<std::uint8_t, Value>> filter);

} // namespace tessary::foundations
