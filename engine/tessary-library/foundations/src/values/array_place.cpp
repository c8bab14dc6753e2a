// array_place.cpp - in-place changes of a stored array.
#include "tessary/foundations/values/array_place.hpp"

namespace tessary::foundations {

namespace {

// Changes a caller's array in place, or hands out a pointer into it. An index is first resolved
// against the current size, and only then is writable storage asked for through
// vec_mut().make_mut(), so a failed call leaves the items as they were. Failures come back as
// strings without a source position.
diag::StrResult<Value> array_place_fail(std::string message) { return std::unexpected(Str(message)); }

} // namespace

void array_push(Array& place, Value value) { place.push(std::move(value)); }

diag::StrResult<Value> array_pop(Array& place)
{
    auto last = place.pop();
    if (!last)
        return array_place_fail("array is empty");
    return std::move(*last);
}

diag::StrResult<void> array_insert(Array& place, std::int64_t index, Value value)
{
    std::size_t len = place.size();
    auto at = resolve_array_bound(index, len);
    if (!at)
        return std::unexpected(Str(array_out_of_bounds(index, len, false)));
    // Insertion uses resolve_array_bound because a vector also accepts a new item at its end,
    // where no element exists; removal needs an existing one.
    auto& items = place.vec_mut().make_mut();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(*at), std::move(value));
    return {};
}

diag::StrResult<Value> array_remove(Array& place, std::int64_t index, std::optional<Value> fallback)
{
    auto at = resolve_array_index(index, place.size());
    if (!at) {
        if (fallback)
            return std::move(*fallback);
        return array_place_fail(array_out_of_bounds(index, place.size(), true));
    }
    auto& items = place.vec_mut().make_mut();
    // Moved out before erase, which shifts later items down: removing index 1 of (a, b, c) returns
    // b and leaves (a, c).
    Value removed = std::move(items[*at]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(*at));
    return removed;
}

diag::StrResult<Value> array_at(const Array& array, std::int64_t index, std::optional<Value> fallback)
{
    if (const Value* item = array.at(index))
        return *item;
    if (fallback)
        return std::move(*fallback);
    return array_place_fail(array_out_of_bounds(index, array.size(), true));
}

diag::StrResult<Value*> array_at_mut(Array& place, std::int64_t index)
{
    auto at = resolve_array_index(index, place.size());
    if (!at)
        return std::unexpected(Str(array_out_of_bounds(index, place.size(), false)));
    // The pointer aims into the vector's own storage, so a later insertion or removal can
    // invalidate it.
    return &place.vec_mut().make_mut()[*at];
}

diag::StrResult<Value*> array_first_mut(Array& place)
{
    // front() on an empty vector is undefined, hence the check first.
    if (place.empty())
        return std::unexpected(Str("array is empty"));
    return &place.vec_mut().make_mut().front();
}

diag::StrResult<Value*> array_last_mut(Array& place)
{
    if (place.empty())
        return std::unexpected(Str("array is empty"));
    return &place.vec_mut().make_mut().back();
}

} // namespace tessary::foundations
