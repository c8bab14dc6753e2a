// last_result_cache.hpp - LastResultCache: the last result of one flow item's layout.
//
// The distributor may lay the same block or placed element out several times for the
// same region while it tries a region again; the item's cache then hands back the result
// of the previous call without reaching the memoized layout below. Only the latest input
// is remembered, keyed by its content hash; errors are kept like results. A result is
// copied out, which shares its frames and error list.
#pragma once

#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/hash128.hpp"

#include <optional>
#include <utility>

namespace tessary::layout::flow {

template <typename Result>
class LastResultCache {
public:
    LastResultCache() = default;
    // A copy starts free, with the same entry.
    LastResultCache(const LastResultCache& other) : m_entry(other.m_entry) {}
    LastResultCache& operator=(const LastResultCache& other)
    {
        m_entry = other.m_entry;
        return *this;
    }
    LastResultCache(LastResultCache&& other) noexcept : m_entry(std::move(other.m_entry)) {}
    LastResultCache& operator=(LastResultCache&& other) noexcept
    {
        m_entry = std::move(other.m_entry);
        return *this;
    }

    // The stored result when its input hashed to `hash`; else compute(), stored in place of
    // the old entry. compute() must not use this cache again.
    template <typename Compute>
    [[nodiscard]] Result get_or_compute(platform::memo::Hash128 hash, Compute&& compute)
    {
        if (m_borrowed)
            throw utils::InternalFault("a layout result cache used again while it computes");
        if (m_entry && m_entry->hash == hash)
            return m_entry->result;
        m_borrowed = true;
        struct Release {
            bool& flag;
            ~Release() { flag = false; }
        } release{m_borrowed};
        Result result = std::forward<Compute>(compute)();
        m_entry = Entry{hash, result};
        return result;
    }

    [[nodiscard]] bool empty() const noexcept { return !m_entry.has_value(); }

private:
    struct Entry {
        platform::memo::Hash128 hash;
        Result result;
    };
    bool m_borrowed = false;
    std::optional<Entry> m_entry;
};

} // namespace tessary::layout::flow
