// content_field.cpp - field access on content.
#include "tessary/foundations/content/content_field.hpp"

#include "tessary/foundations/values/str.hpp"

#include <fmt/format.h>

namespace tessary::foundations {

namespace {

// Reads the fields of a content by name or by id, treating the label as an extra field outside the
// element's table. Lookups by name test for the label first, so it wins over a table field of the
// same name. A name that matches nothing and a field whose getter gives no value are reported with
// different messages; content_at lets a fallback replace either one.
constexpr std::string_view label_field_name = "label";
constexpr std::string_view no_default = " and no default was specified";

std::string missing_field(const Content& content, std::string_view name)
{
    return fmt::format("{} does not have field {}", content.element().name, repr_str(name));
}

std::string unknown_yet(const Content& content, std::string_view name)
{
    return fmt::format("field {} in {} is not known at this point", repr_str(name), content.element().name);
}

// The element's own field id, when it is one of its fields.
std::optional<std::uint8_t> own_field_id(const Content& content, std::string_view name)
{
    auto id = content.element().element_field_id(name);
    // Callers index the table with this id unchecked, so an id past its end counts as no field:
    // with three fields, 0 to 2 pass and 3 does not.
    if (id && *id < content.element().fields.size())
        return id;
    return std::nullopt;
}

// The content must have a label, since the optional is dereferenced unchecked; callers test for it
// first.
Value label_value(const Content& content) { return Value(*content.label()); }

} // namespace

std::optional<std::uint8_t> content_field_id(const Content& content, std::string_view name)
{
    if (name == label_field_name)
        return label_field_id;
    // This id is not checked against the table size; content_field_by_id makes that check itself.
    return content.element().element_field_id(name);
}

std::optional<Value> content_field_by_id(const Content& content, std::uint8_t id)
{
    // The label id is not an index into the table, so it is handled before the range check. An
    // absent label, an id out of range and a getter without a value all come back as nullopt.
    if (id == label_field_id)
        return content.label() ? std::optional<Value>(label_value(content)) : std::nullopt;
    if (id >= content.element().fields.size())
        return std::nullopt;
    return content.element().fields[id].field_get(content);
}

diag::StrResult<Value> content_field(const Content& content, std::string_view name)
{
    if (name == label_field_name) {
        if (content.label())
            return label_value(content);
        return std::unexpected(Str(missing_field(content, name)));
    }
    auto id = own_field_id(content, name);
    if (!id)
        return std::unexpected(Str(missing_field(content, name)));
    if (auto value = content.element().fields[*id].field_get(content))
        return std::move(*value);
    return std::unexpected(Str(unknown_yet(content, name)));
}

diag::StrResult<Value> content_at(const Content& content, std::string_view name, std::optional<Value> fallback)
{
    std::string message;
    if (name == label_field_name) {
        if (content.label())
            return label_value(content);
        message = missing_field(content, name);
    } else if (auto id = own_field_id(content, name)) {
        if (auto value = content.element().fields[*id].field_get(content))
            return std::move(*value);
        message = unknown_yet(content, name);
    } else {
        message = missing_field(content, name);
    }
    // Reached only when no value was found. A fallback hides the reason; without one, the message
    // gets the suffix saying that no default was specified.
    if (fallback)
        return std::move(*fallback);
    return std::unexpected(Str(message + std::string(no_default)));
}

bool content_has_field(const Content& content, std::string_view name)
{
    if (name == label_field_name)
        return content.label().has_value();
    auto id = own_field_id(content, name);
    // Asks whether the field is set instead of reading it, and an unknown name simply gives false.
    return id && content.element().fields[*id].field_is_set(content);
}

Dictionary content_fields_collect(const Content& content)
{
    Dictionary out;
    for (const FieldTableEntry& field : content.element().fields)
        if (auto value = field.field_get(content))
            out.insert(Str(field.name), std::move(*value));
    // Added last, so the label follows the element's fields in insertion order.
    if (content.label())
        out.insert(Str(label_field_name), label_value(content));
    return out;
}

Dictionary selector_fields_dict(const ElementTable& element, std::span<const std::pair<std::uint8_t, Value>> filter)
{
    Dictionary out;
    // Each id must be the label id or a valid table index, as there is no range check. If an id
    // occurs twice, the later value replaces the earlier one but keeps its position.
    for (const auto& [id, value] : filter)
        out.insert(Str(id == label_field_id ? label_field_name : element.fields[id].name), value);
    return out;
}

} // namespace tessary::foundations
