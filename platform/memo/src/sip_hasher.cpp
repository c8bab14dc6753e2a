// sip_hasher.cpp - one-shot content hashes.
#include "platform/memo/sip_hasher.hpp"

namespace platform::memo {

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

Hash128 empty_hash() noexcept
{
    static const Hash128 hash = SipHasher{}.finish128();
    return hash;
}

} // namespace platform::memo
