// array.hpp - Array: the list of the scripting language, a copy-on-write vector of values.
//
// Copying an array raises one count; the empty array shares no buffer at all. A change
// first makes the buffer unique, so earlier copies never see it.
#pragma once

#include "tessary/utils/eco_vec.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace tessary::foundations {

class Value;

class Array {
public:
    Array() = default;
    explicit Array(utils::EcoVec<Value> items) : m_items(std::move(items)) {}
    Array(const Array&) = default;
    Array(Array&&) noexcept = default;
    // By value, so that the old items are released by the destructor below.
    Array& operator=(Array other) noexcept
    {
        std::swap(m_items, other.m_items);
        return *this;
    }
    // Releases nested arrays and dictionaries one level after another: a deeply nested
    // array would otherwise exhaust the stack with one frame set per level.
    ~Array();

    // --- simple operations ---
    [[nodiscard]] std::size_t size() const noexcept { return m_items.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_items.empty(); }
    [[nodiscard]] std::span<const Value> items() const noexcept { return m_items.as_span(); }
    [[nodiscard]] const utils::EcoVec<Value>& vec() const noexcept { return m_items; }
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_items.use_count(); }
    // The item at a script index (negative counts from the end); none when out of bounds.
    [[nodiscard]] const Value* at(std::int64_t index) const noexcept;

    // --- expensive operations (make the buffer unique) ---
    void push(Value item);
    [[nodiscard]] std::optional<Value> pop();
    [[nodiscard]] utils::EcoVec<Value>& vec_mut() noexcept { return m_items; }

private:
    utils::EcoVec<Value> m_items;
};

// A position for `at`, `remove` and index assignment: a negative index counts from the end;
// none when it lies outside the array (an overflowing sum included).
[[nodiscard]] std::optional<std::size_t> resolve_array_index(std::int64_t index, std::size_t len) noexcept;

// A bound for insertion and slicing: as resolve_array_index, but the length itself is valid.
[[nodiscard]] std::optional<std::size_t> resolve_array_bound(std::int64_t index, std::size_t len) noexcept;

// "array index out of bounds (index: -4, len: 3)", optionally with the no-default suffix.
[[nodiscard]] std::string array_out_of_bounds(std::int64_t index, std::size_t len, bool no_default);

} // namespace tessary::foundations
