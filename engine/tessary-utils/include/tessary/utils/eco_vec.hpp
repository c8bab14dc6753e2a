// eco_vec.hpp - EcoVec<T>: a copy-on-write vector behind one counted handle.
//
// Copying an EcoVec raises one atomic count and never allocates. The empty vector has no
// buffer at all (a null handle serves as the shared empty sentinel), so creating, copying
// and releasing empty lists touches no count. Every write goes through make_mut(), which
// copies the buffer first when another handle still shares it.
#pragma once

#include "tessary/utils/rc.hpp"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace tessary::utils {

template <typename T>
class EcoVec {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    // --- construction ---
    EcoVec() = default;
    EcoVec(std::initializer_list<T> items)
    {
        if (items.size() != 0)
            m_buf = Rc<std::vector<T>>::make(items);
    }
    explicit EcoVec(std::vector<T> items)
    {
        if (!items.empty())
            m_buf = Rc<std::vector<T>>::make(std::move(items));
    }

    // --- simple operations ---
    [[nodiscard]] std::size_t size() const noexcept { return m_buf ? m_buf->size() : 0; }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] const T& operator[](std::size_t i) const noexcept { return (*m_buf)[i]; }
    [[nodiscard]] const T& front() const noexcept { return m_buf->front(); }
    [[nodiscard]] const T& back() const noexcept { return m_buf->back(); }
    [[nodiscard]] const_iterator begin() const noexcept { return m_buf ? m_buf->begin() : empty_items().begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return m_buf ? m_buf->end() : empty_items().end(); }
    [[nodiscard]] std::span<const T> as_span() const noexcept
    {
        return m_buf ? std::span<const T>(*m_buf) : std::span<const T>();
    }
    // True when no other handle shares the buffer (the empty vector counts as unique).
    [[nodiscard]] bool is_unique() const noexcept { return !m_buf || m_buf.is_unique(); }
    // The number of handles on the buffer; 0 for the empty sentinel.
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_buf.use_count(); }
    // Whether two handles share one buffer (two empty vectors do not).
    [[nodiscard]] bool shares_buffer_with(const EcoVec& other) const noexcept
    {
        return m_buf && m_buf.get() == other.m_buf.get();
    }

    friend bool operator==(const EcoVec& a, const EcoVec& b)
    {
        if (a.size() != b.size())
            return false;
        if (a.shares_buffer_with(b))
            return true;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }

    // --- expensive operations (may copy the shared buffer) ---
    [[nodiscard]] std::vector<T>& make_mut()
    {
        if (!m_buf)
            m_buf = Rc<std::vector<T>>::make();
        return m_buf.make_mut();
    }
    void push_back(T item) { make_mut().push_back(std::move(item)); }
    void reserve(std::size_t n) { make_mut().reserve(n); }
    void clear() noexcept { m_buf = Rc<std::vector<T>>(); }
    void truncate(std::size_t n)
    {
        if (n < size())
            make_mut().resize(n);
    }
    // Appends all of `other`, moving its items when it holds the only reference.
    void append(EcoVec other)
    {
        if (other.empty())
            return;
        if (empty()) {
            *this = std::move(other);
            return;
        }
        auto& items = make_mut();
        items.reserve(items.size() + other.size());
        if (other.is_unique()) {
            for (auto& item : other.make_mut())
                items.push_back(std::move(item));
        } else {
            items.insert(items.end(), other.begin(), other.end());
        }
    }
    // The items as a plain vector: moved out when unique, copied otherwise.
    [[nodiscard]] std::vector<T> into_vector() &&
    {
        if (!m_buf)
            return {};
        if (m_buf.is_unique()) {
            std::vector<T> items = std::move(m_buf.make_mut());
            clear();
            return items;
        }
        std::vector<T> items(begin(), end());
        clear();
        return items;
    }

private:
    static const std::vector<T>& empty_items() noexcept
    {
        static const std::vector<T> none;
        return none;
    }

    Rc<std::vector<T>> m_buf;  // null: the empty sentinel
};

} // namespace tessary::utils
