// grouping.cpp - the grouping rules, and opening and closing groups as items arrive.
#include "realize_state.hpp"

#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/inline_elem.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"

#include <algorithm>
#include <array>

namespace tessary::realize {

namespace fnd = tessary::foundations;
using introspection::TagElem;

namespace {

// --- the predicates of the rules ---

bool is_space(const fnd::Content& c) { return c.is(fnd::SpaceElem::table); }
bool is_space_or_parbreak(const fnd::Content& c) { return is_space(c) || c.is(fnd::ParbreakElem::table); }
bool is_textual(const fnd::Content& c)
{
    return c.is(fnd::TextElem::table) || c.is(text::LinebreakElem::table) || c.is(text::SmartQuoteElem::table);
}

bool starts_text_run(const fnd::Content& c, const RealizeState&) { return is_textual(c); }
// Takes textual content too, although a text run also starts with it; which of the two opens is
// settled by the order of the rule lists and by priority.
bool starts_paragraph(const fnd::Content& c, const RealizeState& state)
{
    if (is_textual(c) || c.is(layout::HElem::table) || c.is(layout::InlineElem::table) ||
        c.is(layout::BoxElem::table))
        return true;
    // The other modes leave the test unset, hence the null check before the call.
    return (state.is(RealizeModeKind::HtmlDocumentBody) || state.is(RealizeModeKind::HtmlFragmentBody)) &&
           state.mode.is_inline != nullptr && state.mode.is_inline(c);
}
bool starts_citations(const fnd::Content& c, const RealizeState&) { return c.is(model::CiteElem::table); }
bool starts_bullet_list(const fnd::Content& c, const RealizeState&) { return c.is(model::ListItemElem::table); }
bool starts_numbered_list(const fnd::Content& c, const RealizeState&) { return c.is(model::EnumItemElem::table); }
bool starts_term_list(const fnd::Content& c, const RealizeState&) { return c.is(model::TermItemElem::table); }

bool is_align(const fnd::ElementTable& e) { return &e == &layout::AlignElem::table; }
// These predicates name the elements that end a group early: the one the group itself would
// become, and AlignElem. Citations also end at ParElem, since they may lie within a paragraph.
bool paragraph_interrupted(const fnd::ElementTable& e) { return &e == &model::ParElem::table || is_align(e); }
bool numbered_interrupted(const fnd::ElementTable& e) { return &e == &model::EnumElem::table || is_align(e); }
bool bullet_interrupted(const fnd::ElementTable& e) { return &e == &model::ListElem::table || is_align(e); }
bool citations_interrupted(const fnd::ElementTable& e)
{
    return &e == &model::CiteGroup::table || &e == &model::ParElem::table || is_align(e);
}
bool terms_interrupted(const fnd::ElementTable& e) { return &e == &model::TermsElem::table || is_align(e); }
// A text run ends at whichever element is asked about.
bool every_element(const fnd::ElementTable&) { return true; }

// In the order of GroupingRule.
constexpr std::array<GroupingSpec, 6> grouping_specs{{
    {&starts_text_run, &is_space, &every_element, &finish_textual, 3, true},
    {&starts_paragraph, &is_space, &paragraph_interrupted, &finish_paragraph, 1, true},
    {&starts_citations, &is_space, &citations_interrupted, &finish_citations, 2, false},
    {&starts_bullet_list, &is_space_or_parbreak, &bullet_interrupted, &finish_bullet_list, 2, false},
    {&starts_numbered_list, &is_space_or_parbreak, &numbered_interrupted, &finish_numbered_list, 2, false},
    {&starts_term_list, &is_space_or_parbreak, &terms_interrupted, &finish_term_list, 2, false},
}};

// Rules are told apart by the address of their entry here, as in the tests for the paragraph rule
// below, so an entry must not be copied.
constexpr const GroupingSpec* spec(GroupingRule rule) { return &grouping_specs[static_cast<std::size_t>(rule)]; }

// try_group takes the first rule that starts with the content, so order matters: text matches both
// TextRun and Paragraph and opens a text run, while a box matches only Paragraph.
constexpr std::array<const GroupingSpec*, 6> all_rules{
    spec(GroupingRule::TextRun),    spec(GroupingRule::Paragraph),    spec(GroupingRule::Citations),
    spec(GroupingRule::BulletList), spec(GroupingRule::NumberedList), spec(GroupingRule::TermList)};
// Without the Paragraph rule, a paragraph's own body cannot form another paragraph inside itself.
constexpr std::array<const GroupingSpec*, 5> paragraph_rules{
    spec(GroupingRule::TextRun), spec(GroupingRule::Citations), spec(GroupingRule::BulletList),
    spec(GroupingRule::NumberedList), spec(GroupingRule::TermList)};
// Neither text runs nor paragraphs form here, so text starts no group in an equation.
constexpr std::array<const GroupingSpec*, 4> math_rules{spec(GroupingRule::Citations), spec(GroupingRule::BulletList),
                                                        spec(GroupingRule::NumberedList),
                                                        spec(GroupingRule::TermList)};

// An interrupted group takes nothing more, not even content that could have started it.
bool accepts(const OpenGroup& group, const fnd::Content& content, const RealizeState& state)
{
    return !group.interrupted && (group.rule->starts(content, state) || group.rule->continues(content));
}

bool is_tag(const RealizedItem& item) { return item.content->is(TagElem::table); }

// The locations of some tags: a plain list, scanned while short and searched once sorted.
class LocationSet {
public:
    void add(fnd::Location location) { m_locations.push_back(location); }
    // Must run after the last add and before the first contains: from 16 locations on, contains
    // does a binary search, which needs the sorted order. Both sides test the same limit.
    void seal()
    {
        if (m_locations.size() >= linear_limit)
            std::sort(m_locations.begin(), m_locations.end());
    }
    [[nodiscard]] bool contains(fnd::Location location) const
    {
        if (m_locations.size() < linear_limit)
            return std::find(m_locations.begin(), m_locations.end(), location) != m_locations.end();
        return std::binary_search(m_locations.begin(), m_locations.end(), location);
    }

private:
    static constexpr std::size_t linear_limit = 16;  // below this a scan beats sorting
    std::vector<fnd::Location> m_locations;
};

fnd::Location location_of(const RealizedItem& item)
{
    return introspection::tag_location(fnd::content_fields<TagElem>(*item.content).tag);
}

// Moves the group's edges over neighbouring tags, so that a start tag whose end tag is
// inside or right behind the group joins it, and an end tag whose start tag is inside or
// right before it joins too.
void draw_in_tags(const std::vector<RealizedItem>& sink, std::size_t& start, std::size_t& end)
{
    // Only tags that touch the group's edges are looked at; the first item of another kind stops
    // the search on either side.
    std::size_t before = start;
    while (before > 0 && is_tag(sink[before - 1]))
        --before;
    std::size_t after = end;
    while (after < sink.size() && is_tag(sink[after]))
        ++after;
    if (before == start && after == end)
        return;
    LocationSet before_set, inside, after_set;
    for (std::size_t i = before; i < start; ++i)
        before_set.add(location_of(sink[i]));
    for (std::size_t i = start; i < end; ++i)
        if (is_tag(sink[i]))
            inside.add(location_of(sink[i]));
    for (std::size_t i = end; i < after; ++i)
        after_set.add(location_of(sink[i]));
    before_set.seal();
    inside.seal();
    after_set.seal();
    // The loop walks outwards and keeps the farthest match, so unmatched tags in between come
    // along. With S1, S2, text, E1 and the group on the text alone, S1 finds its end behind the
    // group, the start moves from 2 to 0 and S2 joins too; then E1 finds S1 and the end moves from
    // 3 to 4. A pair that lies wholly before the group stays out.
    std::size_t new_start = start;
    for (std::size_t i = start; i-- > before;) {
        const fnd::Location location = location_of(sink[i]);
        if (inside.contains(location) || after_set.contains(location))
            new_start = i;
    }
    std::size_t new_end = end;
    for (std::size_t i = end; i < after; ++i) {
        const fnd::Location location = location_of(sink[i]);
        if (inside.contains(location) || before_set.contains(location))
            new_end = i + 1;
    }
    start = new_start;
    end = new_end;
}

} // namespace

const GroupingSpec& grouping_spec(GroupingRule rule) noexcept { return *spec(rule); }

// The lists have static storage, so the span stays valid after the return.
std::span<const GroupingSpec* const> grouping_rules_of(RealizeModeKind mode) noexcept
{
    switch (mode) {
    case RealizeModeKind::ParagraphBody: return paragraph_rules;
    case RealizeModeKind::MathBody: return math_rules;
    default: return all_rules;
    }
}

// Returns true when the content was pushed into a group, and false when no group is open and no
// rule starts with it, which leaves the content to the caller. Groups may have been closed in
// either case. A numbered item that meets an open bullet list has equal priority, 2 against 2, and
// is not accepted, so the bullet list closes and the next round looks again.
diag::SourceResult<bool> try_group(RealizeState& state, const fnd::Content& content, const fnd::StyleChain& styles)
{
    const GroupingSpec* rule = nullptr;
    for (const GroupingSpec* candidate : state.rules) {
        if (candidate->starts(content, state)) {
            rule = candidate;
            break;
        }
    }
    for (std::size_t round = 0; round < max_grouping_rounds; ++round) {
        OpenGroup* innermost = state.innermost();
        if (innermost == nullptr) {
            if (rule == nullptr)
                return false;
            state.open_group(*rule, state.sink.size());
            state.push(content, styles);
            return true;
        }
        // Comes before the test for acceptance: an open paragraph would accept text itself, but
        // text has to open a text run, 3 against 1, nested in the paragraph.
        if (rule != nullptr && rule->priority > innermost->rule->priority) {
            state.open_group(*rule, state.sink.size());
            state.push(content, styles);
            return true;
        }
        if (accepts(*innermost, content, state)) {
            state.push(content, styles);
            return true;
        }
        // Closing visits content again and may open new groups, so the next round asks for the
        // innermost group afresh. For the same reason the number of rounds is bounded.
        TESSARY_TRY(finish_grouping(state));
    }
    return std::unexpected(grouping_depth_error(content.span()));
}

// Closes the innermost group. Its range is first cut back to the last item that starts the rule;
// what lies behind that is the tail and is visited again once the group's element is in place.
diag::SourceResult<void> finish_grouping(RealizeState& state)
{
    // The group is popped before anything is visited, so that its element, its tags and its tail
    // meet the groups around it and not the group itself.
    const OpenGroup group = state.pop_group();
    const GroupingSpec& rule = *group.rule;
    std::vector<RealizedItem>& sink = state.sink;
    std::size_t start = group.start;
    std::size_t end = sink.size();
    while (end > start && !rule.starts(*sink[end - 1].content, state))
        --end;

    // Spaces after a paragraph's last item do not survive it.
    if (&rule == spec(GroupingRule::Paragraph))
        sink.erase(std::remove_if(sink.begin() + static_cast<std::ptrdiff_t>(end), sink.end(),
                                  [](const RealizedItem& item) { return is_space(*item.content); }),
                   sink.end());
    // Needs the spaces gone: in text, space, end tag, the space would hide the tag from the search
    // along the edge.
    if (rule.keeps_tags)
        draw_in_tags(sink, start, end);

    // The tail is copied out because the closer cuts the sink back to `start` and writes there.
    // The copies stay valid, as items only refer to content held elsewhere.
    RealizeArenas::TempList tail(*state.arenas);
    tail.items().assign(sink.begin() + static_cast<std::ptrdiff_t>(end), sink.end());
    sink.resize(end);

    RealizeArenas::TempList tags(*state.arenas);
    // Lists and citation groups take no loose tags. Those between their items are set aside in
    // order and follow the finished element: cite, tag, cite becomes the group, then the tag.
    if (!rule.keeps_tags) {
        auto kept = std::stable_partition(sink.begin() + static_cast<std::ptrdiff_t>(start), sink.end(),
                                          [](const RealizedItem& item) { return !is_tag(item); });
        tags.items().assign(kept, sink.end());
        sink.erase(kept, sink.end());
    }

    // The order of the three steps is the order of the output: the element, the tags taken out of
    // it, the tail.
    TESSARY_TRY(rule.close(state, start));
    for (const RealizedItem& item : tags.items())
        TESSARY_TRY(visit_content(state, *item.content, item.styles));
    for (const RealizedItem& item : tail.items())
        TESSARY_TRY(visit_content(state, *item.content, item.styles));
    return {};
}

// Closes groups from the innermost outwards until none that is still open is interrupted by
// `element`.
diag::SourceResult<void> close_interrupted_groups(RealizeState& state, const fnd::ElementTable& element)
{
    for (std::size_t round = 0; round < max_grouping_rounds; ++round) {
        bool interrupted = false;
        // All open groups are asked, not just the innermost: an interrupted outer group can close
        // only after those inside it, even if they are not interrupted themselves.
        for (std::size_t i = 0; i < state.open_groups; ++i)
            interrupted = interrupted || state.groups[i].rule->interrupted_by(element);
        if (!interrupted)
            return {};
        // A fragment that may still turn out inline keeps its paragraph open.
        if (state.is_fragment() && !state.had_paragraph_break && state.open_groups == 1 &&
            state.groups[0].rule == spec(GroupingRule::Paragraph)) {
            // Anything but a tag before the paragraph means the fragment holds more than inline
            // content, and the paragraph is then closed as usual.
            bool only_tags_before = true;
            for (std::size_t i = 0; i < state.groups[0].start && only_tags_before; ++i)
                only_tags_before = is_tag(state.sink[i]);
            if (only_tags_before) {
                // Puts the closing off: accepts now refuses further content, so a box that would
                // have joined the paragraph makes try_group close it first.
                state.groups[0].interrupted = true;
                return {};
            }
        }
        TESSARY_TRY(finish_grouping(state));
    }
    // Only the element's kind is known here, so the error has no span to point at.
    return std::unexpected(grouping_depth_error(syntax::Span::detached()));
}

} // namespace tessary::realize
