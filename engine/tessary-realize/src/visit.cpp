// visit.cpp - visiting content: unwrapping, converting, applying show rules, preparing
// elements for introspection, and handing items to grouping or the sink.
//
// Sequences and style wrappers are walked from an explicit stack of frames (the
// children left to visit and their chain) rather than one native frame per level, so
// content nested deeply by a loop realizes on any stack. Native recursion remains only
// where a show step's output is visited (bounded by the show-rule depth of 64) and
// where a closed group's result or tail is visited again (bounded by the grouping rules).
#include "realize_state.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/diag/work_budget.hpp"
#include "tessary/eval/show_recipe.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/selectors/selector_match.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/realize/show_rule.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <optional>
#include <span>

namespace tessary::realize {

namespace fnd = tessary::foundations;
using math::EquationElem;
using introspection::TagElem;

namespace {

// Children still to visit under one chain, and what to do once they are done.
struct VisitFrame {
    std::span<const fnd::Content> children;
    std::size_t next = 0;
    const fnd::StyleChain* chain = nullptr;
    std::optional<StyledVisit> styled;  // the steps after a styled element's child
};

// Most walks hold a few frames at a time: a sequence in a styled element in a sequence.
using Frames = utils::SmallVec<VisitFrame, 4>;

// Spaces and paragraph breaks vanish at block level, and so does spacing attached to
// what comes before it (a tight list's leading) unless a paragraph came right before.
bool drop_block_level_spacing(RealizeState& state, const fnd::Content& content, const fnd::StyleChain& styles)
{
    if (state.is(RealizeModeKind::ParagraphBody) || state.is(RealizeModeKind::MathBody))
        return false;
    if (content.is(fnd::SpaceElem::table))
        return true;
    if (content.is(fnd::ParbreakElem::table)) {
        state.after_paragraph = false;
        state.had_paragraph_break = true;
        return true;
    }
    if (content.is(layout::VElem::table) && !state.after_paragraph) {
        const auto& attach = fnd::content_fields<layout::VElem>(content).attach;
        if (fnd::own_or_style_field(attach, styles, layout::VElem::table, layout::VElem::attach_field))
            return true;
    }
    state.after_paragraph = content.is(model::ParElem::table);
    return false;
}

// One step of visit_content; sequences and styled elements push a frame instead of
// visiting their children here.
diag::SourceResult<void> visit_one(RealizeState& state, const fnd::Content& content, const fnd::StyleChain& styles,
                                   Frames& frames)
{
    // Every element realized is a step of the compilation's work (throws past its bound).
    if (diag::WorkBudget* budget = state.engine.route.budget())
        budget->charge_steps(1, content.span());
    if (content.is(TagElem::table)) {
        state.push(content, styles);
        return {};
    }
    const KindFacts kind = kind_facts(content.element());
    if (state.is(RealizeModeKind::MathBody)) {
        if (content.is(EquationElem::table)) {
            const fnd::Content& body = fnd::content_fields<EquationElem>(content).body;
            frames.push_back(VisitFrame{std::span(&body, 1), 0, &styles, std::nullopt});
            return {};
        }
        if (content.is(fnd::SymbolElem::table) || content.is(fnd::TextElem::table)) {
            if (TESSARY_TRY(realize_math_text(state, content, styles)))
                return {};
        }
    } else if (kind.math_only && !content.is(EquationElem::table)) {
        fnd::Content equation = fnd::content_new<EquationElem>(
            {.body = content});
        equation.set_span(content.span());
        return visit_one(state, state.arenas->store(std::move(equation)), styles, frames);
    } else if (content.is(fnd::SymbolElem::table)) {
        fnd::Content text = fnd::content_text(fnd::content_fields<fnd::SymbolElem>(content).text);
        text.set_span(content.span());
        if (auto label = content.label())
            fnd::content_set_label(text, *label);
        return visit_one(state, state.arenas->store(std::move(text)), styles, frames);
    }

    if (TESSARY_TRY(realize_visit(state, content, styles, kind)))
        return {};

    if (content.is(fnd::SequenceElem::table)) {
        if (TESSARY_TRY(visit_unit(state, content, styles)))
            return {};
        frames.push_back(VisitFrame{fnd::sequence_children(content), 0, &styles, std::nullopt});
        return {};
    }
    if (content.is(fnd::StyledElem::table)) {
        const fnd::Content& child = fnd::styled_child(content);
        StyledVisit styled = TESSARY_TRY(styled_enter(state, fnd::styled_styles(content), styles));
        frames.push_back(VisitFrame{std::span(&child, 1), 0, styled.chain, styled});
        return {};
    }
    if (TESSARY_TRY(try_group(state, content, styles)))
        return {};
    if (drop_block_level_spacing(state, content, styles))
        return {};
    state.push(content, styles);
    return {};
}

// --- showing one element ---

// The chosen show step: a show rule with its index, or a native rule.
struct ShowStep {
    const fnd::ShowRule* rule = nullptr;
    std::uint64_t index = 0;
    fnd::NativeRule native = nullptr;

    [[nodiscard]] bool chosen() const noexcept { return rule != nullptr || native != nullptr; }
};

// Keeps the show level counted while the realized content is visited.
class ShowLevel {
public:
    explicit ShowLevel(diag::RecursionTrack& track) noexcept : m_track(track) { m_track.enter_show_rule(); }
    ShowLevel(const ShowLevel&) = delete;
    ShowLevel& operator=(const ShowLevel&) = delete;
    ~ShowLevel() { m_track.leave_show_rule(); }

private:
    diag::RecursionTrack& m_track;
};

// A failing show step does not stop realization: its errors are delayed and nothing is
// shown in the element's place.
fnd::Content delay_show_errors(fnd::EngineContext& engine, diag::SourceResult<fnd::Content> shown)
{
    if (shown)
        return std::move(shown).value();
    engine.sink.delay(std::move(shown).error());
    return fnd::content_empty();
}

// A kind as last seen at its table's address; the table's capability entry is kept with it,
// so that another table at that address (one made for a while) is never taken for it.
struct KindSlot {
    const fnd::ElementTable* element = nullptr;
    const void* (*capability)(fnd::CapabilityId) = nullptr;
    KindFacts facts;
};

} // namespace

KindFacts kind_facts(const fnd::ElementTable& element)
{
    thread_local std::array<KindSlot, 32> slots{};
    KindSlot& slot = slots[(reinterpret_cast<std::uintptr_t>(&element) >> 4) % slots.size()];
    if (slot.element == &element && slot.capability == element.element_capability)
        return slot.facts;
    KindFacts facts;
    facts.completion = fnd::element_capability<fnd::FieldCompletion>(element);
    facts.defaults = fnd::element_capability<fnd::DefaultStyles>(element);
    facts.locatable = fnd::element_can(element, fnd::Locatable::id);
    facts.taggable = fnd::element_can(element, fnd::Taggable::id);
    facts.list_item = is_list_item(element);
    facts.math_only = fnd::element_can(element, fnd::MathOnly::id);
    slot = KindSlot{&element, element.element_capability, facts};
    return facts;
}

std::size_t ChainFacts::KeyHash::operator()(const Key& key) const noexcept
{
    std::size_t h = std::hash<const void*>{}(key.entries);
    h = h * 0x9e3779b97f4a7c15ULL ^ key.size;
    return h * 0x9e3779b97f4a7c15ULL ^ std::hash<const void*>{}(key.outer);
}

namespace {

// The show rules of one link, from its last entry, after those found so far.
void add_link_rules(ChainFacts::Facts& facts, const fnd::StyleChain& link)
{
    const auto entries = link.entries();
    for (std::size_t i = entries.size(); i-- > 0;)
        if (const fnd::ShowRule* rule = entries[i].entry.show_rule()) {
            const eval::ShowRecipe* recipe = eval::show_recipe_of(*rule);
            const bool names_element =
                recipe != nullptr && recipe->selector && recipe->selector->kind() == fnd::Selector::Kind::Elem;
            const fnd::ElementTable* only = names_element ? &recipe->selector->element() : nullptr;
            facts.rules.push_back({rule, recipe, only});
            facts.regex_rules = facts.regex_rules || (recipe != nullptr && recipe->selector &&
                                                      recipe->selector->kind() == fnd::Selector::Kind::Regex);
            // A rule without a recipe or a selector matches nothing.
            if (only != nullptr)
                facts.named_kinds |= ChainFacts::Facts::kind_bit(*only);
            else if (recipe != nullptr && recipe->selector)
                facts.any_kind = true;
        }
}

// The target a link's own entries set, if any.
std::optional<fnd::Target> link_target(const fnd::StyleChain& link)
{
    if (!link.may_set(fnd::StyleChain::field_bit(fnd::TargetElem::table, fnd::TargetElem::target_field)))
        return std::nullopt;
    const fnd::StyleChain alone = fnd::StyleChain::joined(link.entries(), nullptr);
    if (const auto* target =
            fnd::style_chain_find<fnd::Target>(alone, fnd::TargetElem::table, fnd::TargetElem::target_field))
        return *target;
    return std::nullopt;
}

} // namespace

ChainFacts::Key ChainFacts::key_of(const fnd::StyleChain& link) noexcept
{
    return Key{link.entries().data(), link.entries().size(), link.outer()};
}

const ChainFacts::Facts* ChainFacts::known(const fnd::StyleChain& link) const noexcept
{
    const Key key = key_of(link);
    for (std::size_t i = 0; i < m_first_count; ++i)
        if (m_first[i].key == key)
            return &m_first[i].facts;
    return nullptr;
}

// The links are walked inwards out until one that starts a chain already known (most
// chains a realization meets lie over the one it was called with), whose facts then
// stand for the rest of the walk.
ChainFacts::Facts ChainFacts::find(const fnd::StyleChain& chain) const
{
    Facts facts;
    std::optional<fnd::Target> target;
    const Facts* rest = nullptr;
    for (const fnd::StyleChain* link = &chain; link != nullptr; link = link->outer()) {
        if (link != &chain && (rest = known(*link)) != nullptr)
            break;
        add_link_rules(facts, *link);
        if (!target)
            target = link_target(*link);
    }
    if (rest != nullptr) {
        for (const Rule& rule : rest->rules)
            facts.rules.push_back(rule);
        facts.regex_rules = facts.regex_rules || rest->regex_rules;
        facts.any_kind = facts.any_kind || rest->any_kind;
        facts.named_kinds |= rest->named_kinds;
    }
    facts.target = target ? *target : rest != nullptr ? rest->target : fnd::Target::Paged;
    return facts;
}

const ChainFacts::Facts& ChainFacts::of_other(const fnd::StyleChain& chain)
{
    const Key key = key_of(chain);
    const Facts* facts = nullptr;
    for (std::size_t i = 0; i < m_first_count && facts == nullptr; ++i)
        if (m_first[i].key == key)
            facts = &m_first[i].facts;
    if (facts == nullptr && m_first_count < inline_capacity) {
        Entry& entry = m_first[m_first_count];
        entry.facts = find(chain);
        entry.key = key;
        ++m_first_count;
        facts = &entry.facts;
    }
    if (facts == nullptr) {
        auto found = m_more.find(key);
        if (found == m_more.end())
            found = m_more.emplace(key, find(chain)).first;
        facts = &found->second;
    }
    m_last_key = key;
    m_last_facts = facts;
    return *facts;
}

platform::memo::Hash128 content_key(const fnd::Content& content)
{
    platform::memo::SipHasher hasher;
    fnd::content_hash(hasher, content);
    return hasher.finish128();
}

diag::SourceResult<void> visit_content(RealizeState& state, const fnd::Content& content, const fnd::StyleChain& styles)
{
    Frames frames;
    TESSARY_TRY(visit_one(state, content, styles, frames));
    while (!frames.empty()) {
        VisitFrame& top = frames.back();
        if (top.next < top.children.size()) {
            const fnd::Content& child = top.children[top.next++];
            const fnd::StyleChain& chain = *top.chain;
            TESSARY_TRY(visit_one(state, child, chain, frames));
            continue;
        }
        std::optional<StyledVisit> styled = top.styled;
        frames.pop_back();
        if (styled)
            TESSARY_TRY(styled_leave(state, *styled));
    }
    return {};
}

namespace {

// Whether the element goes on unshown and unprepared, as most do: no rule names its kind
// and none matches every kind, it has no native rule, and it is prepared already or
// needs no preparation (then it completes no fields either). Told before the work of a
// show step is set up; the full path gives the same answer for these elements.
bool passes_unshown(const RealizeState& state, const fnd::Content& content, const KindFacts& kind,
                    const ChainFacts::Facts& facts)
{
    if (facts.may_match(content.element()))
        return false;
    if (!fnd::content_is_prepared(content) && (content.label() || content.location() || kind.prepared_anyway()))
        return false;
    return state.engine.routines == nullptr ||
           native_rule_get(state.engine.routines->native_rules, content.element(), facts.target) == nullptr;
}

// The four phases of showing the element.
diag::SourceResult<bool> show_element(RealizeState& state, const fnd::Content& content, const fnd::StyleChain& styles,
                                      const KindFacts& kind, const ChainFacts::Facts& facts);

} // namespace

diag::SourceResult<bool> realize_visit(RealizeState& state, const fnd::Content& content, const fnd::StyleChain& styles,
                                       const KindFacts& kind)
{
    const ChainFacts::Facts& facts = state.chains.of(styles);
    if (passes_unshown(state, content, kind, facts))
        return false;
    return show_element(state, content, styles, kind, facts);
}

namespace {

diag::SourceResult<bool> show_element(RealizeState& state, const fnd::Content& content, const fnd::StyleChain& styles,
                                      const KindFacts& kind, const ChainFacts::Facts& facts)
{
    // Phase A: choose the step. A selector may test fields that only completion fills,
    // so an unprepared element that completes itself is matched on a completed copy.
    const bool prepared = fnd::content_is_prepared(content);
    const fnd::ElementTable& element = content.element();
    std::optional<fnd::Content> completed;
    if (!prepared) {
        if (const auto* completion = kind.completion) {
            completed = content;
            // Errors are ignored here: preparation runs the completion again and reports them.
            (void)completion->complete(*completed, state.engine, styles);
        }
    }
    const fnd::Content& target = completed ? *completed : content;

    ShowStep step;
    fnd::Styles map;
    // Rules that name other kinds of element than this one's are passed by unread.
    const bool may_match = facts.may_match(element);
    const std::span<const ChainFacts::Rule> rules =
        may_match ? std::span<const ChainFacts::Rule>(facts.rules) : std::span<const ChainFacts::Rule>();
    for (std::size_t position = 0; position < rules.size(); ++position) {
        const auto [rule, recipe, only] = rules[position];
        if (only != nullptr && !target.is(*only))
            continue;
        if (recipe == nullptr || !recipe->selector || !fnd::selector_matches(*recipe->selector, target, &styles))
            continue;
        if (recipe->transform.is(fnd::ValueKind::Styles)) {
            // Walking outwards, each outer rule goes in front, so inner rules win.
            if (!prepared)
                map.prepend(recipe->transform.as_styles());
            continue;
        }
        if (step.chosen())
            continue;
        const std::uint64_t index = rules.size() - position;
        if (fnd::content_is_guarded(target, index))
            continue;
        step.rule = rule;
        step.index = index;
        if (prepared)
            break;
    }
    if (!step.chosen() && state.engine.routines != nullptr)
        step.native = native_rule_get(state.engine.routines->native_rules, element, facts.target);
    if (!step.chosen() && map.empty() &&
        (prepared || !(content.label() || content.location() || kind.prepared_anyway())))
        return false;

    // Phase B: prepare a fresh copy of the element for introspection.
    std::optional<fnd::Content> elem;
    std::optional<introspection::Tag> start_tag, end_tag;
    if (!prepared) {
        elem = content;
        const platform::memo::Hash128 key = content_key(*elem);
        // A list item is located and tagged once it is grouped into its list.
        const bool loose_item = kind.list_item;
        const bool locatable = kind.locatable;
        const bool taggable = kind.taggable;
        const bool had_location = elem->location().has_value();
        if (!loose_item && !had_location && (locatable || elem->label() || taggable))
            fnd::content_set_location(
                *elem, state.locator.next_location(introspection::introspector_of(state.engine), key));
        const bool indexed = locatable || elem->label() || had_location;
        if (const auto* defaults = kind.defaults) {
            // User show-set rules override the element's own styles.
            map.prepend(defaults->default_styles(*elem, styles));
        }
        const fnd::StyleChain local = styles.chain(map);
        if (const auto* completion = kind.completion)
            TESSARY_TRY(completion->complete(*elem, state.engine, local));
        fnd::content_materialize(*elem, local);
        if (auto location = elem->location(); location && !loose_item) {
            // The copy in the start tag is taken before the element is marked prepared.
            start_tag = introspection::Tag::start(*elem, indexed, taggable);
            end_tag = introspection::Tag::end(*location, key, indexed, taggable);
        }
        fnd::content_mark_prepared(*elem);
    }

    // Phase C: apply the step.
    const fnd::Styles* stored_map = map.empty() ? nullptr : &state.arenas->store(std::move(map));
    const fnd::StyleChain& chain = stored_map ? state.arenas->link_over(*stored_map, styles) : styles;
    const fnd::Content* realized = nullptr;
    if (step.rule != nullptr) {
        // The rule is handed the element: the copy prepared above goes to it whole.
        const fnd::ContextInfo context{(elem ? *elem : content).location(), chain};
        fnd::Content guarded = fnd::content_guarded(elem ? std::move(*elem) : content, step.index);
        realized = &state.arenas->store(delay_show_errors(
            state.engine, show_rule_apply(*step.rule, state.engine, context, std::move(guarded))));
    } else {
        const fnd::Content& shown = elem ? state.arenas->store(std::move(*elem)) : content;
        realized = &shown;
        if (step.native != nullptr) {
            std::optional<utils::TimingScope> timing = utils::timing_scope_if_enabled(element.name.data());
            fnd::Content output = delay_show_errors(state.engine, step.native(shown, state.engine, chain));
            if (output.span().is_detached())
                output.set_span(shown.span());
            realized = &state.arenas->store(std::move(output));
        }
    }

    // Phase D: emit, between the tags, one show level deeper.
    if (start_tag)
        state.push(state.arenas->store(introspection::tag_content_new(std::move(*start_tag))), styles);
    const bool was_top_level = state.at_top_level;
    state.at_top_level = was_top_level && content.is(fnd::ContextElem::table);
    {
        ShowLevel level(state.show_track);
        TESSARY_TRY(diag::result_at(diag::check_show_depth(state.show_track), content.span()));
        if (stored_map)
            TESSARY_TRY(check_page_document_rules(state, *realized, *stored_map, styles));
        else
            TESSARY_TRY(visit_content(state, *realized, styles));
    }
    state.at_top_level = was_top_level;
    if (end_tag)
        state.push(state.arenas->store(introspection::tag_content_new(std::move(*end_tag))), styles);
    return true;
}

} // namespace

} // namespace tessary::realize
