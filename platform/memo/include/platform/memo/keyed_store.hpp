// keyed_store.hpp - KeyedStore: values kept under a content key between compilations.
//
// For results whose every input is in their key, where the caller decides whether a
// kept value still serves (a Cache, cache.hpp, holds a result while its tracked inputs
// answer alike, and cannot be told to replace one). `find` gives the value kept under a
// key and marks it used; `keep` stores a value, or replaces the one kept under its key.
// Like every cache it is aged by each evict() and drops what the last `max_age`
// compilations did not use, so the store does not grow over a day of edits. Any thread
// may call it; values are shared, never copied, and one dropped while a caller holds it
// lives on for that caller.
#pragma once

#include "platform/memo/eviction.hpp"
#include "platform/memo/hash128.hpp"
#include "platform/runtime/disposer.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::memo {

template <class T>
class KeyedStore final : public CacheBase {
public:
    using Kept = std::shared_ptr<const T>;

    KeyedStore() = default;
    ~KeyedStore() override { leave_registry(); }

    // The value kept under `key`, or none.
    [[nodiscard]] Kept find(const Hash128& key)
    {
        const std::lock_guard lock(m_lock);
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return nullptr;
        found->second.age = 0;
        return found->second.value;
    }

    // Keeps `value` under `key`, in place of any value kept there.
    void keep(const Hash128& key, Kept value)
    {
        Entry replaced;  // destroyed after the lock is released
        const std::lock_guard lock(m_lock);
        Entry& entry = m_entries[key];
        replaced = std::exchange(entry, Entry{std::move(value), 0});
    }

    void evict(std::size_t max_age) override
    {
        std::vector<Entry> dropped;  // destroyed after the lock is released, off this thread
        std::unique_lock lock(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (++it->second.age <= max_age) {
                ++it;
                continue;
            }
            dropped.push_back(std::move(it->second));
            it = m_entries.erase(it);
        }
        lock.unlock();
        if (!dropped.empty())
            runtime::dispose_later(std::move(dropped));
    }

    void clear() override
    {
        Entries dropped;
        const std::lock_guard lock(m_lock);
        dropped.swap(m_entries);
    }

    [[nodiscard]] std::size_t size() const override
    {
        const std::lock_guard lock(m_lock);
        return m_entries.size();
    }

private:
    struct Entry {
        Kept value;
        std::size_t age = 0;  // compilations ended since the value was last found or kept
    };
    using Entries = std::unordered_map<Hash128, Entry, Hash128Hasher>;

    mutable std::mutex m_lock;
    Entries m_entries;
};

} // namespace platform::memo
