// set_once.hpp - a slot that is filled at most once and read without a lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace folvane::lib {

template <class T>
class SetOnce {
public:
    // True when this call filled the slot; a later value is dropped.
    bool set(T value)
    {
        std::lock_guard lock(m_write);
        if (m_ready.load(std::memory_order_acquire))
            return false;
        m_value = std::make_unique<T>(std::move(value));
        m_ready.store(true, std::memory_order_release);
        return true;
    }

    // The value, or null while empty. Once filled, the value never changes.
    [[nodiscard]] const T* get() const
    {
        return m_ready.load(std::memory_order_acquire) ? m_value.get() : nullptr;
    }

private:
    std::mutex m_write;
    std::atomic<bool> m_ready = false;
    std::unique_ptr<T> m_value;
};

} // namespace folvane::lib
