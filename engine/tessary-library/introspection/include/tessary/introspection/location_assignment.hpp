// location_assignment.hpp - stable locations for located elements.
//
// A location must come out the same in every layout round for the same element, since
// one round's index is looked up with the next round's locations. So locations are not
// counted globally: each level of realization and layout holds a LocationSource, splits
// it into a LocationSplitter, and the splitter hands out one child source or location
// per element, told apart by the element's key and how often that key came before.
//
// Below a measurement link (layout measuring content it will lay out again elsewhere) no
// new locations are derived: an element takes the location that an element with its key
// has in the laid-out document, nearest at or after the anchor, or else the anchor's.
#pragma once

#include "tessary/foundations/values/location.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/hash128_map.hpp"
#include "platform/memo/tracked.hpp"

#include <mutex>
#include <vector>

namespace tessary::introspection {

class LocationLink;

// Either a full hash (everything outside included) or a measurement's anchor.
struct LocationResolution {
    enum class Kind : std::uint8_t { Hash, Measure };
    Kind kind = Kind::Hash;
    platform::memo::Hash128 hash;   // Hash
    foundations::Location anchor;   // Measure

    friend bool operator==(const LocationResolution&, const LocationResolution&) = default;
};

struct LocationSource {
    platform::memo::Hash128 local;
    const LocationLink* outer = nullptr;
};

[[nodiscard]] LocationResolution location_source_resolve(const LocationSource& source);

// Reading an outer source from inside a memoised computation is recorded like a question
// to the layout index: the one call is "resolve", answered by the source's resolution.
// The call has an identity, so that a cache holding the same layout at many places (a
// page's head on every page) tells its entries apart by where they were laid out.
struct LocationSourceCall {};
struct LocationSourceTracking {
    using Input = LocationSource;
    using Call = LocationSourceCall;
    static platform::memo::Hash128 replay(const LocationSource& source, const LocationSourceCall&);
    static platform::memo::Hash128 call_hash(const LocationSourceCall&) { return {1, 0}; }
};

// What a splitter's outer link is: a link to an outer source, or a measurement anchor.
// Its resolution is computed once; threads that need it meanwhile wait for it.
class LocationLink {
public:
    [[nodiscard]] static LocationLink to_source(platform::memo::Tracked<LocationSourceTracking> outer) noexcept;
    [[nodiscard]] static LocationLink measure(foundations::Location anchor) noexcept;

    LocationLink(const LocationLink&) = delete;
    LocationLink& operator=(const LocationLink&) = delete;
    LocationLink(LocationLink&& other) noexcept;

    [[nodiscard]] const LocationResolution& resolve() const;

private:
    LocationLink() = default;

    std::optional<platform::memo::Tracked<LocationSourceTracking>> m_outer;
    foundations::Location m_anchor;
    mutable std::once_flag m_once;
    mutable LocationResolution m_resolved;
};

[[nodiscard]] platform::memo::Hash128 location_resolution_hash(const LocationResolution& resolution);

// Uses of one key in a splitter: the count the key had before the first and how many.
struct LocationKeyUse {
    platform::memo::Hash128 key;
    std::uint64_t before = 0;
    std::uint64_t uses = 0;
};

class LocationSplitter {
public:
    explicit LocationSplitter(const LocationSource& source) : m_local(source.local), m_outer(source.outer) {}

    // The source for the next child with this key.
    [[nodiscard]] LocationSource next(platform::memo::Hash128 key);
    // The location of the next element with this key; below a measurement `index` is
    // asked where such an element is (a recorded question when the handle records).
    [[nodiscard]] foundations::Location next_location(const LayoutIndexHandle& index, platform::memo::Hash128 key);
    // Reads where the splitter's source stands (its outer link's resolution, a recorded
    // question inside a memoised computation) without handing anything out: for work that
    // derives its locations from the same source apart from this splitter.
    void read_source() const;

    // Work that is taken again whole instead of done (realization of unchanged content)
    // replays the keys it used: it may only while each key's count is what it was then.
    // While a log is set, every key given out is appended to it.
    [[nodiscard]] bool at_root() const noexcept { return m_outer == nullptr; }
    [[nodiscard]] std::uint64_t count(platform::memo::Hash128 key) const noexcept;
    void add_uses(const LocationKeyUse& use);
    void set_log(std::vector<LocationKeyUse>* log) noexcept { m_log = log; }
    [[nodiscard]] std::vector<LocationKeyUse>* log() const noexcept { return m_log; }

private:
    [[nodiscard]] platform::memo::Hash128 child_hash(platform::memo::Hash128 key);

    platform::memo::Hash128Map<std::uint64_t> m_counts;  // how many children had each key
    std::vector<LocationKeyUse>* m_log = nullptr;
    platform::memo::Hash128 m_local;
    const LocationLink* m_outer;
};

} // namespace tessary::introspection
