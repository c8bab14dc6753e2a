// channel.hpp - a many-producer, many-consumer queue between threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace platform::runtime {

template <class T>
class Channel {
public:
    // Returns false once the channel is closed; the value is then dropped.
    bool send(T value)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return false;
            m_items.push_back(std::move(value));
        }
        m_ready.notify_one();
        return true;
    }

    // Waits for a value; nothing once the channel is closed and drained.
    std::optional<T> recv()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return m_closed || !m_items.empty(); });
        return take(lock);
    }

    // As recv(), giving up after the timeout.
    std::optional<T> recv_for(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait_for(lock, timeout, [&] { return m_closed || !m_items.empty(); });
        return take(lock);
    }

    std::optional<T> try_recv()
    {
        std::unique_lock lock(m_mutex);
        return take(lock);
    }

    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
    }

private:
    std::optional<T> take(std::unique_lock<std::mutex>&)
    {
        if (m_items.empty())
            return std::nullopt;
        T value = std::move(m_items.front());
        m_items.pop_front();
        return value;
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<T> m_items;
    bool m_closed = false;
};

} // namespace platform::runtime
