// array.cpp - array access and the shared index messages.
#include "tessary/foundations/values/array.hpp"

#include "tessary/foundations/values/value.hpp"

#include "values/nested_release.hpp"

#include <fmt/format.h>

namespace tessary::foundations {

// Turns script indexes, which may count from the back, into positions, and holds the array's
// checked access, teardown, push and pop. In an array of 3, -1 resolves to 2, while 3 and -4
// resolve to nothing. resolve_array_bound() accepts 3 as well, as a slice end needs, and leaves
// the rest to resolve_array_index().
std::optional<std::size_t> resolve_array_index(std::int64_t index, std::size_t len) noexcept
{
    std::int64_t resolved = index;
    if (index < 0 && __builtin_add_overflow(static_cast<std::int64_t>(len), index, &resolved))
        return std::nullopt;
    if (resolved < 0 || static_cast<std::uint64_t>(resolved) >= len)
        return std::nullopt;
    return static_cast<std::size_t>(resolved);
}

std::optional<std::size_t> resolve_array_bound(std::int64_t index, std::size_t len) noexcept
{
    // Only a non-negative index can name the end: a negative one resolves below the length.
    if (index >= 0 && static_cast<std::uint64_t>(index) == len)
        return len;
    return resolve_array_index(index, len);
}

std::string array_out_of_bounds(std::int64_t index, std::size_t len, bool no_default)
{
    return fmt::format("array index out of bounds (index: {}, len: {}){}", index, len,
                       no_default ? " and no default value was specified" : "");
}

const Value* Array::at(std::int64_t index) const noexcept
{
    auto i = resolve_array_index(index, size());
    return i ? &m_items[*i] : nullptr;
}

Array::~Array()
{
    // Runs before m_items is destroyed, so the helper still finds the items in place.
    detail::release_nested_items(*this);
}

void Array::push(Value item) { m_items.push_back(std::move(item)); }

std::optional<Value> Array::pop()
{
    if (empty())
        return std::nullopt;
    auto& items = m_items.make_mut();
    // Moved out before pop_back() destroys the slot; the empty test above guarantees that back()
    // exists.
    Value last = std::move(items.back());
    items.pop_back();
    return last;
}

} // namespace tessary::foundations
