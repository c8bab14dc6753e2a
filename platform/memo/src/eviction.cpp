// eviction.cpp - the registry of live caches.
#include "platform/memo/eviction.hpp"

#include "platform/runtime/disposer.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::memo {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<CacheBase*> caches;  // every cache constructed and not yet destroyed
};

// Built by the first cache's constructor and never destroyed, like the caches of the
// process (eviction.hpp).
Registry& registry()
{
    static auto& instance = *new Registry();
    return instance;
}

} // namespace

CacheBase::CacheBase()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.caches.push_back(this);
}

CacheBase::~CacheBase() { leave_registry(); }

void CacheBase::leave_registry() noexcept
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!m_registered)
        return;
    std::erase(r.caches, this);
    m_registered = false;
}

void evict(std::size_t max_age)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (CacheBase* cache : r.caches)
        cache->evict(max_age);
}

namespace {

// Ages the caches when destroyed: the disposing thread runs destructors in the order it
// was given them.
struct Eviction final : runtime::Disposable {
    explicit Eviction(std::size_t age) noexcept : max_age(age) {}
    ~Eviction() override { evict_or_leave(max_age); }

    // Memory that runs out on the way leaves the rest to the next eviction.
    static void evict_or_leave(std::size_t age) noexcept
    {
        try {
            evict(age);
        } catch (...) {
        }
    }

    std::size_t max_age;
};

} // namespace

void evict_later(std::size_t max_age) noexcept
{
    std::unique_ptr<Eviction> later;
    try {
        later = std::make_unique<Eviction>(max_age);
    } catch (...) {
        Eviction::evict_or_leave(max_age);
        return;
    }
    runtime::dispose_later(std::move(later));
}

void clear_all()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (CacheBase* cache : r.caches)
        cache->clear();
}

std::size_t cached_results()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::size_t n = 0;
    for (const CacheBase* cache : r.caches)
        n += cache->size();
    return n;
}

} // namespace platform::memo
