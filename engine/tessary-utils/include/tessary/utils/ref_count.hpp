// ref_count.hpp - RefCount: the atomic holder count of a shared record.
//
// Every counted record of the engine (Rc boxes, shared records, dynamic values, style
// values) counts its holders with one of these, so all of them share one overflow rule:
// the count never wraps. Once it reaches saturation_floor (2^31 holders, which only a
// runaway document could produce) it is pinned at `saturated`: the record then lives for
// the rest of the process instead of being freed while handles still point at it. The
// gap of 2^30 between the floor and the pinned value is far more than the number of
// threads that could race past the floor before one of them pins it.
#pragma once

#include <atomic>
#include <cstdint>

namespace tessary::utils {

class RefCount {
public:
    static constexpr std::uint32_t saturation_floor = 0x8000'0000u;
    static constexpr std::uint32_t saturated = 0xC000'0000u;

    // A new record has its first holder.
    RefCount() noexcept = default;
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;

    void retain() noexcept
    {
        if (m_count.fetch_add(1, std::memory_order_relaxed) >= saturation_floor)
            m_count.store(saturated, std::memory_order_relaxed);
    }
    // Whether this was the last holder, whose task it is to free the record.
    [[nodiscard]] bool release() noexcept
    {
        // The only holder: no other thread holds the record, so none can count it up
        // meanwhile, and a plain load spares the locked decrement (most records of a
        // tree being freed have one holder).
        if (m_count.load(std::memory_order_acquire) == 1)
            return true;
        std::uint32_t before = m_count.fetch_sub(1, std::memory_order_acq_rel);
        if (before >= saturation_floor) {
            m_count.store(saturated, std::memory_order_relaxed);  // pinned: never freed
            return false;
        }
        return before == 1;
    }

    [[nodiscard]] std::uint32_t load() const noexcept { return m_count.load(std::memory_order_acquire); }
    [[nodiscard]] bool is_unique() const noexcept { return load() == 1; }

    // Sets the count outright; only tests that drive a count to saturation use it.
    void store(std::uint32_t count) noexcept { m_count.store(count, std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> m_count{1};
};

} // namespace tessary::utils
