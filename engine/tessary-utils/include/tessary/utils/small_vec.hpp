// small_vec.hpp - SmallVec<T, N>: a vector that keeps up to N items inline.
//
// Lists that are almost always short (a grid's track sizes, a few numbers) live inside
// their owner without a heap allocation; a list that grows past N moves all of its items
// to one heap buffer and stays there until it is cleared or assigned a short list.
//
// Design notes: the items sit either in the inline buffer (capacity N) or in a heap
// buffer (capacity above N); `m_capacity` tells which. Growing allocates the new buffer
// first and moves the items only once it exists, so a failed allocation leaves the
// vector as it was.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tessary::utils {

template <typename T, std::size_t N>
class SmallVec {
    static_assert(N > 0, "a small vector keeps at least one item inline");
    static_assert(std::is_nothrow_move_constructible_v<T>, "items move between buffers without failing");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    static constexpr std::size_t inline_capacity = N;

    // --- construction ---
    SmallVec() noexcept {}  // user-provided: a const empty vector needs no initialiser
    // `count` value-initialised items.
    explicit SmallVec(size_type count) { resize(count); }
    SmallVec(std::initializer_list<T> items) : SmallVec(items.begin(), items.end()) {}
    template <std::input_iterator It>
    SmallVec(It first, It last)
    {
        if constexpr (std::forward_iterator<It>)
            reserve(static_cast<size_type>(std::distance(first, last)));
        for (; first != last; ++first)
            emplace_back(*first);
    }
    SmallVec(const SmallVec& other) : SmallVec(other.begin(), other.end()) {}
    SmallVec(SmallVec&& other) noexcept { take(std::move(other)); }
    SmallVec& operator=(const SmallVec& other)
    {
        if (this != &other) {
            SmallVec copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    SmallVec& operator=(SmallVec&& other) noexcept
    {
        if (this != &other) {
            release();
            take(std::move(other));
        }
        return *this;
    }
    ~SmallVec() { release(); }

    // --- simple operations ---
    [[nodiscard]] size_type size() const noexcept { return m_size; }
    [[nodiscard]] bool empty() const noexcept { return m_size == 0; }
    [[nodiscard]] size_type capacity() const noexcept { return m_capacity; }
    // Whether the items sit inside the vector itself.
    [[nodiscard]] bool is_inline() const noexcept { return m_capacity == N; }
    [[nodiscard]] T* data() noexcept { return is_inline() ? inline_data() : m_heap; }
    [[nodiscard]] const T* data() const noexcept { return is_inline() ? inline_data() : m_heap; }
    [[nodiscard]] iterator begin() noexcept { return data(); }
    [[nodiscard]] iterator end() noexcept { return data() + m_size; }
    [[nodiscard]] const_iterator begin() const noexcept { return data(); }
    [[nodiscard]] const_iterator end() const noexcept { return data() + m_size; }
    [[nodiscard]] T& operator[](size_type i) noexcept
    {
        assert(i < m_size && "index past the end");
        return data()[i];
    }
    [[nodiscard]] const T& operator[](size_type i) const noexcept
    {
        assert(i < m_size && "index past the end");
        return data()[i];
    }
    [[nodiscard]] T& front() noexcept { return (*this)[0]; }
    [[nodiscard]] const T& front() const noexcept { return (*this)[0]; }
    [[nodiscard]] T& back() noexcept { return (*this)[m_size - 1]; }
    [[nodiscard]] const T& back() const noexcept { return (*this)[m_size - 1]; }

    void pop_back() noexcept
    {
        assert(m_size > 0 && "pop from an empty vector");
        std::destroy_at(data() + --m_size);
    }
    // Drops every item and gives a heap buffer back.
    void clear() noexcept
    {
        release();
        m_size = 0;
        m_capacity = N;
    }

    friend bool operator==(const SmallVec& a, const SmallVec& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // --- expensive operations ---
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_size == m_capacity) {
            // The new item may refer to an item of this vector: build it before moving.
            T item(std::forward<Args>(args)...);
            grow(m_size + 1);
            return *std::construct_at(data() + m_size++, std::move(item));
        }
        return *std::construct_at(data() + m_size++, std::forward<Args>(args)...);
    }
    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }

    void reserve(size_type wanted)
    {
        if (wanted > m_capacity)
            grow(wanted);
    }
    // Shrinks to `count` items, or adds value-initialised items up to it.
    void resize(size_type count)
    {
        if (count < m_size) {
            std::destroy(data() + count, data() + m_size);
            m_size = count;
            return;
        }
        reserve(count);
        std::uninitialized_value_construct(data() + m_size, data() + count);
        m_size = count;
    }

private:
    [[nodiscard]] T* inline_data() noexcept { return std::launder(reinterpret_cast<T*>(m_inline)); }
    [[nodiscard]] const T* inline_data() const noexcept
    {
        return std::launder(reinterpret_cast<const T*>(m_inline));
    }

    // Moves the items into a heap buffer of at least `wanted` items (doubling, so that
    // pushing one by one stays linear).
    void grow(size_type wanted)
    {
        const size_type capacity = std::max(wanted, m_capacity * 2);
        T* fresh = std::allocator<T>().allocate(capacity);
        std::uninitialized_move(begin(), end(), fresh);
        const size_type size = m_size;
        release();
        m_heap = fresh;
        m_capacity = capacity;
        m_size = size;
    }

    // Destroys the items and frees a heap buffer; the size and capacity are left for the
    // caller to set.
    void release() noexcept
    {
        std::destroy(begin(), end());
        if (!is_inline())
            std::allocator<T>().deallocate(m_heap, m_capacity);
    }

    // From a vector whose items this one does not hold: a heap buffer changes hands, inline
    // items move one by one. `other` is left empty and inline.
    void take(SmallVec&& other) noexcept
    {
        if (other.is_inline()) {
            std::uninitialized_move(other.begin(), other.end(), inline_data());
            std::destroy(other.begin(), other.end());
            m_capacity = N;
        } else {
            m_heap = other.m_heap;
            m_capacity = other.m_capacity;
        }
        m_size = other.m_size;
        other.m_size = 0;
        other.m_capacity = N;
    }

    size_type m_size = 0;
    size_type m_capacity = N;
    union {
        T* m_heap = nullptr;
        alignas(T) std::byte m_inline[N * sizeof(T)];
    };
};

} // namespace tessary::utils
