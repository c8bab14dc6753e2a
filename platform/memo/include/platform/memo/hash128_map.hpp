// hash128_map.hpp - Hash128Map<V>: values under content hashes, in one array.
//
// A layout's index files thousands of entries under their locations and keys at every
// compile; a node per entry cost an allocation each, more than the rest of the filing.
// Slots are placed as Hash128Set places hashes: linear probing from the slot that
// Hash128Hasher gives. Values live in the slots, so a reference to one holds only until
// the next key is added.
#pragma once

#include "platform/memo/hash128.hpp"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace platform::memo {

template <typename V>
class Hash128Map {
public:
    // The value under `key`, value-initialised when the key was not there.
    V& operator[](Hash128 key)
    {
        if (key == Hash128{}) {
            if (!m_empty)
                m_empty.emplace();
            return *m_empty;
        }
        if ((m_size + 1) * 2 > m_slots.size())
            grow(m_slots.empty() ? first_capacity : m_slots.size() * 2);
        Slot& slot = slot_of(m_slots, key);
        if (slot.key == Hash128{}) {
            slot.key = key;
            ++m_size;
        }
        return slot.value;
    }

    // The value under `key`; none when the key is not there.
    [[nodiscard]] const V* find(Hash128 key) const noexcept
    {
        if (key == Hash128{})
            return m_empty ? &*m_empty : nullptr;
        if (m_slots.empty())
            return nullptr;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash128Hasher{}(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i].key == key)
                return &m_slots[i].value;
            if (m_slots[i].key == Hash128{})
                return nullptr;
        }
    }

    // Room for `count` keys in all without growing again.
    void reserve(std::size_t count)
    {
        std::size_t want = m_slots.empty() ? first_capacity : m_slots.size();
        while (count * 2 > want)
            want *= 2;
        if (want > m_slots.size())
            grow(want);
    }

    [[nodiscard]] std::size_t size() const noexcept { return m_size + (m_empty ? 1 : 0); }

private:
    // Many maps hold a key or two (a location splitter's counts below one layout call).
    static constexpr std::size_t first_capacity = 8;

    struct Slot {
        Hash128 key;  // Hash128{}: a free slot
        V value{};
    };

    // The slot that holds `key`, else the free slot where it goes.
    static Slot& slot_of(std::vector<Slot>& slots, Hash128 key) noexcept
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = Hash128Hasher{}(key) & mask;; i = (i + 1) & mask)
            if (slots[i].key == key || slots[i].key == Hash128{})
                return slots[i];
    }

    void grow(std::size_t capacity)
    {
        std::vector<Slot> slots(capacity);
        for (Slot& slot : m_slots) {
            if (slot.key == Hash128{})
                continue;
            Slot& to = slot_of(slots, slot.key);
            to.key = slot.key;
            to.value = std::move(slot.value);
        }
        m_slots = std::move(slots);
    }

    std::vector<Slot> m_slots;  // a power of two of them
    std::size_t m_size = 0;     // of the slots taken
    std::optional<V> m_empty;   // the value under Hash128{} itself
};

} // namespace platform::memo
