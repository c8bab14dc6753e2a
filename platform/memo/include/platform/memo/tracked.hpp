// tracked.hpp - tracked inputs: what a memoised call asked of an input, and its answers.
//
// A memoised call is keyed by a hash of its plain arguments. Its other inputs (the host
// that reads files, the layout of the last round, the diagnostic sink) are too large to
// hash, so they are tracked instead: every call the computation makes on such an input
// is recorded in a Constraint, and a cached result is reused only while the records
// still hold.
//
// A tracking is a small policy type naming the input, its call record and how a record
// is checked or applied:
//
//   struct HostTracking {                    // an input that is only read
//       using Input = Host;
//       using Call = HostCall;               // one record per call, with its arguments
//       static Hash128 replay(const Host&, const HostCall&);   // the answer's hash now
//       static Hash128 call_hash(const HostCall&);             // optional: see below
//   };
//   struct SinkTracking {                    // an input that is written to
//       using Input = Sink;
//       using Call = SinkCall;
//       static void apply(Sink&, const SinkCall&);              // performs it again,
//   };                                                          // without recording it
//
// Immutable inputs record (call, hash of the answer); a constraint holds while replaying
// every call against the current input gives the same hashes. Mutable inputs record
// their calls in order; reusing a result applies them again, so the warnings of a cached
// run reach the sink of the run that reuses it. The cache itself records an applied call
// into the constraint of an enclosing computation, so `apply` must not. With `call_hash`, an immutable
// constraint keeps one record per distinct call: within one run an input that is only
// read answers a repeated question the same way.
#pragma once

#include "platform/base/assert.hpp"
#include "platform/memo/hash128.hpp"
#include "platform/memo/hash128_set.hpp"

#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::memo {

template <class T>
concept ImmutableTracking = requires(const typename T::Input& input, const typename T::Call& call) {
    { T::replay(input, call) } -> std::same_as<Hash128>;
};

template <class T>
concept MutableTracking = requires(typename T::Input& input, const typename T::Call& call) {
    T::apply(input, call);
};

template <class T>
concept Tracking = ImmutableTracking<T> != MutableTracking<T>;

template <class T>
concept DedupedTracking = ImmutableTracking<T> && requires(const typename T::Call& call) {
    { T::call_hash(call) } -> std::same_as<Hash128>;
};

// The input as a computation sees it: read-only unless the tracking applies calls.
template <Tracking T>
using InputOf = std::conditional_t<MutableTracking<T>, typename T::Input, const typename T::Input>;

// One recorded call and the hash of what it answered (a fixed hash for calls that
// answer nothing).
template <class Call>
struct Record {
    Call call;
    Hash128 answer;
};

// The records of one input, gathered while a memoised computation runs. Pushes may come
// from several threads (layout tasks inside one computation), so they are serialised.
//
// A constraint that keeps one record per call takes the records of a cached result in a
// batch, appended without a lock and folded in when the records are taken: when an edit
// leaves most of a book as it was, the layout tasks of its chapters all hit their cached
// entries at about the same moment, and, forwarding their records into the one enclosing
// constraint under its lock, they queued behind each other for milliseconds, each woken
// in turn, for a few microseconds of work each. The order of such records is then not
// the order of their pushes: an input that is only read answers each record alike in
// any order.
template <Tracking T>
class Constraint {
public:
    using Call = typename T::Call;

    Constraint() = default;
    Constraint(const Constraint&) = delete;
    Constraint& operator=(const Constraint&) = delete;
    ~Constraint()
    {
        if constexpr (DedupedTracking<T>)
            drop_batches(m_batches.exchange(nullptr, std::memory_order_acquire));
    }

    void push(Call call, Hash128 answer)
    {
        std::lock_guard lock(m_mutex);
        if constexpr (DedupedTracking<T>) {
            if (!m_seen.insert(T::call_hash(call)))
                return;
        }
        m_records.push_back({std::move(call), answer});
    }

    // Pushes each of `records` as push does: a cached result's records are forwarded to
    // the constraint of the computation that reuses it all at once, and many layout tasks
    // forward theirs into one enclosing constraint at the same time. The records are
    // distinct calls, as those a constraint hands over are.
    void push_all(std::span<const Record<Call>> records)
    {
        if (records.empty())
            return;
        if constexpr (DedupedTracking<T>) {
            Batch* batch = new Batch{{records.begin(), records.end()}, nullptr};
            batch->next = m_batches.load(std::memory_order_relaxed);
            while (!m_batches.compare_exchange_weak(batch->next, batch, std::memory_order_release,
                                                    std::memory_order_relaxed)) {
            }
        } else {
            std::lock_guard lock(m_mutex);
            m_records.insert(m_records.end(), records.begin(), records.end());
        }
    }

    // Hands the records over, single pushes in the order they were made; the constraint is
    // empty after.
    [[nodiscard]] std::vector<Record<Call>> take()
    {
        std::lock_guard lock(m_mutex);
        if constexpr (DedupedTracking<T>) {
            fold_batches();
            // Mostly taken once, as its computation ends: the set of calls seen is given up
            // rather than emptied slot by slot, which cost more than filling it had.
            m_seen = Hash128Set();
        }
        // A cached result keeps its records as long as it is kept: room for the calls a
        // fold found twice is given back.
        std::vector<Record<Call>> records = std::exchange(m_records, {});
        if (records.capacity() - records.size() > records.size() / 8)
            records.shrink_to_fit();
        return records;
    }

private:
    struct Batch {
        std::vector<Record<Call>> records;  // distinct calls
        Batch* next;                        // pushed before this one
    };

    // The batches appended so far join the records, oldest first, each call once. A lone
    // batch (a computation that reused one cached result and asked nothing else) is
    // taken as it is: its calls are distinct already.
    void fold_batches()
    {
        Batch* newest = m_batches.exchange(nullptr, std::memory_order_acquire);
        if (newest != nullptr && newest->next == nullptr && m_records.empty()) {
            FOLVANE_ASSERT(distinct(newest->records), "a batch of records asks each call once");
            m_records = std::move(newest->records);
            drop_batches(newest);
            return;
        }
        Batch* oldest = nullptr;
        while (newest) {
            Batch* next = newest->next;
            newest->next = oldest;
            oldest = newest;
            newest = next;
        }
        std::size_t count = m_records.size();
        for (Batch* batch = oldest; batch; batch = batch->next)
            count += batch->records.size();
        m_seen.reserve(count);
        m_records.reserve(count);
        for (Batch* batch = oldest; batch; batch = batch->next)
            for (Record<Call>& record : batch->records)
                if (m_seen.insert(T::call_hash(record.call)))
                    m_records.push_back(std::move(record));
        drop_batches(oldest);
    }

    [[nodiscard]] static bool distinct(const std::vector<Record<Call>>& records)
    {
        Hash128Set calls;
        for (const Record<Call>& record : records)
            if (!calls.insert(T::call_hash(record.call)))
                return false;
        return true;
    }

    static void drop_batches(Batch* batch)
    {
        while (batch) {
            delete std::exchange(batch, batch->next);
        }
    }

    struct Unused {};
    std::mutex m_mutex;
    std::vector<Record<Call>> m_records;
    [[no_unique_address]] std::conditional_t<DedupedTracking<T>,
                                             Hash128Set, Unused> m_seen;
    [[no_unique_address]] std::conditional_t<DedupedTracking<T>, std::atomic<Batch*>, Unused> m_batches{};
};

// True while every record answers as it did when it was made.
template <ImmutableTracking T>
[[nodiscard]] bool records_hold(const std::vector<Record<typename T::Call>>& records, const typename T::Input& input)
{
    for (const auto& record : records) {
        if (T::replay(input, record.call) != record.answer)
            return false;
    }
    return true;
}

// An input handed to a computation: the input itself and, when the caller is memoised,
// the constraint that records what is asked of it. The tracked forms of an input's
// operations perform the operation on `input()` and then `record` it.
template <Tracking T>
class Tracked {
public:
    using Call = typename T::Call;

    explicit Tracked(InputOf<T>& input, Constraint<T>* constraint = nullptr) noexcept
        : m_input(&input), m_constraint(constraint)
    {
    }

    [[nodiscard]] InputOf<T>& input() const noexcept { return *m_input; }
    [[nodiscard]] Constraint<T>* constraint() const noexcept { return m_constraint; }
    // Whether calls are recorded, so that a caller builds a record only when it is kept.
    [[nodiscard]] bool recording() const noexcept { return m_constraint != nullptr; }

    void record(Call call, Hash128 answer) const
    {
        if (m_constraint)
            m_constraint->push(std::move(call), answer);
    }
    void record_all(std::span<const Record<Call>> records) const
    {
        if (m_constraint)
            m_constraint->push_all(records);
    }

private:
    InputOf<T>* m_input;          // never null
    Constraint<T>* m_constraint;  // none: the caller is not memoised
};

} // namespace platform::memo
