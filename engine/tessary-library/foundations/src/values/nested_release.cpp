// nested_release.cpp - the work list behind the release of nested containers.
#include "values/nested_release.hpp"

namespace tessary::foundations::detail {

namespace {

bool nested_release_is_container(const Value& v) { return v.is(ValueKind::Array) || v.is(ValueKind::Dictionary); }

} // namespace

void take_nested(Value& value, std::vector<Value>& pending)
{
    if (value.is(ValueKind::Dictionary)) {
        value.as_dict_mut().take_nested_values(pending);
        return;
    }
    if (!value.is(ValueKind::Array))
        return;
    utils::EcoVec<Value>& items = value.as_array_mut().vec_mut();
    if (items.empty() || !items.is_unique())
        return;
    for (Value& item : items.make_mut())
        if (nested_release_is_container(item))
            pending.push_back(std::move(item));
}

void release_pending(std::vector<Value>& pending) noexcept
{
    try {
        while (!pending.empty()) {
            Value next = std::move(pending.back());
            pending.pop_back();
            take_nested(next, pending);
        }
    } catch (...) {
        // Out of memory for the work list: what is left is released the plain way.
    }
}

void release_nested_items(Array& array) noexcept
{
    utils::EcoVec<Value>& items = array.vec_mut();
    if (items.empty() || !items.is_unique())
        return;
    std::vector<Value> pending;
    try {
        for (Value& item : items.make_mut())
            if (nested_release_is_container(item))
                pending.push_back(std::move(item));
    } catch (...) {
        // As above: the items not moved yet are released with the array.
    }
    release_pending(pending);
}

} // namespace tessary::foundations::detail
