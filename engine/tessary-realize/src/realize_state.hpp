// realize_state.hpp - the state of one realization and the operations its parts share.
//
// Design notes:
//  1. The sink only grows at its end, except where a group is closed: the closer cuts
//     the sink back to the group's start and visits its result, which lands there.
//  2. Open groups are nested by strictly rising priority, innermost last; with three
//     priority levels at most three are open, so they live in a fixed array.
//  3. An open group's start never lies past the sink's end; the starts of open groups
//     rise from the outermost to the innermost.
//  4. Every chain an item of the sink carries is the caller's chain or a link in the
//     scratch store, and every list it borrows lives in the input or the style-list
//     store, so the items stay valid after the call. Both stores may be those of a
//     unit, which the call's arenas keep alive.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/utils/small_vec.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

namespace tessary::eval {
struct ShowRecipe;
}

namespace tessary::realize {

struct RealizeState;

// One grouping rule: which items open or join its groups and how a finished group
// becomes its result.
struct GroupingSpec {
    // The item opens a group of this rule, or belongs to an open one as a main item.
    bool (*starts)(const foundations::Content& content, const RealizeState& state);
    // The item may sit inside an open group of this rule without opening one.
    bool (*continues)(const foundations::Content& content);
    // A style list with properties or show rules of this element ends the group.
    bool (*interrupted_by)(const foundations::ElementTable& element);
    // Turns the group's items (the sink from `start` on) into their result.
    diag::SourceResult<void> (*close)(RealizeState& state, std::size_t start);
    std::uint8_t priority;  // a higher one may open a group inside an open lower one
    bool keeps_tags;        // tags at the edges join the group; else tags inside move out
};

// The rules, one static table, in the order of this enumeration.
enum class GroupingRule : std::uint8_t { TextRun, Paragraph, Citations, BulletList, NumberedList, TermList };
[[nodiscard]] const GroupingSpec& grouping_spec(GroupingRule rule) noexcept;
// The rules of a mode, in the order their `starts` is tried.
[[nodiscard]] std::span<const GroupingSpec* const> grouping_rules_of(RealizeModeKind mode) noexcept;

struct OpenGroup {
    const GroupingSpec* rule = nullptr;
    std::size_t start = 0;  // index of its first item in the sink
    bool interrupted = false;
};

// Every loop that closes groups gives up after this many rounds.
inline constexpr std::size_t max_grouping_rounds = 513;
inline constexpr std::size_t max_open_groups = 3;

// What the elements of one realization ask of their style chains, found once per chain:
// a book's elements share some hundred chains of thirty-odd entries each, and most
// realizations (a paragraph's body, a running head) see one to three chains.
class ChainFacts {
public:
    struct Rule {
        const foundations::ShowRule* rule;
        const eval::ShowRecipe* recipe;  // none: an entry made elsewhere, never matched
        // The only element the rule's selector can match, when it names one: the others
        // pass it by without matching (most rules of a book show headings of one level).
        const foundations::ElementTable* only = nullptr;
    };
    struct Facts {
        // The show rules in the order elements are matched against them: innermost link
        // first, each link's from its last entry.
        utils::SmallVec<Rule, 8> rules;
        foundations::Target target = foundations::Target::Paged;
        bool regex_rules = false;  // whether a rule shows matches of a regular expression
        // Whether a rule's selector may match elements of any kind (it names none).
        bool any_kind = false;
        // A bit for each kind of element a rule names (kind_bit): an element whose bit is
        // missing, while no rule may match any kind, is matched by no rule.
        std::uint64_t named_kinds = 0;

        [[nodiscard]] static std::uint64_t kind_bit(const foundations::ElementTable& element) noexcept
        {
            return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(&element) * 0x9E3779B97F4A7C15ULL) >> 58);
        }
        [[nodiscard]] bool may_match(const foundations::ElementTable& element) const noexcept
        {
            return any_kind || (named_kinds & kind_bit(element)) != 0;
        }
    };
    // The facts of the chain, which stay where they are for the whole realization. A
    // chain is known by its first link's list and outer link: the lists and links a
    // realization meets live as long as it does.
    [[nodiscard]] const Facts& of(const foundations::StyleChain& chain)
    {
        // Elements in a row mostly share their chain.
        if (m_last_facts != nullptr && m_last_key.entries == chain.entries().data() &&
            m_last_key.size == chain.entries().size() && m_last_key.outer == chain.outer())
            return *m_last_facts;
        return of_other(chain);
    }

private:
    struct Key {
        const void* entries = nullptr;
        std::size_t size = 0;
        const foundations::StyleChain* outer = nullptr;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Entry {
        Key key;
        Facts facts;
    };
    [[nodiscard]] const Facts& of_other(const foundations::StyleChain& chain);
    [[nodiscard]] static Key key_of(const foundations::StyleChain& link) noexcept;
    // The facts of a chain met before whose first link is this one's, if kept inline.
    [[nodiscard]] const Facts* known(const foundations::StyleChain& link) const noexcept;
    [[nodiscard]] Facts find(const foundations::StyleChain& chain) const;

    static constexpr std::size_t inline_capacity = 4;
    std::array<Entry, inline_capacity> m_first{};  // the first chains met, without allocating
    std::size_t m_first_count = 0;
    std::unordered_map<Key, Facts, KeyHash> m_more;  // the chains after those
    Key m_last_key;
    const Facts* m_last_facts = nullptr;
};

// What realization asks of an element's kind: its capabilities, read once per kind and
// thread rather than through the element's table at each element.
struct KindFacts {
    const foundations::FieldCompletionOps* completion = nullptr;
    const foundations::DefaultStylesOps* defaults = nullptr;
    bool locatable = false;
    bool taggable = false;
    bool list_item = false;  // located and tagged by its list's closer, never while loose
    bool math_only = false;

    // Whether an element of this kind is prepared although no rule shows it.
    [[nodiscard]] bool prepared_anyway() const noexcept
    {
        return defaults != nullptr || locatable || (taggable && !list_item) || completion != nullptr;
    }
};
[[nodiscard]] KindFacts kind_facts(const foundations::ElementTable& element);

struct RealizeState {
    const RealizeMode& mode;
    std::vector<RealizedItem> sink;
    foundations::EngineContext& engine;
    diag::RecursionTrack& show_track;  // the engine's route, counting show levels
    introspection::LocationSplitter& locator;
    RealizeArenas* arenas;  // where what is made goes: the call's, or a unit's of its own
    std::span<const GroupingSpec* const> rules;
    std::array<OpenGroup, max_open_groups> groups{};
    std::size_t open_groups = 0;
    bool at_top_level = false;
    bool after_paragraph = false;
    bool had_paragraph_break = false;
    // How often a top-level rule filled in the document's properties; reuse of a unit
    // that did is never offered, as the properties are not kept with it.
    std::size_t document_fills = 0;
    std::size_t units_open = 0;  // units being recorded, each inside the one before
    ChainFacts chains;

    [[nodiscard]] bool is(RealizeModeKind kind) const noexcept { return mode.kind == kind; }
    [[nodiscard]] bool is_fragment() const noexcept
    {
        return is(RealizeModeKind::PagedFragment) || is(RealizeModeKind::HtmlFragmentBody);
    }
    [[nodiscard]] bool is_document() const noexcept
    {
        return is(RealizeModeKind::PagedDocument) || is(RealizeModeKind::HtmlDocumentBody);
    }
    [[nodiscard]] bool has_rule(const GroupingSpec& rule) const noexcept
    {
        for (const GroupingSpec* r : rules)
            if (r == &rule)
                return true;
        return false;
    }
    [[nodiscard]] OpenGroup* innermost() noexcept { return open_groups ? &groups[open_groups - 1] : nullptr; }
    void open_group(const GroupingSpec& rule, std::size_t start);
    [[nodiscard]] OpenGroup pop_group();
    void push(const foundations::Content& content, const foundations::StyleChain& styles)
    {
        sink.push_back(RealizedItem{&content, styles});
    }
};

// --- visiting ---
[[nodiscard]] diag::SourceResult<void> visit_content(RealizeState& state, const foundations::Content& content,
                                                     const foundations::StyleChain& styles);
// The first three phases of showing one element of that kind; true when it was handled.
[[nodiscard]] diag::SourceResult<bool> realize_visit(RealizeState& state, const foundations::Content& content,
                                                     const foundations::StyleChain& styles, const KindFacts& kind);
// The 128-bit key of a content: its whole hash, as location assignment and end tags use it.
[[nodiscard]] platform::memo::Hash128 content_key(const foundations::Content& content);

// --- units realized once and taken again ---

// Visits a sequence as a unit: when an earlier realization recorded the same sequence in
// the same state, its items are taken again instead. False when the sequence is no unit
// here and is to be visited as any other.
[[nodiscard]] diag::SourceResult<bool> visit_unit(RealizeState& state, const foundations::Content& sequence,
                                                  const foundations::StyleChain& styles);

// --- styled content and document-level rules ---

// What check_page_document_rules did before the child: the chain to visit it with and
// what is left to do after it.
struct StyledVisit {
    const foundations::StyleChain* chain = nullptr;  // local over outer
    const foundations::Styles* local = nullptr;      // none: the list was empty
    const foundations::StyleChain* outer = nullptr;  // the stored copy of the outer chain
    bool pagebreak = false;
};
// The steps before the child; `local` must outlive the arenas (borrowed from content that
// does, or stored). A list that must be marked top level is copied, never changed.
[[nodiscard]] diag::SourceResult<StyledVisit> styled_enter(RealizeState& state, const foundations::Styles& local,
                                                           const foundations::StyleChain& outer);
// The steps after the child.
[[nodiscard]] diag::SourceResult<void> styled_leave(RealizeState& state, const StyledVisit& visit);
// All of it: enter, visit the child, leave.
[[nodiscard]] diag::SourceResult<void> check_page_document_rules(RealizeState& state,
                                                                 const foundations::Content& child,
                                                                 const foundations::Styles& local,
                                                                 const foundations::StyleChain& outer);

// --- grouping ---
[[nodiscard]] diag::SourceResult<bool> try_group(RealizeState& state, const foundations::Content& content,
                                                 const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<void> finish_grouping(RealizeState& state);
[[nodiscard]] diag::SourceResult<void> close_interrupted_groups(RealizeState& state,
                                                                const foundations::ElementTable& element);
// "maximum grouping depth exceeded" at the span.
[[nodiscard]] diag::Diagnostics grouping_depth_error(syntax::Span span);

// --- closers ---
[[nodiscard]] diag::SourceResult<void> finish_paragraph(RealizeState& state, std::size_t start);
[[nodiscard]] diag::SourceResult<void> finish_bullet_list(RealizeState& state, std::size_t start);
[[nodiscard]] diag::SourceResult<void> finish_numbered_list(RealizeState& state, std::size_t start);
[[nodiscard]] diag::SourceResult<void> finish_term_list(RealizeState& state, std::size_t start);
[[nodiscard]] diag::SourceResult<void> finish_citations(RealizeState& state, std::size_t start);
// Whether the element is an item that a list group collects. Such an item is located and
// tagged by its list's closer, inside the list, never while it is loose: tags made then
// would be moved out of the group and straddle the list.
[[nodiscard]] bool is_list_item(const foundations::ElementTable& element) noexcept;
// Removes leading, trailing and doubled spaces and those next to line breaks and weak or
// fractional horizontal spacing, in place, from `from` on.
void trim_spaces(std::vector<RealizedItem>& sink, std::size_t from);

// --- regex show rules ---
[[nodiscard]] diag::SourceResult<void> finish_textual(RealizeState& state, std::size_t start);
// In math, a symbol or text searched on its own; true when a rule matched and was applied.
[[nodiscard]] diag::SourceResult<bool> realize_math_text(RealizeState& state, const foundations::Content& content,
                                                         const foundations::StyleChain& styles);

} // namespace tessary::realize
