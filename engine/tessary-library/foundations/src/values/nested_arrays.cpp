// nested_arrays.cpp - walks over nested arrays with a heap stack.
#include "tessary/foundations/values/nested_arrays.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <vector>

namespace tessary::foundations {

namespace {

// One level of a walk over two arrays side by side.
struct PairFrame {
    std::span<const Value> x;
    std::span<const Value> y;
    std::size_t next = 0;  // the next position to visit
};

} // namespace

diag::StrResult<std::partial_ordering> array_compare(const Array& a, const Array& b)
{
    std::vector<PairFrame> stack{{a.items(), b.items()}};
    while (!stack.empty()) {
        PairFrame& top = stack.back();
        if (top.next == std::min(top.x.size(), top.y.size())) {
            auto order = top.x.size() <=> top.y.size();
            stack.pop_back();
            if (order != 0)
                return order;
            continue;
        }
        const Value& x = top.x[top.next];
        const Value& y = top.y[top.next];
        ++top.next;
        if (x.is(ValueKind::Array) && y.is(ValueKind::Array)) {
            stack.push_back({x.as_array().items(), y.as_array().items()});  // `top` is invalid from here
            continue;
        }
        auto order = TESSARY_TRY(ops_compare(x, y));
        if (order != std::partial_ordering::equivalent)
            return order;
    }
    return std::partial_ordering::equivalent;
}

void array_hash(platform::memo::SipHasher& hasher, const Array& array)
{
    hasher.write_u64(array.size());
    walk_nested_items(
        array.items(),
        [&](const Array& nested) {
            // The kind tag and the length, as value_hash writes them for an array.
            hasher.write_u8(static_cast<std::uint8_t>(ValueKind::Array));
            hasher.write_u64(nested.size());
        },
        [&](const Value& item) {
            value_hash(hasher, item);
            return true;
        });
}

} // namespace tessary::foundations
