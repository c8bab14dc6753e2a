// cache.hpp - Cache: results of a memoised computation, reused while their inputs hold.
//
// A computation is memoised in three parts: a key (a 128-bit hash of its plain
// arguments), tracked inputs (tracked.hpp) and the result. `call` looks the key up,
// checks the constraints of each entry stored under it against the current inputs and,
// on a hit, applies the recorded calls on mutable inputs and returns a copy of the
// stored result; on a miss it runs the computation with fresh constraints and stores
// the result beside them. Failures are results like any other.
//
// Invariants:
//   1. An entry is reused only when every record of every immutable input answers as it
//      did, and (for compared keys) the stored key equals the given one.
//   2. Nested computations: a computation run inside another memoised one reports what it
//      depended on to the outer constraints, on a miss (its records) and on a hit (the
//      stored records, and the mutable calls it applied), so the outer entry is
//      invalidated and replayed exactly as if the inner one had run inline.
//   3. The lock is held only to find candidates and to store: constraints are checked
//      and computations run outside it, so a computation may use the cache it is
//      memoised in (recursion) and other threads are not held up.
//   4. Two threads missing on one key both compute; both results are stored and either
//      may serve later hits, as they are equal.
//
// Keys. A key policy names the key's type and hashes it:
//   struct K { using Value = ...; static Hash128 hash(const Value&); };
// and may add `static bool equal(const Value& stored, const Value& given)`. Then the
// entry keeps a copy of the key and a hit also requires `equal`: a hash that cannot see
// everything (one that stops at a nesting depth, say) then never joins two different
// arguments. HashKey is the plain policy for keys hashed by the caller.
#pragma once

#include "platform/memo/eviction.hpp"
#include "platform/memo/hash128.hpp"
#include "platform/memo/tracked.hpp"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::memo {

template <class K>
concept KeyPolicy = requires(const typename K::Value& key) {
    { K::hash(key) } -> std::same_as<Hash128>;
};

template <class K>
concept ComparedKey = KeyPolicy<K> && requires(const typename K::Value& a, const typename K::Value& b) {
    { K::equal(a, b) } -> std::convertible_to<bool>;
};

struct HashKey {
    using Value = Hash128;
    [[nodiscard]] static Hash128 hash(const Hash128& key) noexcept { return key; }
};

template <KeyPolicy Key, std::copy_constructible Result, Tracking... Ts>
class Cache final : public CacheBase {
public:
    using KeyValue = typename Key::Value;

    Cache() = default;
    ~Cache() override { leave_registry(); }

    // The result of `compute(Tracked<Ts>...)` for `key` under the given inputs, from the
    // cache when a stored entry still holds. `compute` receives the same inputs with
    // constraints of its own; it must not change what `key` refers to.
    template <class F>
        requires std::convertible_to<std::invoke_result_t<F&, Tracked<Ts>...>, Result>
    [[nodiscard]] Result call(const KeyValue& key, Tracked<Ts>... inputs, F&& compute)
    {
        const Hash128 hash = Key::hash(key);
        for (const auto& entry : candidates(hash)) {
            if (!matches(*entry, key, inputs...))
                continue;
            entry->age.store(0, std::memory_order_relaxed);
            reuse(*entry, inputs...);
            return entry->result;
        }
        return run(hash, key, std::forward<F>(compute), inputs...);
    }

    void evict(std::size_t max_age) override
    {
        std::vector<std::shared_ptr<Entry>> dropped;  // destroyed after the lock is released
        std::unique_lock lock(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            std::erase_if(it->second, [&](std::shared_ptr<Entry>& entry) {
                if (entry->age.fetch_add(1, std::memory_order_relaxed) + 1 <= max_age)
                    return false;
                dropped.push_back(std::move(entry));
                return true;
            });
            it = it->second.empty() ? m_entries.erase(it) : std::next(it);
        }
        lock.unlock();
    }

    void clear() override
    {
        decltype(m_entries) dropped;
        std::unique_lock lock(m_lock);
        dropped.swap(m_entries);
        lock.unlock();
    }

    // Stored entries, for tests and statistics.
    [[nodiscard]] std::size_t size() const override
    {
        std::shared_lock lock(m_lock);
        std::size_t n = 0;
        for (const auto& [hash, entries] : m_entries)
            n += entries.size();
        return n;
    }

private:
    struct NoKey {};
    using StoredKey = std::conditional_t<ComparedKey<Key>, KeyValue, NoKey>;

    using Records = std::tuple<std::vector<Record<typename Ts::Call>>...>;  // one list per input

    struct Entry {
        Entry(Result r, StoredKey k, Records recs) : result(std::move(r)), key(std::move(k)), records(std::move(recs)) {}

        Result result;
        [[no_unique_address]] StoredKey key;
        Records records;
        mutable std::atomic<std::size_t> age{0};  // compilations ended since the entry was last used
    };

    // Copies of the entries under `hash`, so that they are checked outside the lock.
    [[nodiscard]] std::vector<std::shared_ptr<const Entry>> candidates(Hash128 hash) const
    {
        std::shared_lock lock(m_lock);
        auto it = m_entries.find(hash);
        if (it == m_entries.end())
            return {};
        // Newest first: after an edit the entry stored last is the one likely to hold.
        return {it->second.rbegin(), it->second.rend()};
    }

    [[nodiscard]] static bool matches(const Entry& entry, const KeyValue& key, const Tracked<Ts>&... inputs)
    {
        if constexpr (ComparedKey<Key>) {
            if (!Key::equal(entry.key, key))
                return false;
        }
        return holds<0>(entry, inputs...);
    }

    template <std::size_t I, class T, class... Rest>
    [[nodiscard]] static bool holds(const Entry& entry, const Tracked<T>& input, const Tracked<Rest>&... rest)
    {
        if constexpr (ImmutableTracking<T>) {
            if (!records_hold<T>(std::get<I>(entry.records), input.input()))
                return false;
        }
        return holds<I + 1>(entry, rest...);
    }
    template <std::size_t I>
    [[nodiscard]] static bool holds(const Entry&)
    {
        return true;
    }

    // A hit: mutable inputs get the recorded calls again; an outer computation learns
    // everything the entry depended on.
    static void reuse(const Entry& entry, const Tracked<Ts>&... inputs)
    {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (reuse_one(std::get<I>(entry.records), inputs), ...);
        }(std::index_sequence_for<Ts...>{});
    }
    template <class T>
    static void reuse_one(const std::vector<Record<typename T::Call>>& records, const Tracked<T>& input)
    {
        for (const auto& record : records) {
            if constexpr (MutableTracking<T>)
                T::apply(input.input(), record.call);
            input.record(record.call, record.answer);
        }
    }

    template <class F>
    Result run(Hash128 hash, const KeyValue& key, F&& compute, const Tracked<Ts>&... inputs)
    {
        std::tuple<Constraint<Ts>...> inner;
        auto entry = [&]<std::size_t... I>(std::index_sequence<I...>) {
            Result result = std::invoke(compute, Tracked<Ts>(inputs.input(), &std::get<I>(inner))...);
            return std::make_shared<Entry>(std::move(result), stored_key(key), Records{std::get<I>(inner).take()...});
        }(std::index_sequence_for<Ts...>{});
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (forward_records(std::get<I>(entry->records), inputs), ...);
        }(std::index_sequence_for<Ts...>{});
        Result result = entry->result;
        {
            std::unique_lock lock(m_lock);
            m_entries[hash].push_back(std::move(entry));
        }
        return result;
    }

    // A miss inside an outer computation: what the inner run asked joins the outer
    // constraint (its mutable calls were already performed on the input).
    template <class T>
    static void forward_records(const std::vector<Record<typename T::Call>>& records, const Tracked<T>& input)
    {
        if (!input.recording())
            return;
        for (const auto& record : records)
            input.record(record.call, record.answer);
    }

    [[nodiscard]] static StoredKey stored_key(const KeyValue& key)
    {
        if constexpr (ComparedKey<Key>)
            return key;
        else
            return {};
    }

    mutable std::shared_mutex m_lock;  // shared to find candidates, exclusive to store and evict
    std::unordered_map<Hash128, std::vector<std::shared_ptr<Entry>>, Hash128Hasher> m_entries;
};

} // namespace platform::memo
