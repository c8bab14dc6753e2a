// cite_callbacks.cpp - the supplement and link answers of the citation renderer.
#include "tessary/introspection/cite_callbacks.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// The first item goes into m_first and later ones into m_rest in arrival order, so m_rest stays
// empty for a list of one item.
void CiteItemList::push_back(CiteItemInfo item)
{
    if (!m_first)
        m_first = std::move(item);
    else
        m_rest.push_back(std::move(item));
}

// The location is a hash of the bibliography's location and k, so equal inputs give the same
// location again without anything being stored. The order of the three writes is part of the
// result.
fnd::Location cite_entry_location(fnd::Location bibliography, std::size_t k)
{
    platform::memo::SipHasher h;
    h.write_u64(bibliography.low);
    h.write_u64(bibliography.high);
    h.write_u64(k);
    platform::memo::Hash128 hash = h.finish128();
    return fnd::Location{hash.low, hash.high};
}

CiteLinkMap cite_link_map_build(std::optional<fnd::Location> bibliography, std::span<const std::string_view> entry_keys)
{
    CiteLinkMap map;
    if (!bibliography)
        return map;
    // k counts from 1, so the key at index 0 gets the location of k = 1. try_emplace keeps the
    // first entry of a repeated key: for the keys a, b, a the map holds a at k = 1 and b at k = 2,
    // and k = 3 is passed over.
    for (std::size_t i = 0; i < entry_keys.size(); ++i)
        map.try_emplace(std::string(entry_keys[i]), cite_entry_location(*bibliography, i + 1));
    return map;
}

std::optional<fnd::Content> cite_supplement_callback(const CiteItemList& items, std::size_t index)
{
    if (index >= items.size())
        return std::nullopt;
    return items[index].supplement;
}

std::optional<fnd::Location> cite_link_callback(const CiteLinkMap& links, const CiteItemList& items,
                                                std::size_t index)
{
    if (index >= items.size())
        return std::nullopt;
    utils::ResolvedPico key = utils::pico_resolve(items[index].key);
    // Without a bibliography nothing links, and the key need not be hashed at all.
    if (links.empty())
        return std::nullopt;
    auto found = links.find(utils::pico_as_str(key));
    if (found == links.end())
        return std::nullopt;
    return found->second;
}

std::optional<fnd::Location> no_link_callback(std::size_t) noexcept { return std::nullopt; }

// Both callbacks capture by reference, so links and items must outlive the returned callbacks.
CiteRenderCallbacks cite_group_callbacks(const CiteLinkMap& links, const CiteItemList& items)
{
    return {[&items](std::size_t i) { return cite_supplement_callback(items, i); },
            [&links, &items](std::size_t i) { return cite_link_callback(links, items, i); }};
}

// Neither callback captures anything, and both answer nullopt for every index.
CiteRenderCallbacks cite_bibliography_callbacks()
{
    return {[](std::size_t) { return std::optional<fnd::Content>(); }, &no_link_callback};
}

} // namespace tessary::introspection
