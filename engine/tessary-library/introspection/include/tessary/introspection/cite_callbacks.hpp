// cite_callbacks.hpp - what the citation renderer asks about the items of one citation.
//
// While the output of one citation group is turned into content, the renderer asks, for
// the i-th item, which supplement the author gave (a page range, say) and where the
// bibliography entry of its key lies, so that the citation can link there. The
// callbacks borrow the group's item list and the link map, own nothing, and only read.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/utils/pico.hpp"
#include "tessary/utils/text_hash.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessary::introspection {

// One item of a citation group.
struct CiteItemInfo {
    utils::InternedStr key = utils::InternedStr::from_raw(0);  // the cited key
    std::optional<foundations::Content> supplement;            // given with the citation
    bool hidden = false;  // read by the renderer's caller, not by the callbacks
};

// The items of one group in order. Most citations cite one key, which is kept in place;
// the list moves to the heap from the second item on.
class CiteItemList {
public:
    [[nodiscard]] std::size_t size() const noexcept { return m_first ? 1 + m_rest.size() : 0; }
    [[nodiscard]] const CiteItemInfo& operator[](std::size_t i) const noexcept { return i == 0 ? *m_first : m_rest[i - 1]; }
    [[nodiscard]] bool spilled() const noexcept { return !m_rest.empty(); }
    void push_back(CiteItemInfo item);

private:
    std::optional<CiteItemInfo> m_first;
    std::vector<CiteItemInfo> m_rest;
};

// Key text -> the location of that key's entry in the rendered bibliography; empty when
// no bibliography was rendered.
using CiteLinkMap = std::unordered_map<std::string, foundations::Location, utils::TextHash, std::equal_to<>>;

// The location of the k-th entry (k from 1) of the bibliography at `bibliography`: a
// 128-bit hash of the pair.
[[nodiscard]] foundations::Location cite_entry_location(foundations::Location bibliography, std::size_t k);
// Enters every key of the rendered bibliography, in its order; a key seen twice keeps its
// first entry.
[[nodiscard]] CiteLinkMap cite_link_map_build(std::optional<foundations::Location> bibliography,
                                              std::span<const std::string_view> entry_keys);

// The supplement of item i: none past the end or without one, else one more reference.
[[nodiscard]] std::optional<foundations::Content> cite_supplement_callback(const CiteItemList& items,
                                                                           std::size_t index);
// The location of item i's bibliography entry: none past the end, with an empty map, or
// for a key the bibliography does not hold.
[[nodiscard]] std::optional<foundations::Location> cite_link_callback(const CiteLinkMap& links,
                                                                      const CiteItemList& items, std::size_t index);
// The link answer while the bibliography itself is rendered: never a link.
[[nodiscard]] std::optional<foundations::Location> no_link_callback(std::size_t index) noexcept;

// The renderer's record: the supplement callback, then the link callback.
struct CiteRenderCallbacks {
    std::function<std::optional<foundations::Content>(std::size_t)> supplement;
    std::function<std::optional<foundations::Location>(std::size_t)> link;
};

// For one citation group: both callbacks over the borrowed list and map.
[[nodiscard]] CiteRenderCallbacks cite_group_callbacks(const CiteLinkMap& links, const CiteItemList& items);
// For the bibliography's entries: neither a supplement nor a link.
[[nodiscard]] CiteRenderCallbacks cite_bibliography_callbacks();

} // namespace tessary::introspection
