// dict.hpp - Dictionary: the insertion-ordered map from strings to values.
//
// Keys keep the order of their first insertion. The entries live in one shared,
// copy-on-write record with an open-addressing index of entry positions, so a lookup
// costs one hash of the key and, almost always, one comparison.
#pragma once

#include "tessary/foundations/values/str.hpp"
#include "tessary/utils/rc.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::foundations {

class Value;

class Dictionary {
public:
    struct Record;

    Dictionary();
    Dictionary(const Dictionary&);
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(const Dictionary&);
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    // --- simple operations ---
    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] const Value* get(std::string_view key) const noexcept;
    [[nodiscard]] bool contains(std::string_view key) const noexcept { return get(key) != nullptr; }
    // The i-th entry in insertion order.
    [[nodiscard]] const Str& key_at(std::size_t i) const noexcept;
    [[nodiscard]] const Value& value_at(std::size_t i) const noexcept;
    [[nodiscard]] std::uint32_t use_count() const noexcept;

    // Whether two dictionaries share one record (two empty ones do not).
    [[nodiscard]] bool shares_record_with(const Dictionary& other) const noexcept;

    // --- expensive operations (make the record unique) ---
    // Each of these first makes the record unique, also when the key then turns out to be
    // missing: a change never reaches another holder of the record.
    //
    // A new key goes to the end; a present key keeps its place and the key text it was
    // first inserted with, and takes the new value.
    void insert(Str key, Value value);
    // Removes a key; the later entries move one place towards the front.
    [[nodiscard]] std::optional<Value> remove(std::string_view key);
    // A writable reference to the value of a key; none when it is missing.
    [[nodiscard]] Value* get_mut(std::string_view key);
    void reserve(std::size_t entries);
    // When no other handle shares the record, moves the nested arrays and dictionaries out
    // onto `out` (none takes their place), so that a deep chain is released in a loop.
    void take_nested_values(std::vector<Value>& out);

private:
    Record& make_mut();
    utils::Rc<Record> m_record;  // null: the empty dictionary
};

// "dictionary does not contain key \"k\"", optionally with the no-default suffix.
[[nodiscard]] std::string dict_missing_key(std::string_view key, bool no_default);

} // namespace tessary::foundations
