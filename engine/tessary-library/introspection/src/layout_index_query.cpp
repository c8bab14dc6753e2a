// layout_index_query.cpp - the questions a layout index answers.
#include "tessary/introspection/layout_index.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/selectors/selector_match.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <mutex>

namespace tessary::introspection {

namespace fnd = tessary::foundations;
using fnd::Selector;

// Stored answers are found by this hash alone, so two selectors that must be told apart need
// different hashes from selector_hash.
platform::memo::Hash128 LayoutIndex::selector_key(const Selector& selector)
{
    platform::memo::SipHasher h;
    fnd::selector_hash(h, selector);
    return h.finish128();
}

// Throws for an index past the end. Callers that look up a location from outside test for unknown
// first, so that a missing element becomes an ordinary answer and not a fault.
const LocatedEntry& LayoutIndex::entry_at(std::uint64_t index) const
{
    if (index >= m_tables->entries.size())
        throw utils::InternalFault("a layout index entry index is out of range");
    return m_tables->entries[index];
}

// The index is also the element's rank in document order, which is why the code below compares and
// subtracts these numbers to tell what comes first.
std::uint64_t LayoutIndex::entry_index(fnd::Location location) const
{
    const std::uint64_t* found = m_tables->index_by_location.find({location.low, location.high});
    return found == nullptr ? unknown : *found;
}

// The span points into the tables, and its indices ascend because the build files labels in entry
// order. An unused label gives an empty span.
std::span<const std::uint64_t> LayoutIndex::label_indices(fnd::Label label) const
{
    auto it = m_tables->indices_by_label.find(label.name.raw());
    if (it == m_tables->indices_by_label.end())
        return {};
    return it->second;
}

std::span<const fnd::Location> LayoutIndex::locations_by_key(platform::memo::Hash128 key) const
{
    const auto* found = m_tables->locations_by_key.find(key);
    if (found == nullptr)
        return {};
    return {found->data(), found->size()};
}

// Binary search by document order, so the list must be sorted by entry index. Gives the place of
// the target and true, or the place where it would be inserted and false. With entries 2, 5 and 9,
// target 5 gives {1, true} and target 6 gives {2, false}.
std::pair<std::size_t, bool> LayoutIndex::search(const QueryResult& list, std::uint64_t target) const
{
    std::size_t lo = 0;
    std::size_t hi = list.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::uint64_t at = entry_index(*list[mid].location());
        if (at == target)
            return {mid, true};
        if (at < target)
            lo = mid + 1;
        else
            hi = mid;
    }
    return {lo, false};
}

QueryResult LayoutIndex::query(const Selector& selector) const { return query_keyed(selector_key(selector), selector); }

// The key must be selector_key(selector): the lookup trusts it and never compares selectors, so a
// wrong key would return, or store, the answer of another query.
QueryResult LayoutIndex::query_keyed(platform::memo::Hash128 key, const Selector& selector) const
{
    {
        std::shared_lock lock(m_answers->lock);
        auto it = m_answers->queries.find(key);
        if (it != m_answers->queries.end())
            return it->second;
    }
    // Computed with no lock held, because compute comes back here for the parts of a compound
    // selector and would otherwise wait for its own lock. Two threads may compute the same answer
    // at once; the tables do not change, so the later write replaces an equal one.
    QueryResult result = compute(selector);
    std::unique_lock lock(m_answers->lock);
    m_answers->queries.insert_or_assign(key, result);
    return result;
}

platform::memo::Hash128 LayoutIndex::query_hash(const Selector& selector) const
{
    return query_hash_keyed(selector_key(selector), selector);
}

platform::memo::Hash128 LayoutIndex::query_hash_keyed(platform::memo::Hash128 key, const Selector& selector) const
{
    {
        std::shared_lock lock(m_answers->lock);
        auto it = m_answers->hashes.find(key);
        if (it != m_answers->hashes.end())
            return it->second;
    }
    // Taken before the exclusive lock below, since query_keyed takes the same lock itself.
    const QueryResult result = query_keyed(key, selector);
    platform::memo::SipHasher h;
    h.write_u64(result.size());
    for (const fnd::Content& c : result)
        fnd::content_hash(h, c);
    const platform::memo::Hash128 hash = h.finish128();
    std::unique_lock lock(m_answers->lock);
    m_answers->hashes.insert_or_assign(key, hash);
    return hash;
}

// Each case gives its elements in document order, without repeats; search, query_first and the
// counts depend on that.
QueryResult LayoutIndex::compute(const Selector& selector) const
{
    switch (selector.kind()) {
    case Selector::Kind::Elem: {
        std::vector<fnd::Content> out;
        // The entries already lie in document order, so a plain scan yields a sorted list.
        for (const LocatedEntry& e : m_tables->entries)
            if (fnd::selector_matches(selector, e.content, nullptr))
                out.push_back(e.content);
        return QueryResult(std::move(out));
    }
    case Selector::Kind::Location: {
        const std::uint64_t i = entry_index(selector.location_value());
        if (i == unknown)
            return {};
        return QueryResult{entry_at(i).content};
    }
    case Selector::Kind::Label: {
        std::vector<fnd::Content> out;
        for (std::uint64_t i : label_indices(selector.label_value()))
            out.push_back(entry_at(i).content);
        return QueryResult(std::move(out));
    }
    // These two kinds match nothing in the index and give an empty list, not an error.
    case Selector::Kind::Regex:
    case Selector::Kind::Can: return {};
    case Selector::Kind::Or: return union_of(selector);
    case Selector::Kind::And: return intersection_of(selector);
    case Selector::Kind::Before: return bounded(selector, true);
    case Selector::Kind::After: return bounded(selector, false);
    }
    return {};
}

// Works on entry indices and not on contents, so that sorting restores document order and an
// element matched by several parts shows up once. Parts giving 2, 7 and 5, 7 become 2, 5, 7.
QueryResult LayoutIndex::union_of(const Selector& selector) const
{
    std::vector<std::uint64_t> indices;
    for (const Selector& sub : selector.list())
        for (const fnd::Content& c : query(sub))
            indices.push_back(entry_index(*c.location()));
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<fnd::Content> out;
    out.reserve(indices.size());
    for (std::uint64_t i : indices)
        out.push_back(entry_at(i).content);
    return QueryResult(std::move(out));
}

// Walks the shortest result and looks each element up in the others, which keeps document order
// and costs one binary search per element and list. No parts at all means no matches, and the
// check also keeps results[shortest] within range.
QueryResult LayoutIndex::intersection_of(const Selector& selector) const
{
    if (selector.list().empty())
        return {};
    std::vector<QueryResult> results;
    for (const Selector& sub : selector.list())
        results.push_back(query(sub));
    std::size_t shortest = 0;
    for (std::size_t i = 1; i < results.size(); ++i)
        if (results[i].size() < results[shortest].size())
            shortest = i;
    std::vector<fnd::Content> out;
    for (const fnd::Content& c : results[shortest]) {
        const std::uint64_t target = entry_index(*c.location());
        bool everywhere = true;
        // Stops at the first list that lacks the element; the shortest list is skipped, as the
        // element came from it.
        for (std::size_t i = 0; i < results.size() && everywhere; ++i)
            everywhere = i == shortest || search(results[i], target).second;
        if (everywhere)
            out.push_back(c);
    }
    return QueryResult(std::move(out));
}

// Cuts the inner result at the first match of the bound. With entries 2, 5, 9 and the bound at 5,
// before keeps 2, 5 when inclusive and 2 when not; after keeps 5, 9 or just 9.
QueryResult LayoutIndex::bounded(const Selector& selector, bool before) const
{
    QueryResult list = query(selector.inner());
    const std::optional<fnd::Content> bound = query_first(selector.bound());
    // A bound that matches nothing sets no limit, so the whole inner result stands.
    if (!bound)
        return list;
    // The bound need not be in the list. Then i is the first element after it and inclusive makes
    // no difference: a bound at 6 in 2, 5, 9 gives i = 2, so before keeps 2, 5 and after keeps 9.
    auto [i, found] = search(list, entry_index(*bound->location()));
    const bool inclusive = selector.inclusive();
    std::size_t keep_from = 0;
    std::size_t keep_to = list.size();
    if (before)
        keep_to = found && inclusive ? i + 1 : i;
    else
        keep_from = found && !inclusive ? i + 1 : i;
    if (keep_from == 0 && keep_to == list.size())
        return list;
    std::vector<fnd::Content> out(list.begin() + static_cast<std::ptrdiff_t>(keep_from),
                                  list.begin() + static_cast<std::ptrdiff_t>(keep_to));
    return QueryResult(std::move(out));
}

// Locations and labels are read straight from the tables, without a stored answer or its lock.
// Other kinds run the full query, whose front is the earliest match in the document.
std::optional<fnd::Content> LayoutIndex::query_first(const Selector& selector) const
{
    switch (selector.kind()) {
    case Selector::Kind::Location: {
        const std::uint64_t i = entry_index(selector.location_value());
        if (i == unknown)
            return std::nullopt;
        return entry_at(i).content;
    }
    case Selector::Kind::Label: {
        auto indices = label_indices(selector.label_value());
        if (indices.empty())
            return std::nullopt;
        return entry_at(indices.front()).content;
    }
    default: {
        QueryResult list = query(selector);
        if (list.empty())
            return std::nullopt;
        return list.front();
    }
    }
}

// Fails both for no match and for several, with a text of its own for each; locate_at passes that
// text on to the user's span.
std::expected<fnd::Content, std::string> LayoutIndex::query_unique(const Selector& selector) const
{
    switch (selector.kind()) {
    case Selector::Kind::Location: {
        const std::uint64_t i = entry_index(selector.location_value());
        if (i == unknown)
            return std::unexpected(std::string("element does not exist in the document"));
        return entry_at(i).content;
    }
    // Handed on so that the error names the label.
    case Selector::Kind::Label: return query_label(selector.label_value());
    default: {
        QueryResult list = query(selector);
        if (list.empty())
            return std::unexpected(std::string("selector does not match any element"));
        if (list.size() > 1)
            return std::unexpected(std::string("selector matches multiple elements"));
        return list.front();
    }
    }
}

std::expected<fnd::Content, std::string> LayoutIndex::query_label(fnd::Label label) const
{
    auto indices = label_indices(label);
    if (indices.empty())
        return std::unexpected("label " + fnd::label_repr(label) + " does not exist in the document");
    if (indices.size() > 1)
        return std::unexpected("label " + fnd::label_repr(label) + " occurs multiple times in the document");
    return entry_at(indices.front()).content;
}

std::uint64_t LayoutIndex::query_count_before(const Selector& selector, fnd::Location end) const
{
    return query_count_before_keyed(selector_key(selector), selector, end);
}

// The element at the end location is counted too if it matches. With matches at entries 2, 5 and
// 9, an end at 5 gives 2, and so does an end at 6.
std::uint64_t LayoutIndex::query_count_before_keyed(platform::memo::Hash128 key, const Selector& selector,
                                                    fnd::Location end) const
{
    const QueryResult list = query_keyed(key, selector);
    const std::uint64_t target = entry_index(end);
    // An end the index does not know lies after everything, so all matches count.
    if (target == unknown)
        return list.size();
    auto [i, found] = search(list, target);
    return found ? i + 1 : i;
}

std::uint64_t LayoutIndex::page(fnd::Location location) const
{
    return position(location).page;
}

// A location that is not in the index gets a default Position instead of an error, and page then
// reports the page of that default.
Position LayoutIndex::position(fnd::Location location) const
{
    const std::uint64_t i = entry_index(location);
    if (i == unknown)
        return Position{};
    return entry_at(i).position;
}

std::optional<RefNumbering> LayoutIndex::page_numbering(fnd::Location location) const
{
    const std::uint64_t p = page(location);
    // Pages count from 1, so page 3 reads slot 2. A page of 0 would wrap to the largest 64-bit
    // number, fail this test and give no numbering.
    if (p - 1 < m_tables->numbering_by_page.size())
        return m_tables->numbering_by_page[p - 1];
    return std::nullopt;
}

fnd::Content LayoutIndex::page_supplement(fnd::Location location) const
{
    const std::uint64_t p = page(location);
    // The same wrapping test as in page_numbering, with empty content as the fallback.
    if (p - 1 < m_tables->supplement_by_page.size())
        return m_tables->supplement_by_page[p - 1];
    return fnd::content_empty();
}

void LayoutIndex::set_anchor(fnd::Location location, std::string anchor)
{
    // A second anchor for the same location replaces the first. Anchors sit in the index object
    // itself, outside the shared tables.
    m_anchor_by_location[location] = std::move(anchor);
}

std::optional<std::string> LayoutIndex::find_anchor(fnd::Location location) const
{
    auto it = m_anchor_by_location.find(location);
    if (it == m_anchor_by_location.end())
        return std::nullopt;
    return it->second;
}

// Picks the candidate with this key that comes first at or after the base, and if there is none,
// the first one in the document. With the base at entry 10 and candidates at 4, 12 and 15, the
// distances are 2^64 - 6, 2 and 5, so 12 wins.
std::optional<fnd::Location> LayoutIndex::resolve_key(platform::memo::Hash128 key, fnd::Location base) const
{
    const std::uint64_t b = entry_index(base);
    std::optional<fnd::Location> best;
    std::uint64_t best_distance = 0;
    for (const fnd::Location& c : locations_by_key(key)) {
        // Modulo 2^64: a candidate before the base wraps round to a large distance.
        const std::uint64_t distance = entry_index(c) - b;
        // Strictly less, so of two equal distances the location filed first stays.
        if (!best || distance < best_distance) {
            best = c;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace tessary::introspection
