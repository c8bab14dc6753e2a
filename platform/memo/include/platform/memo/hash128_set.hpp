// hash128_set.hpp - Hash128Set: a set of content hashes in one array.
//
// Constraints that keep one record per call look every call's hash up as the records of
// a layout come in, thousands at a time; a node per hash made that cost more than the
// records themselves. Hash128Hasher places a hash, linear probing finds it a free slot.
// Most constraints see a handful of calls: the first few hashes are kept in the set itself
// and compared one by one, and the array is only made for a set that outgrows them.
#pragma once

#include "platform/memo/hash128.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform::memo {

class Hash128Set {
public:
    // Whether `hash` was not there yet; it is after.
    bool insert(Hash128 hash)
    {
        if (hash == Hash128{})
            return !std::exchange(m_has_empty, true);
        if (m_slots.empty()) {
            for (std::size_t i = 0; i < m_size; ++i)
                if (m_few[i] == hash)
                    return false;
            if (m_size < few_capacity) {
                m_few[m_size++] = hash;
                return true;
            }
        }
        if ((m_size + 1) * 2 > m_slots.size())
            grow(m_slots.empty() ? 64 : m_slots.size() * 2);
        if (!place(m_slots, hash))
            return false;
        ++m_size;
        return true;
    }

    // Room for `count` hashes in all without growing again.
    void reserve(std::size_t count)
    {
        if (m_slots.empty() && count <= few_capacity)
            return;
        std::size_t want = m_slots.empty() ? 64 : m_slots.size();
        while (count * 2 > want)
            want *= 2;
        if (want > m_slots.size())
            grow(want);
    }

    // Empty; the room stays.
    void clear() noexcept
    {
        if (m_size > 0 && !m_slots.empty())
            std::fill(m_slots.begin(), m_slots.end(), Hash128{});
        m_size = 0;
        m_has_empty = false;
    }

    [[nodiscard]] std::size_t size() const noexcept { return m_size + (m_has_empty ? 1 : 0); }

private:
    // Puts `hash` in the first free slot from its own on; false when it is there already.
    static bool place(std::vector<Hash128>& slots, Hash128 hash) noexcept
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = Hash128Hasher{}(hash) & mask;; i = (i + 1) & mask) {
            if (slots[i] == hash)
                return false;
            if (slots[i] == Hash128{}) {
                slots[i] = hash;
                return true;
            }
        }
    }

    // The array of `capacity` slots, holding the members so far (those kept in the set
    // itself the first time).
    void grow(std::size_t capacity)
    {
        std::vector<Hash128> slots(capacity);
        if (m_slots.empty()) {
            for (std::size_t i = 0; i < m_size; ++i)
                place(slots, m_few[i]);
        } else {
            for (const Hash128& hash : m_slots)
                if (hash != Hash128{})
                    place(slots, hash);
        }
        m_slots = std::move(slots);
    }

    static constexpr std::size_t few_capacity = 8;

    std::array<Hash128, few_capacity> m_few{};  // the members while there is no array
    std::vector<Hash128> m_slots;  // none, or a power of two of them; Hash128{} marks a free one
    std::size_t m_size = 0;        // of the members other than Hash128{}
    bool m_has_empty = false;      // whether Hash128{} itself is in the set
};

} // namespace platform::memo
