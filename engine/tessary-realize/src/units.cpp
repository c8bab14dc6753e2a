// units.cpp - long sequences realized as units that a later realization takes again whole.
//
// A book's chapters, and the contents in them, are long sequences that evaluation gives
// back as the very same values after an edit elsewhere, and realizing one again walks
// each of its elements to make the same items. So a long sequence met in a document
// with no group open is realized as a unit: what it makes goes into arenas of its own,
// and what it read is recorded: the keys it gave locations for with their counts before
// it, the questions it asked of the layout index and the files it read. A later
// realization that meets the same sequence under an equal chain, in the same state, with
// those counts and answers unchanged, takes the unit's items and gives out the same
// locations without visiting it.
//
// The items' chains are links over the chain the unit was entered with, which belongs
// to the realization around it. So a kept unit holds its chains as links over levels of
// that chain, and taking it again makes the same links over the levels of the equal
// chain it is entered with now: the items' chains relate to their neighbours' as those
// of a fresh realization would (layout finds a page run's styles in what the chains of
// its items share).
//
// A sequence is realized as a unit from the second time it is met on (or from the first
// layout of a compile from nothing, which more follow), so that nothing is recorded of
// one that never comes back (a book's main file, evaluated again at each export).
//
// A unit is kept only when it leaves the state as plainly as it found it: no group open
// at its end, nothing reported to the sink, no document property filled in.
#include "realize_state.hpp"

#include "tessary/foundations/calls/traced_span.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/hash128_map.hpp"
#include "platform/memo/keyed_store.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tessary::realize {

namespace fnd = tessary::foundations;
using platform::memo::Hash128;

namespace {

// Shorter sequences cost less to realize than to record.
constexpr std::size_t min_unit_children = 16;
// Units inside units, each a native frame.
constexpr std::size_t max_units_open = 4;

// A chain of a kept unit: its entries, and its outer link, each found at a level of the
// chain the unit was entered with (0: that chain itself), or kept with the unit.
struct KeptChain {
    static constexpr std::int32_t own = -1;       // level: the entries are `entries`
    static constexpr std::int32_t no_outer = -1;  // outer: none; below it, level -2 - outer
    std::span<const fnd::StyleSlot> entries;
    std::int32_t level = own;
    std::int32_t outer = no_outer;  // 0 and above: the unit's link at that place
};

struct KeptItem {
    const fnd::Content* content = nullptr;
    KeptChain chain;
};

// A unit as realized, or (without arenas) a sequence seen once so far or refused.
struct KeptUnit {
    fnd::Content sequence = fnd::content_empty();  // holds the children the items point into
    std::shared_ptr<const RealizeArenas> arenas;   // and what the unit made
    std::size_t levels = 0;                        // of the chain the unit was entered with
    std::vector<KeptChain> links;                  // each after the links it lies over
    std::vector<KeptItem> items;
    std::vector<introspection::LocationKeyUse> keys;  // each key once
    std::vector<platform::memo::Record<introspection::LayoutIndexCall>> questions;
    std::vector<platform::memo::Record<fnd::WorldCall>> files;
    // The state after the unit.
    bool at_top_level = false;
    bool after_paragraph = false;
    bool had_paragraph_break = false;
    bool refused = false;  // realized once, and not left the state plainly
};

platform::memo::KeyedStore<KeptUnit>& kept_units()
{
    static auto& store = *new platform::memo::KeyedStore<KeptUnit>();
    return store;
}

bool unit_here(const RealizeState& state, const fnd::Content& sequence)
{
    return state.is(RealizeModeKind::PagedDocument) && state.open_groups == 0 &&
           state.units_open < max_units_open && fnd::sequence_children(sequence).size() >= min_unit_children &&
           state.locator.at_root() && state.engine.introspector != nullptr && state.engine.context == nullptr &&
           state.engine.context_tracker == nullptr &&
           !state.engine.traced.tracked().input().span;
}

// The sequence by identity (a kept unit holds it, so no other takes its place), the
// chain by content, and the state the sequence is visited in.
Hash128 unit_key(const RealizeState& state, const fnd::Content& sequence, const fnd::StyleChain& styles)
{
    const std::vector<fnd::Content>& children = fnd::sequence_children(sequence);
    platform::memo::SipHasher hasher;
    hasher.write_u64(reinterpret_cast<std::uintptr_t>(children.data()));
    hasher.write_u64(children.size());
    const Hash128 chain = fnd::style_chain_hash(styles);
    hasher.write_u64(chain.low);
    hasher.write_u64(chain.high);
    hasher.write_u64(state.show_track.own_depth());
    hasher.write_u8(static_cast<std::uint8_t>(state.mode.kind));
    hasher.write_u8(state.at_top_level);
    hasher.write_u8(state.after_paragraph);
    hasher.write_u8(state.had_paragraph_break);
    // A unit that left the locale alone because one was decided may not be taken where
    // none is: a text set rule in it may decide it.
    hasher.write_u8(state.mode.document->locale.has_value());
    return hasher.finish128();
}

// The links of the chain, innermost first.
std::vector<const fnd::StyleChain*> chain_levels(const fnd::StyleChain& chain)
{
    std::vector<const fnd::StyleChain*> levels;
    for (const fnd::StyleChain* link = &chain; link != nullptr; link = link->outer())
        levels.push_back(link);
    return levels;
}

bool unit_holds(const RealizeState& state, const KeptUnit& unit, const fnd::Content& sequence,
                const fnd::StyleChain& styles)
{
    if (fnd::sequence_children(unit.sequence).data() != fnd::sequence_children(sequence).data() ||
        styles.depth() != unit.levels)
        return false;
    for (const introspection::LocationKeyUse& use : unit.keys)
        if (state.locator.count(use.key) != use.before)
            return false;
    if (!platform::memo::records_hold<introspection::LayoutIndexTracking>(
            unit.questions, introspection::introspector_of(state.engine).index()))
        return false;
    if (!unit.files.empty() && (state.engine.world == nullptr ||
                                !platform::memo::records_hold<fnd::WorldTracking>(unit.files, *state.engine.world)))
        return false;
    return true;
}

// Codes the chains of a unit's items as KeptChains over the chain it was entered with.
class ChainCoder {
public:
    explicit ChainCoder(const fnd::StyleChain& entered) : m_levels(chain_levels(entered))
    {
        for (std::size_t i = 0; i < m_levels.size(); ++i)
            m_codes.emplace(m_levels[i], -2 - static_cast<std::int32_t>(i));
    }

    [[nodiscard]] std::size_t levels() const noexcept { return m_levels.size(); }
    [[nodiscard]] std::vector<KeptChain> take_links() { return std::move(m_links); }

    // None when the chain does not lie over the chain entered with.
    [[nodiscard]] std::optional<KeptChain> code(const fnd::StyleChain& chain)
    {
        KeptChain kept{chain.entries(), level_of(chain.entries()), KeptChain::no_outer};
        if (chain.outer() == nullptr)
            return lies_over_nothing(chain) ? std::optional(kept) : std::nullopt;
        const std::optional<std::int32_t> outer = link_code(chain.outer());
        if (!outer)
            return std::nullopt;
        kept.outer = *outer;
        return kept;
    }

private:
    // A root link is coded by its entries, which are to be a level's or none.
    [[nodiscard]] bool lies_over_nothing(const fnd::StyleChain& root) const noexcept
    {
        return root.entries().empty() || level_of(root.entries()) != KeptChain::own;
    }

    [[nodiscard]] std::int32_t level_of(std::span<const fnd::StyleSlot> entries) const noexcept
    {
        if (!entries.empty())
            for (std::size_t i = 0; i < m_levels.size(); ++i)
                if (m_levels[i]->entries().data() == entries.data() && m_levels[i]->entries().size() == entries.size())
                    return static_cast<std::int32_t>(i);
        return KeptChain::own;
    }

    // The link's code; the links between it and one known are coded first, outermost first.
    [[nodiscard]] std::optional<std::int32_t> link_code(const fnd::StyleChain* link)
    {
        std::vector<const fnd::StyleChain*> unknown;
        std::int32_t outer = KeptChain::no_outer;
        for (; link != nullptr; link = link->outer()) {
            if (const auto found = m_codes.find(link); found != m_codes.end()) {
                outer = found->second;
                break;
            }
            unknown.push_back(link);
        }
        // A root link of the unit's own (a copy of the entered chain's root) lies over
        // nothing, and so is known only by its entries.
        if (link == nullptr && !lies_over_nothing(*unknown.back()))
            return std::nullopt;
        for (auto made = unknown.rbegin(); made != unknown.rend(); ++made) {
            m_links.push_back(KeptChain{(*made)->entries(), level_of((*made)->entries()), outer});
            outer = static_cast<std::int32_t>(m_links.size() - 1);
            m_codes.emplace(*made, outer);
        }
        return outer;
    }

    std::vector<const fnd::StyleChain*> m_levels;
    std::unordered_map<const fnd::StyleChain*, std::int32_t> m_codes;
    std::vector<KeptChain> m_links;
};

void take_unit(RealizeState& state, const std::shared_ptr<const KeptUnit>& unit, const fnd::StyleChain& styles)
{
    const std::vector<const fnd::StyleChain*> levels = chain_levels(styles);
    std::vector<const fnd::StyleChain*> links(unit->links.size());
    const auto entries_of = [&](const KeptChain& kept) {
        return kept.level == KeptChain::own ? kept.entries : levels[static_cast<std::size_t>(kept.level)]->entries();
    };
    const auto outer_of = [&](std::int32_t outer) -> const fnd::StyleChain* {
        if (outer == KeptChain::no_outer)
            return nullptr;
        return outer < 0 ? levels[static_cast<std::size_t>(-2 - outer)] : links[static_cast<std::size_t>(outer)];
    };
    for (std::size_t i = 0; i < links.size(); ++i) {
        const KeptChain& kept = unit->links[i];
        links[i] = &state.arenas->link(fnd::StyleChain::joined(entries_of(kept), outer_of(kept.outer)));
    }
    state.sink.reserve(state.sink.size() + unit->items.size());
    for (const KeptItem& item : unit->items)
        state.push(*item.content, fnd::StyleChain::joined(entries_of(item.chain), outer_of(item.chain.outer)));

    for (const introspection::LocationKeyUse& use : unit->keys)
        state.locator.add_uses(use);
    introspection::introspector_of(state.engine).tracked().record_all(unit->questions);
    if (state.engine.world_constraint != nullptr)
        state.engine.world_constraint->push_all(unit->files);
    state.arenas->keep_alive(std::shared_ptr<const RealizeArenas>(unit, unit->arenas.get()));
    state.at_top_level = unit->at_top_level;
    state.after_paragraph = unit->after_paragraph;
    state.had_paragraph_break = unit->had_paragraph_break;
}

// Each key once, with its count before its first use and all its uses.
std::vector<introspection::LocationKeyUse> key_uses(const std::vector<introspection::LocationKeyUse>& log)
{
    std::vector<introspection::LocationKeyUse> keys;
    platform::memo::Hash128Map<std::size_t> index;  // one past the key's place in `keys`
    index.reserve(log.size());
    for (const introspection::LocationKeyUse& use : log) {
        std::size_t& at = index[use.key];
        if (at == 0) {
            keys.push_back(use);
            at = keys.size();
        } else {
            keys[at - 1].uses += use.uses;
        }
    }
    return keys;
}

// What recording a unit changes of the state, put back when it ends however it ends.
class Recording {
public:
    Recording(RealizeState& state, RealizeArenas& arenas, const introspection::LayoutIndexHandle& index)
        : m_state(state), m_arenas(state.arenas), m_index(state.engine.introspector),
          m_files(state.engine.world_constraint), m_log(state.locator.log())
    {
        state.arenas = &arenas;
        state.engine.introspector = &index;
        state.engine.world_constraint = &files;
        state.locator.set_log(&log);
        ++state.units_open;
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    ~Recording()
    {
        m_state.arenas = m_arenas;
        m_state.engine.introspector = m_index;
        m_state.engine.world_constraint = m_files;
        m_state.locator.set_log(m_log);
        --m_state.units_open;
    }

    // What the unit asked, told to the computation around it as well.
    std::vector<introspection::LocationKeyUse> log;
    platform::memo::Constraint<fnd::WorldTracking> files;

    void forward(introspection::LayoutIndexConstraint& questions, KeptUnit& unit)
    {
        unit.questions = questions.take();
        unit.files = files.take();
        unit.keys = key_uses(log);
        if (m_index != nullptr)
            m_index->tracked().record_all(unit.questions);
        if (m_files != nullptr)
            m_files->push_all(unit.files);
        if (m_log != nullptr)
            m_log->insert(m_log->end(), unit.keys.begin(), unit.keys.end());
    }

private:
    RealizeState& m_state;
    RealizeArenas* m_arenas;
    const introspection::LayoutIndexHandle* m_index;
    platform::memo::Constraint<fnd::WorldTracking>* m_files;
    std::vector<introspection::LocationKeyUse>* m_log;
};

// Everything the sink holds so far, by count.
struct SinkMark {
    std::size_t warnings, delayed, values;

    explicit SinkMark(const fnd::Sink& sink)
        : warnings(sink.warnings().size()), delayed(sink.delayed().size()), values(sink.values().size())
    {
    }
    friend bool operator==(const SinkMark&, const SinkMark&) = default;
};

// Realizes the sequence as a unit: the unit to keep, or none when it left the state
// otherwise than plainly (it is realized all the same).
diag::SourceResult<std::shared_ptr<KeptUnit>> record_unit(RealizeState& state, const fnd::Content& sequence,
                                                          const fnd::StyleChain& styles)
{
    auto arenas = std::make_shared<RealizeArenas>();
    auto unit = std::make_shared<KeptUnit>();
    introspection::LayoutIndexConstraint questions;
    const introspection::LayoutIndexHandle index(introspection::introspector_of(state.engine).index(), &questions);
    const SinkMark sink_before(state.engine.sink.sink());
    const std::size_t fills_before = state.document_fills;
    const std::size_t start = state.sink.size();
    {
        Recording recording(state, *arenas, index);
        for (const fnd::Content& child : fnd::sequence_children(sequence))
            TESSARY_TRY(visit_content(state, child, styles));
        recording.forward(questions, *unit);
    }
    state.arenas->keep_alive(arenas);

    if (state.open_groups != 0 || state.document_fills != fills_before ||
        !(SinkMark(state.engine.sink.sink()) == sink_before))
        return nullptr;
    ChainCoder coder(styles);
    unit->items.reserve(state.sink.size() - start);
    const fnd::StyleChain* last = nullptr;  // the chain of the item before, coded as `last_code`
    KeptChain last_code;
    for (std::size_t i = start; i < state.sink.size(); ++i) {
        const fnd::StyleChain& styles_here = state.sink[i].styles;
        // Neighbours mostly carry the same link: its code is the one just made.
        if (last == nullptr || !(*last == styles_here)) {
            const std::optional<KeptChain> chain = coder.code(styles_here);
            if (!chain)
                return nullptr;
            last = &styles_here;
            last_code = *chain;
        }
        unit->items.push_back(KeptItem{state.sink[i].content, last_code});
    }
    unit->sequence = sequence;
    unit->arenas = std::move(arenas);
    unit->levels = coder.levels();
    unit->links = coder.take_links();
    unit->at_top_level = state.at_top_level;
    unit->after_paragraph = state.after_paragraph;
    unit->had_paragraph_break = state.had_paragraph_break;
    return unit;
}

// A mark for a sequence that is no unit (yet).
std::shared_ptr<KeptUnit> unit_mark(const fnd::Content& sequence, bool refused)
{
    auto mark = std::make_shared<KeptUnit>();
    mark->sequence = sequence;
    mark->refused = refused;
    return mark;
}

} // namespace

diag::SourceResult<bool> visit_unit(RealizeState& state, const fnd::Content& sequence, const fnd::StyleChain& styles)
{
    if (!unit_here(state, sequence))
        return false;
    const Hash128 key = unit_key(state, sequence, styles);
    const std::shared_ptr<const KeptUnit> kept = kept_units().find(key);
    // Met for the first time, a sequence is recorded only in the first layout of a
    // compile that starts from nothing, which a second layout follows: recording pays
    // only for a sequence that comes back (a book's main file is another sequence at
    // every export, and an export after an edit lays out once).
    if (kept == nullptr && introspection::introspector_of(state.engine).index().page_count() != 0) {
        kept_units().keep(key, unit_mark(sequence, false));
        return false;
    }
    if (kept != nullptr && kept->refused)
        return false;
    if (kept != nullptr && kept->arenas != nullptr && unit_holds(state, *kept, sequence, styles)) {
        std::optional<utils::TimingScope> timing = utils::timing_scope_if_enabled("kept unit");
        take_unit(state, kept, styles);
        return true;
    }
    std::shared_ptr<KeptUnit> unit = TESSARY_TRY(record_unit(state, sequence, styles));
    // What left the state otherwise once does again in the same state: it is no unit.
    kept_units().keep(key, unit != nullptr ? std::move(unit) : unit_mark(sequence, true));
    return true;
}

} // namespace tessary::realize
