// sip_hasher.cpp - one-shot content hashes.
#include "platform/memo/sip_hasher.hpp"

#include "platform/runtime/data_parallel_pool.hpp"

#include <span>
#include <vector>

namespace platform::memo {

// Each one-shot hash feeds a fresh zero-keyed SipHasher, while the form for large inputs hashes
// fixed-size parts on the pool and then hashes their results in sequence.
Hash128 hash128(std::span<const std::uint8_t> bytes) noexcept
{
    SipHasher h;
    h.write(bytes);
    return h.finish128();
}

Hash128 hash128(std::string_view text) noexcept
{
    SipHasher h;
    h.write(text);
    return h.finish128();
}

Hash128 hash128_in_parts(std::string_view bytes)
{
    // Part of the result's definition: another size gives longer inputs different hashes.
    constexpr std::size_t part = std::size_t{1} << 16;
    std::vector<std::size_t> starts;
    for (std::size_t start = 0; start < bytes.size(); start += part)
        starts.push_back(start);
    // substr shortens the last part: 150000 bytes start at 0, 65536 and 131072, leaving 18928.
    const std::vector<Hash128> parts = runtime::shared_data_parallel_pool().map(
        std::span(starts), [&](std::size_t start) { return hash128(bytes.substr(start, part)); });
    SipHasher hasher;
    hasher.write_u64(bytes.size());
    for (const Hash128& h : parts) {
        hasher.write_u64(h.low);
        hasher.write_u64(h.high);
    }
    return hasher.finish128();
}

Hash128 empty_hash() noexcept
{
    // Equals hash128 of an empty text, but not hash128_in_parts of one, which still feeds the
    // length 0.
    static const Hash128 hash = SipHasher{}.finish128();
    return hash;
}

} // namespace platform::memo
