// slot_hash.hpp - the hash of a run of style slots, shared by lists and chain links.
#pragma once

#include "tessary/foundations/styles/style_entry.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <span>

namespace tessary::foundations {

// The slot count, then each slot's entry hash: what a list of these slots hashes to.
void hash_slots(platform::memo::SipHasher& hasher, std::span<const StyleSlot> slots);

} // namespace tessary::foundations
