// location_assignment.cpp - deriving locations from the nesting of sources and splitters.
#include "tessary/introspection/location_assignment.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;
using platform::memo::Hash128;

namespace {

// Derives locations by hashing a key, its repeat count and the nesting around it. A
// LocationSplitter turns each key into a local hash and hands it on as a LocationSource, paired
// with the splitter's own outer link. A LocationLink resolves the source it points to on demand,
// which in turn resolves the next link outward, until a source without an outer link or a
// measuring link ends the walk. The result is either a combined hash or, when a measuring link is
// met, its anchor, which replaces the hashes nested inside it.
void location_assignment_put(platform::memo::SipHasher& h, Hash128 v)
{
    h.write_u64(v.low);
    h.write_u64(v.high);
}

Hash128 combine(Hash128 a, Hash128 b)
{
    platform::memo::SipHasher h;
    location_assignment_put(h, a);
    location_assignment_put(h, b);
    return h.finish128();
}

fnd::Location as_location(Hash128 h) { return fnd::Location{h.low, h.high}; }

} // namespace

// Folds from the outside in: with A outermost, then B, then C, the hash for C is combine(C,
// combine(B, A)). The order of the two arguments matters, since the hash is not symmetric.
LocationResolution location_source_resolve(const LocationSource& source)
{
    if (!source.outer)
        return {LocationResolution::Kind::Hash, source.local, {}};
    const LocationResolution& outer = source.outer->resolve();
    if (outer.kind == LocationResolution::Kind::Measure)
        return outer;
    return {LocationResolution::Kind::Hash, combine(source.local, outer.hash), {}};
}

Hash128 location_resolution_hash(const LocationResolution& r)
{
    platform::memo::SipHasher h;
    // The kind goes in first, so a hash and an anchor made of the same two words still give
    // different results.
    h.write_u8(static_cast<std::uint8_t>(r.kind));
    if (r.kind == LocationResolution::Kind::Hash) {
        location_assignment_put(h, r.hash);
    } else {
        h.write_u64(r.anchor.low);
        h.write_u64(r.anchor.high);
    }
    return h.finish128();
}

Hash128 LocationSourceTracking::replay(const LocationSource& source, const LocationSourceCall&)
{
    // Must stay the same computation as the one recorded in LocationLink::resolve, or an unchanged
    // source would no longer match its record.
    return location_resolution_hash(location_source_resolve(source));
}

LocationLink LocationLink::to_source(platform::memo::Tracked<LocationSourceTracking> outer) noexcept
{
    LocationLink link;
    link.m_outer = outer;
    return link;
}

LocationLink LocationLink::measure(fnd::Location anchor) noexcept
{
    LocationLink link;
    link.m_anchor = anchor;
    return link;
}

// A link is moved only before anyone resolves it; the resolution is computed afresh.
LocationLink::LocationLink(LocationLink&& other) noexcept : m_outer(other.m_outer), m_anchor(other.m_anchor) {}

const LocationResolution& LocationLink::resolve() const
{
    // Links may be resolved from several threads through a const reference; call_once lets one of
    // them fill m_resolved while the others wait. Later calls neither compute nor record again.
    std::call_once(m_once, [this] {
        if (!m_outer) {
            m_resolved = {LocationResolution::Kind::Measure, {}, m_anchor};
            return;
        }
        m_resolved = location_source_resolve(m_outer->input());
        if (m_outer->recording())
            m_outer->record(LocationSourceCall{}, location_resolution_hash(m_resolved));
    });
    return m_resolved;
}

Hash128 LocationSplitter::child_hash(Hash128 key)
{
    // The post-increment yields the number of uses before this one, so siblings with the same key
    // hash different numbers.
    const std::uint64_t n = m_counts[key]++;
    if (m_log)
        m_log->push_back({key, n, 1});
    platform::memo::SipHasher h;
    location_assignment_put(h, key);
    h.write_u64(n);
    location_assignment_put(h, m_local);
    return h.finish128();
}

std::uint64_t LocationSplitter::count(Hash128 key) const noexcept
{
    const std::uint64_t* found = m_counts.find(key);
    return found ? *found : 0;
}

void LocationSplitter::add_uses(const LocationKeyUse& use)
{
    // Advances the count without making any location: a key counted 2 times that gets 3 more uses
    // takes number 5 in the next child_hash.
    m_counts[use.key] += use.uses;
    if (m_log)
        m_log->push_back(use);
}

LocationSource LocationSplitter::next(Hash128 key)
{
    // The splitter's own hash is already folded in by child_hash, so the child links straight to
    // the outer source.
    return LocationSource{child_hash(key), m_outer};
}

void LocationSplitter::read_source() const
{
    if (m_outer)
        (void)m_outer->resolve();
}

fnd::Location LocationSplitter::next_location(const LayoutIndexHandle& index, Hash128 key)
{
    // Runs before any branch so that the key is counted and logged even when the outer source is a
    // measurement and the hash goes unused.
    const Hash128 h = child_hash(key);
    if (!m_outer)
        return as_location(h);
    const LocationResolution& outer = m_outer->resolve();
    if (outer.kind == LocationResolution::Kind::Hash)
        return as_location(combine(h, outer.hash));
    // Under a measurement the lookup uses the bare key, not the counted hash. Without a match the
    // anchor itself is the location, so several elements may share it.
    return index.resolve_key(key, outer.anchor).value_or(outer.anchor);
}

} // namespace tessary::introspection
