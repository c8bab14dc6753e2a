// disposer.hpp - destroying what a thread is done with on a thread of its own.
//
// An export leaves large structures behind (the tag tree of every page, the PDF writer's
// objects, the realized document, what eviction drops from the caches): freeing them
// takes a millisecond or two that the export would otherwise spend before it answers.
// dispose_later() hands them to one background thread that destroys them in the order
// they came.
//
// Invariants:
//   1. Only values whose destructors may run on any thread are handed over: counted
//      records, strings, containers, caches that leave their registry under its lock.
//      The thread holds no lock of its own while it destroys, so a destructor may take
//      any lock that no thread holds while it waits for disposals.
//   2. When the thread cannot be made, or too many values already wait, the value is
//      destroyed at once on the caller's thread: memory never piles up behind it.
//   3. The thread is never joined. A process that ends through exit() waits first until
//      the values handed over are destroyed, before the statics they may read are.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform::runtime {

class Disposable {
public:
    virtual ~Disposable() = default;
};

// Destroys `item` on the disposing thread (or here; invariant 2).
void dispose_later(std::unique_ptr<Disposable> item) noexcept;

// The same for a value, moved into a box of its own.
template <class T>
    requires(!std::is_reference_v<T> && std::is_nothrow_destructible_v<T>)
void dispose_later(T&& value)
{
    struct Box final : Disposable {
        explicit Box(T&& v) : value(std::move(v)) {}
        T value;
    };
    dispose_later(std::unique_ptr<Disposable>(std::make_unique<Box>(std::move(value))));
}

// Waits until every value handed over before the call is destroyed.
void wait_for_disposals() noexcept;

} // namespace platform::runtime
