// rc.hpp - Rc<T>: an atomically counted, copy-on-write handle to a shared record.
//
// The count lives in the same allocation as the value, so a clone is one atomic
// increment and a handle is one pointer. make_mut() gives write access and copies the
// record first when anybody else still holds it, so earlier copies never see a change.
// The count follows RefCount's overflow rule: it saturates instead of wrapping.
#pragma once

#include "tessary/utils/ref_count.hpp"

#include <cstdint>
#include <utility>

namespace tessary::utils {

template <typename T>
struct RcTestAccess;

template <typename T>
class Rc {
public:
    static constexpr std::uint32_t saturation_floor = RefCount::saturation_floor;
    static constexpr std::uint32_t saturated = RefCount::saturated;

    // --- construction ---
    template <typename... Args>
    [[nodiscard]] static Rc make(Args&&... args)
    {
        Rc rc;
        rc.m_box = new Box(std::forward<Args>(args)...);  // owned by rc from here on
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
    [[nodiscard]] bool is_unique() const noexcept { return m_box && m_box->count.is_unique(); }
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_box ? m_box->count.load() : 0; }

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
        RefCount count;
        T value;
    };

    void retain() noexcept
    {
        if (m_box)
            m_box->count.retain();
    }
    void release() noexcept
    {
        if (m_box && m_box->count.release())
            delete m_box;
        m_box = nullptr;
    }

    Box* m_box = nullptr;
};

} // namespace tessary::utils
