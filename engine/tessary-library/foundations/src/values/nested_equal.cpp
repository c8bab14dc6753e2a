// nested_equal.cpp - container equality from a work list.
#include "values/nested_equal.hpp"

#include "tessary/foundations/values/ops.hpp"

#include <utility>
#include <vector>

namespace tessary::foundations::detail {

namespace {

bool is_container(const Value& v) { return v.is(ValueKind::Array) || v.is(ValueKind::Dictionary); }

} // namespace

// Two holders of one record are not taken as equal without a look: a float that is not a
// number inside makes a container unequal even to itself.
bool nested_equal(const Value& a, const Value& b)
{
    std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (!is_container(*x) || !is_container(*y)) {
            if (!ops_equal(*x, *y))
                return false;
            continue;
        }
        if (x->kind() != y->kind())
            return false;
        if (x->is(ValueKind::Array)) {
            const Array& xs = x->as_array();
            const Array& ys = y->as_array();
            if (xs.size() != ys.size())
                return false;
            for (std::size_t i = 0; i < xs.size(); ++i)
                pending.emplace_back(&xs.items()[i], &ys.items()[i]);
            continue;
        }
        // Equal pairs in any order.
        const Dictionary& xd = x->as_dict();
        const Dictionary& yd = y->as_dict();
        if (xd.size() != yd.size())
            return false;
        for (std::size_t i = 0; i < xd.size(); ++i) {
            const Value* other = yd.get(xd.key_at(i).view());
            if (other == nullptr)
                return false;
            pending.emplace_back(&xd.value_at(i), other);
        }
    }
    return true;
}

} // namespace tessary::foundations::detail
