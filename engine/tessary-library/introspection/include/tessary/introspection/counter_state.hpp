// counter_state.hpp - CounterState: a counter's numbers at one point of the document.
//
// The numbers are ordered outermost level first ([2, 3] reads 2.3 under "1.1"); the list
// may be empty. Up to three numbers, which covers nearly every counter, live in the
// record itself; longer lists move to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

namespace tessary::introspection {

class CounterState {
public:
    static constexpr std::size_t inline_capacity = 3;
    // The deepest level a counter steps at; padding to a level costs one number a level,
    // so every step is checked against it ("number too large") before it is made.
    static constexpr std::size_t max_level = 1000;

    // --- construction ---
    CounterState() noexcept = default;
    CounterState(std::initializer_list<std::uint64_t> numbers);
    explicit CounterState(std::span<const std::uint64_t> numbers);
    // [1] for the page counter, [0] for every other counter.
    [[nodiscard]] static CounterState initial(bool is_page);

    // --- copying: a heap list is copied, inline numbers are not ---
    CounterState(const CounterState& other);
    CounterState(CounterState&& other) noexcept;
    CounterState& operator=(const CounterState& other);
    CounterState& operator=(CounterState&& other) noexcept;
    ~CounterState() = default;

    // --- simple operations ---
    [[nodiscard]] std::size_t size() const noexcept { return m_size; }
    [[nodiscard]] bool empty() const noexcept { return m_size == 0; }
    [[nodiscard]] bool is_inline() const noexcept { return m_heap == nullptr; }
    [[nodiscard]] std::span<const std::uint64_t> numbers() const noexcept { return {data(), m_size}; }
    [[nodiscard]] std::uint64_t operator[](std::size_t i) const noexcept { return data()[i]; }
    // The first number, or 1 for the empty list.
    [[nodiscard]] std::uint64_t first() const noexcept { return m_size == 0 ? 1 : data()[0]; }

    // --- changes ---
    void push_back(std::uint64_t number);
    // Pads with zeros up to `level` (at least 1), adds `amount` to the number at that
    // level (1-based), saturating at 2^64 - 1, and drops the deeper levels. A level above
    // max_level is an internal fault: the callers refuse it first.
    void step(std::size_t level, std::uint64_t amount = 1);

    friend bool operator==(const CounterState& a, const CounterState& b) noexcept;

private:
    [[nodiscard]] const std::uint64_t* data() const noexcept { return m_heap ? m_heap.get() : m_inline; }
    [[nodiscard]] std::uint64_t* data() noexcept { return m_heap ? m_heap.get() : m_inline; }
    void truncate(std::size_t n) noexcept { m_size = n; }

    std::uint64_t m_inline[inline_capacity] = {};
    std::unique_ptr<std::uint64_t[]> m_heap;  // set once the list outgrew the inline room
    std::size_t m_size = 0;
    std::size_t m_capacity = inline_capacity;
};

} // namespace tessary::introspection
