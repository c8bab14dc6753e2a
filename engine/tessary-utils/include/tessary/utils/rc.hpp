// rc.hpp - Rc<T>: an atomically counted, copy-on-write handle to a shared record.
//
// The count lives in the same allocation as the value, so a clone is one atomic
// increment and a handle is one pointer. make_mut() gives write access and copies the
// record first when anybody else still holds it, so earlier copies never see a change.
//
// The count never wraps. Once it reaches saturation_floor (2^31 holders, which only a
// runaway document could produce) it is pinned at `saturated`: the record then lives for
// the rest of the process instead of being freed while handles still point at it. The
// gap of 2^30 between the floor and the pinned value is far more than the number of
// threads that could race past the floor before one of them pins it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace tessary::utils {

template <typename T>
struct RcTestAccess;

template <typename T>
class Rc {
public:
    static constexpr std::uint32_t saturation_floor = 0x8000'0000u;
    static constexpr std::uint32_t saturated = 0xC000'0000u;

    // --- construction ---
    template <typename... Args>
    [[nodiscard]] static Rc make(Args&&... args)
    {
        Rc rc;
        rc.m_box = std::make_unique<Box>(std::forward<Args>(args)...).release();
        return rc;
    }

    Rc() = default;
    Rc(const Rc& other) noexcept : m_box(other.m_box) { retain(); }
    Rc(Rc&& other) noexcept : m_box(std::exchange(other.m_box, nullptr)) {}
    Rc& operator=(const Rc& other) noexcept
    {
        Rc copy(other);
        swap(copy);
        return *this;
    }
    Rc& operator=(Rc&& other) noexcept
    {
        Rc moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Rc() { release(); }

    void swap(Rc& other) noexcept { std::swap(m_box, other.m_box); }

    // --- simple operations ---
    [[nodiscard]] explicit operator bool() const noexcept { return m_box != nullptr; }
    [[nodiscard]] const T& operator*() const noexcept { return m_box->value; }
    [[nodiscard]] const T* operator->() const noexcept { return &m_box->value; }
    [[nodiscard]] const T* get() const noexcept { return m_box ? &m_box->value : nullptr; }
    [[nodiscard]] bool is_unique() const noexcept
    {
        return m_box && m_box->count.load(std::memory_order_acquire) == 1;
    }
    [[nodiscard]] std::uint32_t use_count() const noexcept
    {
        return m_box ? m_box->count.load(std::memory_order_acquire) : 0;
    }

    // --- expensive operations ---
    // Write access; copies the record when it is shared.
    [[nodiscard]] T& make_mut()
    {
        if (!is_unique()) {
            Rc copy = make(m_box->value);
            swap(copy);
        }
        return m_box->value;
    }

private:
    friend struct RcTestAccess<T>;

    struct Box {
        template <typename... Args>
        explicit Box(Args&&... args) : value(std::forward<Args>(args)...) {}
        std::atomic<std::uint32_t> count{1};
        T value;
    };

    void retain() noexcept
    {
        if (!m_box)
            return;
        if (m_box->count.fetch_add(1, std::memory_order_relaxed) >= saturation_floor)
            m_box->count.store(saturated, std::memory_order_relaxed);
    }
    void release() noexcept
    {
        if (!m_box)
            return;
        std::uint32_t before = m_box->count.fetch_sub(1, std::memory_order_acq_rel);
        if (before >= saturation_floor)
            m_box->count.store(saturated, std::memory_order_relaxed);  // pinned: never freed
        else if (before == 1)
            std::unique_ptr<Box> owned(m_box);
        m_box = nullptr;
    }

    Box* m_box = nullptr;
};

} // namespace tessary::utils
