// nested_arrays.hpp - order and hashing of arrays without recursion (equality of nested
// containers is in nested_equal.hpp).
//
// Arrays nest as deep as a script cares to build them (one level per loop iteration), so
// the walks over arrays inside arrays keep their own stack of positions on the heap
// instead of one call frame per level. Items that are not arrays go to the value
// operations as before.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/value.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <compare>
#include <span>
#include <vector>

namespace tessary::foundations {

// Item by item with ops_compare: the first unequal or failing pair decides, else the
// shorter array comes first.
[[nodiscard]] diag::StrResult<std::partial_ordering> array_compare(const Array& a, const Array& b);
// Feeds the length and then every item, exactly as a recursive walk would.
void array_hash(platform::memo::SipHasher& hasher, const Array& array);

// Visits `items` in order and the items of nested arrays in place of those arrays, at any
// depth: enter(array) comes before an array's items, leaf(value) is called for every other
// item. A leaf that answers false ends the walk, and so does this function's answer.
template <typename Enter, typename Leaf>
bool walk_nested_items(std::span<const Value> items, Enter&& enter, Leaf&& leaf)
{
    struct Frame {
        std::span<const Value> items;
        std::size_t next = 0;
    };
    std::vector<Frame> stack{{items}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.items.size()) {
            stack.pop_back();
            continue;
        }
        const Value& item = top.items[top.next++];
        if (item.is(ValueKind::Array)) {
            enter(item.as_array());
            stack.push_back({item.as_array().items()});  // `top` is invalid from here
            continue;
        }
        if (!leaf(item))
            return false;
    }
    return true;
}

} // namespace tessary::foundations
