// kept_selectors.hpp - the selectors that counters and states ask the index with, kept.
//
// A counter's selector is made from its subject, a state's from its key, and every read
// of either asks the layout index with it. Rebuilding the selector and its key for each
// read cost more than the read itself, so each thread keeps the last few it made, found
// again by what they were made from.
#pragma once

#include "tessary/introspection/layout_index_handle.hpp"

#include <array>
#include <cstddef>
#include <optional>

namespace tessary::introspection {

// The selectors of the last N distinct subjects asked for, the oldest given up first.
template <class Subject, std::size_t N = 8>
class KeptSelectors {
public:
    // The kept selector of `subject`, or `make(subject)` with its key, kept from now on.
    template <class Make>
    [[nodiscard]] KeyedSelector get(const Subject& subject, Make&& make)
    {
        for (const std::optional<Entry>& entry : m_entries)
            if (entry && entry->subject == subject)
                return entry->selector;
        std::optional<Entry>& slot = m_entries[m_next];
        m_next = (m_next + 1) % N;
        slot.emplace(Entry{subject, KeyedSelector::of(make(subject))});
        return slot->selector;
    }

private:
    struct Entry {
        Subject subject;
        KeyedSelector selector;
    };
    std::array<std::optional<Entry>, N> m_entries;
    std::size_t m_next = 0;
};

} // namespace tessary::introspection
