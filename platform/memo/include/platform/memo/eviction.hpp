// eviction.hpp - dropping cached results that recent compilations did not use.
//
// Caches live for the process, and a writer edits for hours: results of text that no
// longer exists would pile up without end. Every cache registers itself here; the compile
// loop calls evict() once a compilation has finished, and each cache drops the entries
// that none of the last `max_age` compilations used.
//
// A cache of the process is made on first use with `new` and never destroyed
// (`static auto& cache = *new Cache<...>();`): what caches hold (frames, images, fonts,
// documents of the PDF reader) points into libraries whose own statics may be gone by
// the time ours would be destroyed at exit, and a document torn down after them
// crashes. The memory goes with the process.
#pragma once

#include <cstddef>

namespace platform::memo {

// How many compilations an unused result survives by default: enough that a writer who
// switches between a few chapters keeps each of them warm.
inline constexpr std::size_t default_max_age = 10;

// The part of a cache the registry sees. Registers on construction; a derived cache
// calls leave_registry() first in its destructor, so that no evict() reaches it while its
// own members are being destroyed.
class CacheBase {
public:
    CacheBase();
    virtual ~CacheBase();
    CacheBase(const CacheBase&) = delete;
    CacheBase& operator=(const CacheBase&) = delete;

    // Ends a compilation: ages every entry by one and drops those not used in the last
    // `max_age` compilations (0 drops all).
    virtual void evict(std::size_t max_age) = 0;
    virtual void clear() = 0;
    // How many results the cache holds.
    [[nodiscard]] virtual std::size_t size() const = 0;

protected:
    // Idempotent; waits for a running evict() or clear_all() to finish.
    void leave_registry() noexcept;

private:
    bool m_registered = true;
};

// evict() on every live cache.
void evict(std::size_t max_age = default_max_age);
// evict() on the disposing thread (platform/runtime/disposer.hpp), in turn with what it
// destroys, or here when that thread cannot take it: for a caller that answers before the
// caches are aged, as an export does. What the next compilation finds is the same either
// way; only how long it waits for the eviction differs.
void evict_later(std::size_t max_age = default_max_age) noexcept;
// clear() on every live cache.
void clear_all();
// The results all live caches hold together: 0 after evict(0).
[[nodiscard]] std::size_t cached_results();

} // namespace platform::memo
