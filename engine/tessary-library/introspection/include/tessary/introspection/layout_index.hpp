// layout_index.hpp - LayoutIndex: where every located element of one layout round ended up.
//
// Built once from the pages of a round (introspect_pages) and immutable afterwards except
// for its query cache, which only grows and never changes an answer. It answers all
// introspection of the next round: queries by selector and label, counts up to a
// location, pages, positions, page numberings and supplements. Every result list is in
// document order: the order of first start tags on the pages, except that what a group
// with a logical parent holds follows directly after that parent.
//
// Any number of threads may query one index; the cache sits behind a reader-writer lock
// that is never held while a result is computed.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/introspection/ref_numbering.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/utils/eco_vec.hpp"
#include "tessary/utils/small_vec.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/hash128_map.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessary::introspection {

// Where an element starts: a 1-based page and a point from the page's top-left corner.
struct Position {
    std::uint64_t page = 1;
    layout::Point point;

    friend constexpr bool operator==(const Position&, const Position&) = default;
};

struct LocationHasher {
    [[nodiscard]] std::size_t operator()(const foundations::Location& l) const noexcept
    {
        return static_cast<std::size_t>(l.low ^ (l.high * 0x9e3779b97f4a7c15ULL));
    }
};

struct LocatedEntry {
    foundations::Content content;  // carries its location and, where given, its label
    Position position;
};

// A list of elements in document order without duplicates; shared when copied.
using QueryResult = utils::EcoVec<foundations::Content>;

class LayoutIndex {
public:
    // The entry index of a location that is not in the index.
    static constexpr std::uint64_t unknown = ~std::uint64_t{0};

    // The index of no pages.
    LayoutIndex();
    // A copy shares the tables and the answers found so far; the anchors are its own.
    LayoutIndex(const LayoutIndex& other) = default;
    // A moved-from index is the index of no pages.
    LayoutIndex(LayoutIndex&& other) noexcept;
    LayoutIndex& operator=(LayoutIndex&& other) noexcept;
    LayoutIndex& operator=(const LayoutIndex&) = delete;

    // --- queries ---
    [[nodiscard]] QueryResult query(const foundations::Selector& selector) const;
    [[nodiscard]] std::optional<foundations::Content> query_first(const foundations::Selector& selector) const;
    [[nodiscard]] std::expected<foundations::Content, std::string> query_unique(const foundations::Selector& selector) const;
    [[nodiscard]] std::expected<foundations::Content, std::string> query_label(foundations::Label label) const;
    // The hash of what query(selector) answers (its length, then each element's content
    // hash), computed once per selector: a memoised call that queried the index checks
    // its record against the next index by this hash, on every page it runs on.
    [[nodiscard]] platform::memo::Hash128 query_hash(const foundations::Selector& selector) const;
    // How many elements the selector matches up to `end`, the element at `end` included.
    [[nodiscard]] std::uint64_t query_count_before(const foundations::Selector& selector,
                                                   foundations::Location end) const;

    // The key of a selector in the query cache: its structural hash.
    [[nodiscard]] static platform::memo::Hash128 selector_key(const foundations::Selector& selector);
    // As query, query_hash and query_count_before, with the selector's key known: a
    // recorded call keeps it, so that replaying the call hashes no selector again.
    [[nodiscard]] QueryResult query_keyed(platform::memo::Hash128 key, const foundations::Selector& selector) const;
    [[nodiscard]] platform::memo::Hash128 query_hash_keyed(platform::memo::Hash128 key,
                                                           const foundations::Selector& selector) const;
    [[nodiscard]] std::uint64_t query_count_before_keyed(platform::memo::Hash128 key,
                                                         const foundations::Selector& selector,
                                                         foundations::Location end) const;

    // --- places ---
    [[nodiscard]] std::uint64_t pages() const noexcept { return m_tables->page_count == 0 ? 1 : m_tables->page_count; }
    [[nodiscard]] std::uint64_t page(foundations::Location location) const;
    [[nodiscard]] Position position(foundations::Location location) const;
    [[nodiscard]] std::optional<RefNumbering> page_numbering(foundations::Location location) const;
    [[nodiscard]] foundations::Content page_supplement(foundations::Location location) const;
    [[nodiscard]] std::optional<std::string> find_anchor(foundations::Location location) const;
    // Gives the element at `location` the anchor that links to it answer; an HTML
    // document writer names the elements it writes.
    void set_anchor(foundations::Location location, std::string anchor);
    // The location that an element with `key` has nearest at or after `base`.
    [[nodiscard]] std::optional<foundations::Location> resolve_key(platform::memo::Hash128 key,
                                                                   foundations::Location base) const;

    // --- the data, for tests and export ---
    [[nodiscard]] std::span<const LocatedEntry> entries() const noexcept { return m_tables->entries; }
    [[nodiscard]] std::uint64_t page_count() const noexcept { return m_tables->page_count; }
    [[nodiscard]] std::uint64_t entry_index(foundations::Location location) const;
    [[nodiscard]] std::span<const std::uint64_t> label_indices(foundations::Label label) const;
    [[nodiscard]] std::span<const foundations::Location> locations_by_key(platform::memo::Hash128 key) const;

private:
    friend LayoutIndex introspect_pages(std::span<const PageView> pages);
    friend class LayoutIndexBuilder;

    [[nodiscard]] QueryResult compute(const foundations::Selector& selector) const;
    [[nodiscard]] QueryResult union_of(const foundations::Selector& selector) const;
    [[nodiscard]] QueryResult intersection_of(const foundations::Selector& selector) const;
    [[nodiscard]] QueryResult bounded(const foundations::Selector& selector, bool before) const;
    // The position of the element with entry index `target` in `list`, or its insertion point.
    [[nodiscard]] std::pair<std::size_t, bool> search(const QueryResult& list, std::uint64_t target) const;
    [[nodiscard]] const LocatedEntry& entry_at(std::uint64_t index) const;

    // What the pages hold, built once and never changed: every copy of the index shares it.
    struct Tables {
        std::vector<std::optional<RefNumbering>> numbering_by_page;
        std::vector<foundations::Content> supplement_by_page;
        std::vector<LocatedEntry> entries;
        // An end tag's key is its element's hash: all but a few keys have one location.
        platform::memo::Hash128Map<utils::SmallVec<foundations::Location, 1>> locations_by_key;
        platform::memo::Hash128Map<std::uint64_t> index_by_location;  // under the location's two halves
        std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> indices_by_label;  // by interned name
        std::uint64_t page_count = 0;
    };
    // The answers found so far, by selector key. They only grow, and the tables decide
    // each of them, so the copies that share the tables share them too.
    struct Answers {
        std::shared_mutex lock;
        std::unordered_map<platform::memo::Hash128, QueryResult, platform::memo::Hash128Hasher> queries;
        std::unordered_map<platform::memo::Hash128, platform::memo::Hash128, platform::memo::Hash128Hasher> hashes;
    };
    // The tables of no pages, with their answers.
    [[nodiscard]] static const std::shared_ptr<const Tables>& no_tables() noexcept;
    [[nodiscard]] static const std::shared_ptr<Answers>& no_answers() noexcept;

    std::shared_ptr<const Tables> m_tables;
    std::shared_ptr<Answers> m_answers;
    std::unordered_map<foundations::Location, std::string, LocationHasher> m_anchor_by_location;  // filled by set_anchor
};

// The index of the given pages, walked in order with page numbers 1, 2, ...
[[nodiscard]] LayoutIndex introspect_pages(std::span<const PageView> pages);

} // namespace tessary::introspection
