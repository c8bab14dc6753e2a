// arenas.hpp - RealizeArenas: the stores that own what realization creates.
//
// Realized items are references, not counted copies: every content that realization
// makes on the way (wrapped equations, converted symbols, show-rule outputs, prepared
// elements, tags, paragraphs, lists, citation groups) is moved into the content store
// once, every style list it makes into the style-list store, and every chain link into
// the scratch store. The stores grow in chunks and never move what they hold, so a
// reference stays valid until the arenas are dropped. The caller makes the arenas and
// keeps them for as long as it uses the result; one call of realize uses them at a time.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/realize/realized_item.hpp"

#include <deque>
#include <vector>

namespace tessary::realize {

class RealizeArenas {
public:
    RealizeArenas() = default;
    RealizeArenas(const RealizeArenas&) = delete;
    RealizeArenas& operator=(const RealizeArenas&) = delete;

    // --- the content and style-list stores ---
    [[nodiscard]] const foundations::Content& store(foundations::Content content)
    {
        return m_contents.emplace_back(std::move(content));
    }
    [[nodiscard]] const foundations::Styles& store(foundations::Styles styles)
    {
        return m_styles.emplace_back(std::move(styles));
    }

    // Arenas that items made here refer into as well: a unit of content realized in
    // arenas of its own, which a later realization may take again whole.
    void keep_alive(std::shared_ptr<const RealizeArenas> other) { m_kept.push_back(std::move(other)); }

    // --- the scratch store ---
    // A copy of a chain link, so that links pushed over it stay valid.
    [[nodiscard]] const foundations::StyleChain& link(const foundations::StyleChain& chain)
    {
        return m_links.emplace_back(chain);
    }
    // The list over a stored copy of `outer`; `inner` must live in the style-list store
    // or in content that outlives the arenas.
    [[nodiscard]] const foundations::StyleChain& link_over(const foundations::Styles& inner,
                                                           const foundations::StyleChain& outer)
    {
        const foundations::StyleChain& kept = link(outer);
        return m_links.emplace_back(kept.chain(inner));
    }

    // A temporary item list (a group's tail, the tags taken out of a group), given back
    // to the store for the next one when dropped.
    class TempList {
    public:
        explicit TempList(RealizeArenas& arenas) : m_arenas(arenas)
        {
            if (!arenas.m_free_lists.empty()) {
                m_items = std::move(arenas.m_free_lists.back());
                arenas.m_free_lists.pop_back();
            }
        }
        TempList(const TempList&) = delete;
        TempList& operator=(const TempList&) = delete;
        ~TempList()
        {
            m_items.clear();
            m_arenas.m_free_lists.push_back(std::move(m_items));
        }

        [[nodiscard]] std::vector<RealizedItem>& items() noexcept { return m_items; }

    private:
        RealizeArenas& m_arenas;
        std::vector<RealizedItem> m_items;
    };

private:
    std::deque<foundations::Content> m_contents;
    std::deque<foundations::Styles> m_styles;
    std::deque<foundations::StyleChain> m_links;
    std::vector<std::vector<RealizedItem>> m_free_lists;  // emptied lists, for reuse
    std::vector<std::shared_ptr<const RealizeArenas>> m_kept;
};

} // namespace tessary::realize
