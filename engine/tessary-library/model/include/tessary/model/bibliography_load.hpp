// bibliography_load.hpp - the loaded sources of a bibliography merged into one collection.
//
// Sources are read in order and their entries kept in the order each lists them; a key
// seen before keeps its first entry and is reported as a duplicate once every source is
// read. BibLaTeX entries then inherit from the entries their `crossref` and `xdata`
// fields name, over the whole collection: fields the entry lacks come from its parents,
// a cross-referenced title as the container's title. A missing parent gives nothing; a
// chain that comes back to an entry fails the load. Each entry is finally mapped to the
// citation processor's item.
//
// The result is shared and immutable; loading the same sources again answers the same
// record from the memo.
#pragma once

#include "platform/csl/item.hpp"
#include "platform/memo/hash128.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/loading/data_source.hpp"
#include "tessary/model/bib_library.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessary::model {

class LoadedBibliography {
public:
    LoadedBibliography(std::vector<BibEntry> entries, std::vector<platform::csl::Item> items,
                       platform::memo::Hash128 hash);

    // The entries with unique keys, inheritance resolved, in load order.
    [[nodiscard]] std::span<const BibEntry> entries() const noexcept { return m_entries; }
    // The processor's items, one per entry at the same index; an item's id is its key.
    [[nodiscard]] std::span<const platform::csl::Item> items() const noexcept { return m_items; }
    [[nodiscard]] std::size_t size() const noexcept { return m_entries.size(); }
    // The index of the entry with that key.
    [[nodiscard]] std::optional<std::size_t> index_of(std::string_view key) const;
    [[nodiscard]] const BibEntry* find(std::string_view key) const;
    // The hash of the loaded sources: the collection's identity.
    [[nodiscard]] platform::memo::Hash128 hash() const noexcept { return m_hash; }

    friend bool operator==(const LoadedBibliography& a, const LoadedBibliography& b) noexcept
    {
        return a.m_hash == b.m_hash;
    }

private:
    std::vector<BibEntry> m_entries;
    std::vector<platform::csl::Item> m_items;
    std::unordered_map<std::string, std::size_t> m_index;
    platform::memo::Hash128 m_hash;
};

using LoadedBibliographyRef = std::shared_ptr<const LoadedBibliography>;

// The hash of a list of loaded sources: their bytes, files and spans.
[[nodiscard]] platform::memo::Hash128 bibliography_sources_hash(std::span<const loading::LoadedData> sources);

// Memoized on the sources. Errors: a reader's own error; "bibliography contains entry
// with empty key" and "failed to parse BibLaTeX (cyclic crossref: key)" at the source's
// span; "duplicate bibliography keys: a, b" at the span of the source of the first
// duplicate.
[[nodiscard]] diag::SourceResult<LoadedBibliographyRef> bibliography_load(std::span<const loading::LoadedData> sources);

} // namespace tessary::model
