// nested_arrays.hpp - equality, order and hashing of arrays without recursion.
//
// Arrays nest as deep as a script cares to build them (one level per loop iteration), so
// the walks over arrays inside arrays keep their own stack of positions on the heap
// instead of one call frame per level. Items that are not arrays go to the value
// operations as before.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/value.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <compare>

namespace tessary::foundations {

// Item by item with ops_equal; equal lengths required.
[[nodiscard]] bool array_equal(const Array& a, const Array& b);
// Item by item with ops_compare: the first unequal or failing pair decides, else the
// shorter array comes first.
[[nodiscard]] diag::StrResult<std::partial_ordering> array_compare(const Array& a, const Array& b);
// Feeds the length and then every item, exactly as a recursive walk would.
void array_hash(platform::memo::SipHasher& hasher, const Array& array);

} // namespace tessary::foundations
