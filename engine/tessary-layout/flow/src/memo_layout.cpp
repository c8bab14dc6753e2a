// memo_layout.cpp - the route tracking and key parts of the memoized layout entries.
#include "tessary/layout/flow/memo_layout.hpp"

#include <bit>

namespace tessary::layout::flow {

// Hashes the bit pattern, not the numeric value: 0.0 and -0.0 compare equal but give different
// keys, which costs at most one extra layout.
void hash_length(platform::memo::SipHasher& hasher, AbsLength length)
{
    hasher.write_u64(std::bit_cast<std::uint64_t>(length.to_raw()));
}

void hash_content_and_styles(platform::memo::SipHasher& hasher, const foundations::Content& content,
                             const foundations::StyleChain& styles)
{
    foundations::content_hash(hasher, content);
    const platform::memo::Hash128 chain = foundations::style_chain_hash(styles);
    hasher.write_u64(chain.low);
    hasher.write_u64(chain.high);
}

void hash_realized_items(platform::memo::SipHasher& hasher, std::span<const realize::RealizedItem> items)
{
    // The count goes first, so the length of the list is part of the key and not only its
    // elements.
    hasher.write_u64(items.size());
    const foundations::StyleChain* last_chain = nullptr;
    platform::memo::Hash128 last_hash;
    for (const realize::RealizedItem& item : items) {
        foundations::content_hash(hasher, *item.content);
        // Neighbouring items often share a chain, so its hash is computed again only when the
        // chain changes. Both words are still written for each item, which ties every item to its
        // own styles.
        if (last_chain == nullptr || !(item.styles == *last_chain)) {
            last_chain = &item.styles;
            last_hash = foundations::style_chain_hash(item.styles);
        }
        hasher.write_u64(last_hash.low);
        hasher.write_u64(last_hash.high);
    }
}

void hash_regions(platform::memo::SipHasher& hasher, const LayoutRegions& regions)
{
    hash_length(hasher, regions.size.x);
    hash_length(hasher, regions.size.y);
    hasher.write_u8(regions.expand.x ? 1 : 0);
    hasher.write_u8(regions.expand.y ? 1 : 0);
    hash_length(hasher, regions.full);
    // Writing the length before the heights marks where the backlog ends and the next field
    // begins.
    hasher.write_u64(regions.backlog.size());
    for (AbsLength height : regions.backlog)
        hash_length(hasher, height);
    // The flag separates a missing repeated height from one of 0.
    hasher.write_u8(regions.last ? 1 : 0);
    if (regions.last)
        hash_length(hasher, *regions.last);
}

void hash_region(platform::memo::SipHasher& hasher, const Region& region)
{
    hash_length(hasher, region.size.x);
    hash_length(hasher, region.size.y);
    hasher.write_u8(region.expand.x ? 1 : 0);
    hasher.write_u8(region.expand.y ? 1 : 0);
}

// Needs a world and no active context. An engine without a world, as in the tests, therefore runs
// each layout afresh.
bool layout_memo_enabled(const foundations::EngineContext& engine) noexcept
{
    return engine.world != nullptr && engine.context == nullptr;
}

} // namespace tessary::layout::flow
