// hash.hpp - the content hash of a value, consistent with the language's equality.
//
// Values that compare equal hash equal: an integer and a float of the same whole value
// feed the same bytes, and a dictionary hashes independently of its key order.
#pragma once

#include "tessary/foundations/values/value.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

void value_hash(platform::memo::SipHasher& hasher, const Value& value);
[[nodiscard]] platform::memo::Hash128 value_hash128(const Value& value);
// As args_equal: the positional values in order, the named ones in any order.
void args_hash(platform::memo::SipHasher& hasher, const Arguments& args);

} // namespace tessary::foundations
