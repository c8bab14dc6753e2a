// layout_index_handle.cpp - recording and replaying the questions asked of a layout index.
#include "tessary/introspection/layout_index_handle.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/introspection/numbering.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;
using platform::memo::Hash128;
using platform::memo::SipHasher;

namespace {

// --- the hashes of answers: lists with their length, optionals and results with their
// variant, numbers and points with their bits, texts with their bytes ---

void put(SipHasher& h, const fnd::Content& c) { fnd::content_hash(h, c); }
void put(SipHasher& h, std::uint64_t n) { h.write_u64(n); }
void put(SipHasher& h, fnd::Location l)
{
    h.write_u64(l.low);
    h.write_u64(l.high);
}
void put(SipHasher& h, const std::string& s) { h.write_str(s); }
// LayoutIndex::query_hash_keyed feeds its hasher the same sequence, the length and then each
// content, so the two have to change together.
void put(SipHasher& h, const QueryResult& list)
{
    h.write_u64(list.size());
    for (const fnd::Content& c : list)
        put(h, c);
}
void put(SipHasher& h, const Position& p)
{
    h.write_u64(p.page);
    // The raw coordinates go in bit for bit, so even the smallest move of an element gives another
    // hash, and negative values need no special case.
    h.write_u64(std::bit_cast<std::uint64_t>(p.point.x.to_raw()));
    h.write_u64(std::bit_cast<std::uint64_t>(p.point.y.to_raw()));
}
void put(SipHasher& h, const RefNumbering& n) { fnd::value_hash(h, model::numbering_to_value(n)); }
// The leading byte keeps an empty optional apart from one that holds a zero or an empty text. The
// overloads for T must be declared above this template: for types such as std::string and
// std::uint64_t, lookup finds them only from here.
template <class T>
void put(SipHasher& h, const std::optional<T>& v)
{
    h.write_u8(v ? 1 : 0);
    if (v)
        put(h, *v);
}
// The error text is hashed too, so a query that fails for another reason, say no match before and
// several matches now, counts as a changed answer.
template <class T>
void put(SipHasher& h, const std::expected<T, std::string>& v)
{
    h.write_u8(v ? 1 : 0);
    if (v)
        put(h, *v);
    else
        put(h, v.error());
}

// Recording and replaying both hash through here, and the type of the answer picks the overload of
// put. Equal answers must give equal hashes, or a replay would look like a change.
template <class T>
Hash128 answer_hash(const T& answer)
{
    SipHasher h;
    put(h, answer);
    return h.finish128();
}

// Calls the operation a record names on `index`, handing its answer to `f`.
template <class F>
decltype(auto) dispatch(const LayoutIndex& index, const LayoutIndexCall& call, F&& f)
{
    using K = LayoutIndexCall::Kind;
    // The four kinds that take a selector read it through call.selector, so it must be set for
    // them; the second overload of make does that. Query and CountBefore also pass on the recorded
    // key, which spares hashing the selector again.
    switch (call.kind) {
    case K::Query: return f(index.query_keyed(call.key, *call.selector));
    case K::QueryFirst: return f(index.query_first(*call.selector));
    case K::QueryUnique: return f(index.query_unique(*call.selector));
    case K::QueryLabel: return f(index.query_label(call.label()));
    case K::CountBefore: return f(index.query_count_before_keyed(call.key, *call.selector, call.location));
    case K::Pages: return f(index.pages());
    case K::Page: return f(index.page(call.location));
    case K::Position: return f(index.position(call.location));
    case K::PageNumbering: return f(index.page_numbering(call.location));
    case K::PageSupplement: return f(index.page_supplement(call.location));
    case K::Anchor: return f(index.find_anchor(call.location));
    case K::ResolveKey: return f(index.resolve_key(call.key, call.location));
    }
    // Reached only by a kind outside the enumerators. The switch has no default, which lets a
    // compiler warn when a new kind has no case.
    return f(index.pages());
}

LayoutIndexCall make(LayoutIndexCall::Kind kind, fnd::Location location = {})
{
    LayoutIndexCall call;
    call.kind = kind;
    call.location = location;
    return call;
}

// Selector and key are taken from the same KeyedSelector, because a replay looks up stored answers
// by the key and computes missing ones from the selector.
LayoutIndexCall make(LayoutIndexCall::Kind kind, const KeyedSelector& selector, fnd::Location location = {})
{
    LayoutIndexCall call = make(kind, location);
    call.selector = selector.selector;
    call.key = selector.key;
    return call;
}

} // namespace

Hash128 layout_index_replay_call(const LayoutIndex& index, const LayoutIndexCall& call)
{
    // LayoutIndexHandle::query records this same hash, so both sides agree. The index stores it by
    // key, and further replays of the query need not walk its result.
    if (call.kind == LayoutIndexCall::Kind::Query)
        return index.query_hash_keyed(call.key, *call.selector);  // hashed once per index
    return dispatch(index, call, [](const auto& answer) { return answer_hash(answer); });
}

// Two calls are the same when kind, key and location agree. The selector itself goes in only as
// present or not, since the key already stands for its content; a label or an element key is
// covered as well, because both travel in the key.
Hash128 layout_index_call_hash(const LayoutIndexCall& call)
{
    SipHasher h;
    h.write_u8(static_cast<std::uint8_t>(call.kind));
    h.write_u8(call.selector ? 1 : 0);
    h.write_u64(call.key.low);
    h.write_u64(call.key.high);
    put(h, call.location);
    return h.finish128();
}

namespace {

// A call as it is recorded: with its identity, which every constraint it is copied into
// then reads instead of hashing the call again.
void record_call(const platform::memo::Tracked<LayoutIndexTracking>& tracked, LayoutIndexCall call, Hash128 answer)
{
    // Must come after the last change to the call: the hash covers its kind, key and location.
    call.identity = layout_index_call_hash(call);
    tracked.record(std::move(call), answer);
}

// Answers, and records when there is a constraint.
template <class T>
T recorded(const platform::memo::Tracked<LayoutIndexTracking>& tracked, LayoutIndexCall call, T answer)
{
    // The answer is hashed only when someone records, as hashing can cost a walk over whole
    // contents. The answer itself is returned unchanged either way.
    if (tracked.recording())
        record_call(tracked, std::move(call), answer_hash(answer));
    return answer;
}

} // namespace

KeyedSelector KeyedSelector::of(fnd::Selector selector)
{
    // The key has to be made first, since the next line moves the selector away.
    const Hash128 key = LayoutIndex::selector_key(selector);
    return KeyedSelector{std::make_shared<const fnd::Selector>(std::move(selector)), key};
}

using K = LayoutIndexCall::Kind;

QueryResult LayoutIndexHandle::query(const fnd::Selector& selector) const { return query(KeyedSelector::of(selector)); }

QueryResult LayoutIndexHandle::query(const KeyedSelector& selector) const
{
    // Does not go through recorded, which would hash the whole list each time; the index keeps the
    // hash of a query's result next to the result.
    QueryResult answer = index().query_keyed(selector.key, *selector.selector);
    if (m_tracked.recording()) {
        const Hash128 hash = index().query_hash_keyed(selector.key, *selector.selector);
        record_call(m_tracked, make(K::Query, selector), hash);
    }
    return answer;
}

std::optional<fnd::Content> LayoutIndexHandle::query_first(const fnd::Selector& selector) const
{
    return recorded(m_tracked, make(K::QueryFirst, KeyedSelector::of(selector)), index().query_first(selector));
}

std::expected<fnd::Content, std::string> LayoutIndexHandle::query_unique(const fnd::Selector& selector) const
{
    return recorded(m_tracked, make(K::QueryUnique, KeyedSelector::of(selector)), index().query_unique(selector));
}

std::expected<fnd::Content, std::string> LayoutIndexHandle::query_label(fnd::Label label) const
{
    LayoutIndexCall call = make(K::QueryLabel);
    // A label has no selector here, so its interned name travels in the low half of the key, where
    // the call's hash picks it up.
    call.key = Hash128{label.name.raw(), 0};
    return recorded(m_tracked, std::move(call), index().query_label(label));
}

std::uint64_t LayoutIndexHandle::query_count_before(const fnd::Selector& selector, fnd::Location end) const
{
    return query_count_before(KeyedSelector::of(selector), end);
}

std::uint64_t LayoutIndexHandle::query_count_before(const KeyedSelector& selector, fnd::Location end) const
{
    const std::uint64_t count = index().query_count_before_keyed(selector.key, *selector.selector, end);
    // Only the count is recorded, not the list behind it. If a heading after the end is added, the
    // count stays the same and so does the recorded hash.
    return recorded(m_tracked, make(K::CountBefore, selector, end), count);
}

std::uint64_t LayoutIndexHandle::pages() const { return recorded(m_tracked, make(K::Pages), index().pages()); }

std::uint64_t LayoutIndexHandle::page(fnd::Location location) const
{
    return recorded(m_tracked, make(K::Page, location), index().page(location));
}

Position LayoutIndexHandle::position(fnd::Location location) const
{
    return recorded(m_tracked, make(K::Position, location), index().position(location));
}

std::optional<RefNumbering> LayoutIndexHandle::page_numbering(fnd::Location location) const
{
    return recorded(m_tracked, make(K::PageNumbering, location), index().page_numbering(location));
}

fnd::Content LayoutIndexHandle::page_supplement(fnd::Location location) const
{
    return recorded(m_tracked, make(K::PageSupplement, location), index().page_supplement(location));
}

std::optional<std::string> LayoutIndexHandle::find_anchor(fnd::Location location) const
{
    return recorded(m_tracked, make(K::Anchor, location), index().find_anchor(location));
}

std::optional<fnd::Location> LayoutIndexHandle::resolve_key(Hash128 key, fnd::Location base) const
{
    LayoutIndexCall call = make(K::ResolveKey, base);
    // The key here is that of an element's tag, not of a selector; call.selector stays unset.
    call.key = key;
    return recorded(m_tracked, std::move(call), index().resolve_key(key, base));
}

} // namespace tessary::introspection
