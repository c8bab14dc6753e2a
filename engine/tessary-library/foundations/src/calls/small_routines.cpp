// small_routines.cpp - modifier sets, type constructors, the array and version
// constructors' conversions and font-feature entries.
#include "tessary/foundations/calls/small_routines.hpp"

#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/limits.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/version.hpp"

#include <fmt/format.h>

namespace tessary::foundations {

// Small conversions behind built-in calls: matching a modifier in a dotted set, fetching a type's
// constructor, turning values into arrays, flattening version parts and packing font feature
// names. The functions share no state and do not call each other, apart from the array conversion,
// which uses the integer helper and its own description for errors. Those that can fail return the
// error to the caller.
bool modifier_set_contains(std::string_view set, std::string_view modifier) noexcept
{
    if (set.empty())
        return false;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = set.find('.', start);
        // Whole parts are compared, never substrings. For the set "bold.italic" the first part
        // runs from 0 to the dot at 4 and the second starts at 5, so "italic" matches and "ital"
        // does not.
        std::string_view part = set.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part == modifier)
            return true;
        if (dot == std::string_view::npos)
            return false;
        start = dot + 1;
    }
}

diag::StrResult<Func> type_constructor_of(Type type)
{
    // Constructor records are static tables, built before any call can reach them.
    if (type.table->constructor == nullptr)
        return std::unexpected(utils::SharedText(fmt::format("type {} does not have a constructor", type.table->name)));
    return Func(*type.table->constructor);
}

namespace {

// One integer per item: bytes and version components alike.
template <typename Item>
diag::HintedResult<Array> integers(std::span<const Item> items)
{
    // One value is 32 bytes: a large buffer would take 32 times its size.
    if (items.size() > max_array_len)
        return std::unexpected(diag::HintedString("number too large"));
    std::vector<Value> values;
    values.reserve(items.size());
    for (Item item : items)
        values.emplace_back(static_cast<std::int64_t>(item));
    return Array(utils::EcoVec<Value>(std::move(values)));
}

} // namespace

diag::HintedResult<Array> array_from_value(Value value)
{
    switch (value.kind()) {
    case ValueKind::Array: return value.as_array();
    case ValueKind::Bytes: return integers(value.as_bytes().view());
    case ValueKind::Version: return integers(value.as_version().components());
    // The accepted kinds in the message come from array_from_value_describe, so a new case in this
    // switch needs a matching entry there.
    default: return std::unexpected(cast_info_error(array_from_value_describe(), value));
    }
}

CastSpec array_from_value_describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Array), CastSpec::of_kind(ValueKind::Bytes),
                            CastSpec::of_kind(ValueKind::Version)});
}

utils::EcoVec<std::uint32_t> version_components_flatten(std::span<const VersionPart> parts)
{
    // Order is kept and lists are opened in place: the parts 1, [2, 3], 4 give 1, 2, 3, 4. An
    // empty list adds nothing.
    utils::EcoVec<std::uint32_t> components;
    for (const VersionPart& part : parts) {
        if (const auto* one = std::get_if<std::uint32_t>(&part))
            components.push_back(*one);
        else
            for (std::uint32_t c : std::get<std::vector<std::uint32_t>>(part))
                components.push_back(c);
    }
    return components;
}

diag::HintedResult<FeatureSetting> feature_entry_to_tag(std::string_view name, Value value)
{
    // A value that does not cast to an unsigned 32-bit integer returns its error here, before any
    // tag is built.
    std::uint32_t setting = TESSARY_TRY(cast_value<std::uint32_t>(std::move(value)));
    std::uint32_t tag = 0;
    if (!name.empty())
        for (std::size_t i = 0; i < 4; ++i)
            tag = (tag << 8) | (i < name.size() ? static_cast<std::uint8_t>(name[i]) : std::uint32_t{' '});
    return FeatureSetting{tag, setting};
}

} // namespace tessary::foundations
