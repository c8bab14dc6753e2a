// cache.hpp - Cache: results of a memoised computation, reused while their inputs hold.
//
// A computation is memoised in three parts: a key (a 128-bit hash of its plain
// arguments), tracked inputs (tracked.hpp) and the result. `call` looks the key up,
// checks the constraints of the entries stored under it against the current inputs and,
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
//   5. A lookup costs about the same however many entries share its key (below).
//   6. A key's entries are kept oldest first, and once the key has a probe each of them is
//      filed once, under its answer or among those that never asked (FOLVANE_ASSERT).
//
// Many entries under one key. A function called without arguments on every page (the
// test behind a running head) stores one entry per page under the same key: the
// entries differ only in what they read (the page they ran on). Checking them in turn
// would make page n check n entries. So once two entries under a key answered one
// recorded call differently, that call becomes the key's probe: its entries are sorted
// by their answer to it, and a lookup asks the probe once of the current inputs and
// checks only the entries that got the same answer (and those that never asked it).
// This skips only entries that would fail their check anyway: an entry that recorded
// the probe with another answer cannot hold. Only inputs whose calls have an identity
// (`call_hash`, tracked.hpp) can give a probe.
//
// Keys. A key policy names the key's type and hashes it:
//   struct K { using Value = ...; static Hash128 hash(const Value&); };
// and may add `static bool equal(const Value& stored, const Value& given)`. Then the
// entry keeps a copy of the key and a hit also requires `equal`: a hash that cannot see
// everything (one that stops at a nesting depth, say) then never joins two different
// arguments. HashKey is the plain policy for keys hashed by the caller.
#pragma once

#include "platform/base/assert.hpp"
#include "platform/memo/eviction.hpp"
#include "platform/memo/hash128.hpp"
#include "platform/memo/tracked.hpp"
#include "platform/runtime/disposer.hpp"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
        for (const auto& entry : candidates(hash, inputs...)) {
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
            Bucket& bucket = it->second;
            const std::size_t before = dropped.size();
            std::erase_if(bucket.entries, [&](std::shared_ptr<Entry>& entry) {
                if (entry->age.fetch_add(1, std::memory_order_relaxed) + 1 <= max_age)
                    return false;
                dropped.push_back(std::move(entry));
                return true;
            });
            if (bucket.entries.empty()) {
                it = m_entries.erase(it);
                continue;
            }
            if (dropped.size() != before)
                bucket.sort_by_probe();
            ++it;
        }
        lock.unlock();
        // What the entries hold (a document's evaluation, laid-out pages) is freed off the
        // compiling thread.
        if (!dropped.empty())
            runtime::dispose_later(std::move(dropped));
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
        std::lock_guard lock(m_lock);
        std::size_t n = 0;
        for (const auto& [hash, bucket] : m_entries)
            n += bucket.entries.size();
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
        std::uint64_t order = 0;                   // when it was stored: larger is newer
        mutable std::atomic<std::size_t> age{0};  // compilations ended since the entry was last used
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    // A recorded call that tells entries under one key apart: asked of input `input`,
    // identified by `call`; `ask` replays it against the current inputs.
    struct Probe {
        std::size_t input = 0;
        Hash128 call;
        std::function<Hash128(const Tracked<Ts>&...)> ask;
    };

    // The entries under one key: all of them oldest first and, once a probe is chosen,
    // the same entries sorted by their answer to it.
    struct Bucket {
        EntryList entries;
        std::shared_ptr<const Probe> probe;  // none until two entries answered a call differently
        std::unordered_map<Hash128, EntryList, Hash128Hasher> by_answer;
        EntryList unasked;  // entries that never asked the probe

        void place(const std::shared_ptr<Entry>& entry)
        {
            place_answered(entry, answer_of(*entry, probe->input, probe->call));
        }
        // As place, with the entry's answer to the probe (none: it never asked) known.
        void place_answered(const std::shared_ptr<Entry>& entry, const std::optional<Hash128>& answer)
        {
            if (answer)
                by_answer[*answer].push_back(entry);
            else
                unasked.push_back(entry);
        }
        void sort_by_probe()
        {
            by_answer.clear();
            unasked.clear();
            if (!probe)
                return;
            for (const auto& entry : entries)
                place(entry);
            FOLVANE_ASSERT(sorted_size() == entries.size(), "a key's probe files each of its entries once");
        }
        // The entries filed by their answer to the probe, and those that never asked it.
        [[nodiscard]] std::size_t sorted_size() const
        {
            std::size_t n = unasked.size();
            for (const auto& [answer, list] : by_answer)
                n += list.size();
            return n;
        }
    };

    // The entries under `hash` that may hold for `inputs`, newest first (after an edit the
    // entry stored last is the one likely to hold). Copied, so that they are checked
    // outside the lock.
    [[nodiscard]] std::vector<std::shared_ptr<const Entry>> candidates(Hash128 hash, const Tracked<Ts>&... inputs) const
    {
        std::shared_ptr<const Probe> probe;
        {
            std::unique_lock lock(m_lock);
            auto it = m_entries.find(hash);
            if (it == m_entries.end())
                return {};
            if (!it->second.probe)
                return {it->second.entries.rbegin(), it->second.entries.rend()};
            probe = it->second.probe;
        }
        const Hash128 answer = probe->ask(inputs...);  // outside the lock: a replay may compute
        std::unique_lock lock(m_lock);
        auto it = m_entries.find(hash);
        if (it == m_entries.end())
            return {};
        const Bucket& bucket = it->second;
        if (bucket.probe != probe)  // chosen anew meanwhile: every entry is a candidate
            return {bucket.entries.rbegin(), bucket.entries.rend()};
        static const EntryList none;
        auto same = bucket.by_answer.find(answer);
        const EntryList& answered = same == bucket.by_answer.end() ? none : same->second;
        // Both lists are oldest first: merged newest first.
        std::vector<std::shared_ptr<const Entry>> out;
        out.reserve(answered.size() + bucket.unasked.size());
        auto a = answered.rbegin();
        auto u = bucket.unasked.rbegin();
        while (a != answered.rend() || u != bucket.unasked.rend()) {
            if (u == bucket.unasked.rend() || (a != answered.rend() && (*a)->order > (*u)->order))
                out.push_back(*a++);
            else
                out.push_back(*u++);
            FOLVANE_ASSERT(out.size() < 2 || out[out.size() - 2]->order > out.back()->order,
                           "a key's candidates are merged newest first, each once");
        }
        return out;
    }

    // What `entry` got when it asked input `input` the call identified by `call`, if it did.
    [[nodiscard]] static std::optional<Hash128> answer_of(const Entry& entry, std::size_t input, Hash128 call)
    {
        std::optional<Hash128> out;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((I == input ? (void)(out = answer_in<Ts>(std::get<I>(entry.records), call)) : void()), ...);
        }(std::index_sequence_for<Ts...>{});
        return out;
    }
    template <class T>
    [[nodiscard]] static std::optional<Hash128> answer_in(const std::vector<Record<typename T::Call>>& records,
                                                          Hash128 call)
    {
        if constexpr (DedupedTracking<T>) {
            for (const auto& record : records)
                if (T::call_hash(record.call) == call)
                    return record.answer;
        }
        return std::nullopt;
    }

    // The first call of `newer` that `older` asked too but got another answer to.
    [[nodiscard]] static std::shared_ptr<const Probe> choose_probe(const Entry& older, const Entry& newer)
    {
        std::shared_ptr<const Probe> out;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((out ? void() : (void)(out = probe_in<I, Ts>(std::get<I>(older.records), std::get<I>(newer.records)))),
             ...);
        }(std::index_sequence_for<Ts...>{});
        return out;
    }
    template <std::size_t I, class T>
    [[nodiscard]] static std::shared_ptr<const Probe> probe_in(const std::vector<Record<typename T::Call>>& older,
                                                               const std::vector<Record<typename T::Call>>& newer)
    {
        if constexpr (DedupedTracking<T>) {
            if (older.empty() || newer.empty())
                return nullptr;
            std::unordered_map<Hash128, Hash128, Hash128Hasher> answers;  // call -> answer, of `older`
            for (const auto& record : older)
                answers.emplace(T::call_hash(record.call), record.answer);
            for (const auto& record : newer) {
                const Hash128 call = T::call_hash(record.call);
                auto it = answers.find(call);
                if (it == answers.end() || it->second == record.answer)
                    continue;
                auto probe = std::make_shared<Probe>();
                probe->input = I;
                probe->call = call;
                probe->ask = [asked = record.call](const Tracked<Ts>&... inputs) {
                    return T::replay(std::get<I>(std::forward_as_tuple(inputs...)).input(), asked);
                };
                return probe;
            }
        }
        return nullptr;
    }

    // Adds `entry` under `hash`, choosing the key's probe when it has none yet.
    void store(Hash128 hash, std::shared_ptr<Entry> entry)
    {
        // The entry's answer to the key's probe is looked up in its records before the
        // lock is taken to store it: threads laying out page after page store under one key.
        std::shared_ptr<const Probe> probe;
        {
            std::unique_lock lock(m_lock);
            if (auto it = m_entries.find(hash); it != m_entries.end())
                probe = it->second.probe;
        }
        std::optional<Hash128> answer;
        if (probe)
            answer = answer_of(*entry, probe->input, probe->call);
        std::unique_lock lock(m_lock);
        entry->order = ++m_stored;
        Bucket& bucket = m_entries[hash];
        if (!bucket.probe && !bucket.entries.empty()) {
            bucket.probe = choose_probe(*bucket.entries.back(), *entry);
            bucket.sort_by_probe();
        }
        FOLVANE_ASSERT(bucket.entries.empty() || bucket.entries.back()->order < entry->order,
                       "a key's entries are kept oldest first");
        FOLVANE_ASSERT(bucket.probe || (bucket.by_answer.empty() && bucket.unasked.empty()),
                       "only a key with a probe files its entries by answer");
        bucket.entries.push_back(entry);
        if (bucket.probe && bucket.probe == probe)
            bucket.place_answered(entry, answer);
        else if (bucket.probe)
            bucket.place(entry);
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
        if constexpr (MutableTracking<T>) {
            for (const auto& record : records)
                T::apply(input.input(), record.call);
        }
        input.record_all(records);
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
        store(hash, std::move(entry));
        return result;
    }

    // A miss inside an outer computation: what the inner run asked joins the outer
    // constraint (its mutable calls were already performed on the input).
    template <class T>
    static void forward_records(const std::vector<Record<typename T::Call>>& records, const Tracked<T>& input)
    {
        input.record_all(records);
    }

    [[nodiscard]] static StoredKey stored_key(const KeyValue& key)
    {
        if constexpr (ComparedKey<Key>)
            return key;
        else
            return {};
    }

    // Held briefly, to find candidates, to store and to evict. A plain mutex: a
    // reader-writer lock here kept a storing thread waiting for milliseconds behind the
    // threads looking up (every closure call looks up), and threads laying out pages in
    // parallel spent more time waiting than working.
    mutable std::mutex m_lock;
    std::unordered_map<Hash128, Bucket, Hash128Hasher> m_entries;
    std::uint64_t m_stored = 0;  // entries stored so far, under the lock
};

} // namespace platform::memo
