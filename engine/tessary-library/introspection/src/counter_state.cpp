// counter_state.cpp - the numbers of a counter and how a step changes them.
#include "tessary/introspection/counter_state.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <algorithm>
#include <limits>

namespace tessary::introspection {

// Stores a counter's numbers, outermost level first, in an inline array that gives way to a heap
// block once it is full. The constructors from numbers and step() add entries through push_back(),
// the one place that grows the storage. Copies are rebuilt number by number, while moves take over
// the heap block and leave the source empty. Equality compares the numbers alone, so where they
// are stored makes no difference.
CounterState::CounterState(std::initializer_list<std::uint64_t> numbers)
    : CounterState(std::span<const std::uint64_t>(numbers.begin(), numbers.size()))
{
}

CounterState::CounterState(std::span<const std::uint64_t> numbers)
{
    for (std::uint64_t n : numbers)
        push_back(n);
}

// The braces pick the initializer-list constructor, so this is a list of one number and not a
// size.
CounterState CounterState::initial(bool is_page) { return CounterState{is_page ? 1u : 0u}; }

CounterState::CounterState(const CounterState& other) : CounterState(other.numbers()) {}

CounterState::CounterState(CounterState&& other) noexcept
    : m_heap(std::move(other.m_heap)), m_size(other.m_size), m_capacity(other.m_capacity)
{
    std::copy(std::begin(other.m_inline), std::end(other.m_inline), m_inline);
    // The heap block is gone from the source, so its size and capacity go back to those of an
    // empty inline state.
    other.m_size = 0;
    other.m_capacity = inline_capacity;
}

CounterState& CounterState::operator=(const CounterState& other)
{
    if (this != &other) {
        // The copy is complete before this object is touched, so a failed allocation leaves the
        // old numbers in place.
        CounterState copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CounterState& CounterState::operator=(CounterState&& other) noexcept
{
    // Without this check a self-move would end with m_size set to 0 and lose the numbers.
    if (this == &other)
        return *this;
    m_heap = std::move(other.m_heap);
    std::copy(std::begin(other.m_inline), std::end(other.m_inline), m_inline);
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    other.m_size = 0;
    other.m_capacity = inline_capacity;
    return *this;
}

void CounterState::push_back(std::uint64_t number)
{
    if (m_size == m_capacity) {
        std::size_t capacity = m_capacity * 2;
        auto grown = std::make_unique<std::uint64_t[]>(capacity);
        // Copied before m_heap is replaced, since data() may point into the old block that the
        // assignment frees.
        std::copy(data(), data() + m_size, grown.get());
        m_heap = std::move(grown);
        m_capacity = capacity;
    }
    data()[m_size++] = number;
}

void CounterState::step(std::size_t level, std::uint64_t amount)
{
    // A level below 1 is refused by every caller's cast ("number must be positive").
    level = std::max<std::size_t>(level, 1);
    if (level > max_level)
        throw utils::InternalFault("a counter was stepped above its deepest level");
    // Missing levels are filled with zeros: stepping {1} at level 3 by 1 gives {1, 0, 1}.
    while (m_size < level)
        push_back(0);
    std::uint64_t& n = data()[level - 1];
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Compares against the room left, so the addition cannot wrap; a sum that is too large stays
    // at the maximum.
    n = amount > max - n ? max : n + amount;
    // Deeper levels start over after a step: {1, 2, 3} stepped at level 2 by 1 becomes {1, 3}. An
    // amount of 0 cuts them off as well.
    truncate(level);
}

bool operator==(const CounterState& a, const CounterState& b) noexcept
{
    return std::ranges::equal(a.numbers(), b.numbers());
}

} // namespace tessary::introspection
