// regex_rules.cpp - show rules whose selector is a text pattern: a run of text items is
// searched as one text, cut at the match's edges, and the rule's output put between.
#include "realize_state.hpp"

#include "tessary/eval/show_recipe.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/realize/show_rule.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <algorithm>
#include <string>

namespace tessary::realize {

namespace fnd = tessary::foundations;
using introspection::TagElem;

namespace {

// One rule's match in a run, as find_regex_rule_match picks it and apply_regex_match puts it in
// place. It owns its text and its chain, so it stays usable after finish_textual has cut the
// searched items off the sink.
struct RegexMatch {
    fnd::StyleChain styles;               // the chain of the searched run
    const fnd::ShowRule* rule = nullptr;  // the rule that matched
    std::size_t start = 0;                // byte offset in the text of the whole group
    std::string text;                     // the matched text
    std::uint64_t index = 0;              // the rule's RecipeIndex

    // One past the last matched byte: "cd" found at 3 ends at 5.
    [[nodiscard]] std::size_t end() const noexcept { return start + text.size(); }
};

// The length of the UTF-8 character that starts with this byte.
std::size_t char_length(unsigned char lead) noexcept
{
    // A byte of 0x80 to 0xBF, which starts no character, counts as 1, so a search that steps by
    // this length moves forward whatever it stands on.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// The leftmost match that is not empty. After an empty match the search goes on one
// character further, so that an empty match never hides a real one behind it.
std::optional<fnd::RegexMatch> leftmost_real_match(const fnd::Regex& regex, std::string_view text)
{
    // For the pattern a* in "ba", the search at 0 finds an empty match, goes on from 1 and returns
    // the "a" at [1, 2). Offsets in the result count from the start of the text, not from the
    // point the search resumed at.
    for (std::size_t from = 0; from <= text.size();) {
        std::optional<fnd::RegexMatch> found = regex.find_at(text, from);
        if (!found)
            return std::nullopt;
        if (found->end > found->start)
            return found;
        // An empty match at the end has no character behind it to step over; reading its lead byte
        // would go past the text.
        if (found->start >= text.size())
            return std::nullopt;
        from = found->start + char_length(static_cast<unsigned char>(text[found->start]));
    }
    return std::nullopt;
}

// Walks the chain from the innermost link outwards, each link from its last entry, and keeps the
// match that starts furthest left. On equal starts the rule met first wins, so the inner rule
// beats the outer one.
std::optional<RegexMatch> find_regex_rule_match(std::string_view text, const fnd::StyleChain& chain)
{
    // Revocations met so far. They bind the rules further out, which the walk reaches later; a
    // rule inside the revocation has been judged before it is read.
    std::vector<std::uint64_t> revoked;
    std::optional<RegexMatch> best;
    std::optional<std::size_t> depth;
    std::size_t r = 0;
    for (const fnd::StyleChain* link = &chain; link != nullptr; link = link->outer()) {
        const auto entries = link->entries();
        for (std::size_t i = entries.size(); i-- > 0;) {
            const fnd::StyleEntry& entry = entries[i].entry;
            if (const fnd::RecipeIndex* revocation = entry.revocation()) {
                revoked.push_back(revocation->index);
                continue;
            }
            const fnd::ShowRule* rule = entry.show_rule();
            if (rule == nullptr)
                continue;
            // Counted before the filters below, because depth counts show rules of every kind;
            // skipping one here would shift the indices of those outside it.
            const std::size_t position = r++;
            const eval::ShowRecipe* recipe = eval::show_recipe_of(*rule);
            if (recipe == nullptr || !recipe->selector || recipe->selector->kind() != fnd::Selector::Kind::Regex)
                continue;
            std::optional<fnd::RegexMatch> found = leftmost_real_match(recipe->selector->regex_value(), text);
            if (!found || (best && found->start >= best->start))
                continue;
            // Counted on the first candidate and kept, so a text without a match costs no second
            // walk of the chain.
            if (!depth) {
                depth = 0;
                for (const fnd::StyleChain* l = &chain; l != nullptr; l = l->outer())
                    for (const fnd::StyleSlot& slot : l->entries())
                        *depth += slot.entry.show_rule() != nullptr;
            }
            // Counts from the outermost rule, which has index 1. With three show rules the
            // innermost has position 0 and index 3, the outermost position 2 and index 1. Links
            // added inside leave these numbers alone, so a revocation goes on naming the same rule
            // in deeper chains.
            const std::uint64_t index = *depth - position;
            if (std::find(revoked.begin(), revoked.end(), index) != revoked.end())
                continue;
            best = RegexMatch{chain, rule, found->start,
                              std::string(text.substr(found->start, found->end - found->start)), index};
        }
    }
    return best;
}

// Visits the rule's output once, under a revocation of the rule, so that the rule does
// not match the text its own output shows.
class RegexOutput {
public:
    // Keeps references to the state and the match, which must both outlive it; the output itself
    // is moved in.
    RegexOutput(RealizeState& state, const RegexMatch& match, fnd::Content output)
        : m_state(state), m_match(match), m_output(std::move(output))
    {
    }

    diag::SourceResult<void> emit()
    {
        if (!m_output)
            return {};
        // Taken out before the visit, so that each later call finds nothing and returns at once.
        // apply_regex_match relies on this and calls emit for several items.
        fnd::Content output = std::move(*m_output);
        m_output.reset();
        const fnd::Styles& revocation =
            m_state.arenas->store(fnd::styles_from_entry(fnd::StyleEntry(fnd::RecipeIndex{m_match.index})));
        // The revocation becomes the innermost link, so find_regex_rule_match reads it before it
        // reaches the rule.
        const fnd::StyleChain& chain = m_state.arenas->link_over(revocation, m_match.styles);
        return visit_content(m_state, m_state.arenas->store(std::move(output)), chain);
    }

private:
    RealizeState& m_state;
    const RegexMatch& m_match;
    std::optional<fnd::Content> m_output;
};

// A copy of a text element holding only the bytes [from, to) of its text.
const fnd::Content& cut_text(RealizeState& state, const fnd::Content& text, std::size_t from, std::size_t to)
{
    // The input stays as it is: the cut is made in a copy, which keeps the element's other fields.
    // The copy goes to the arenas because sink items merely point to their content.
    fnd::Content copy = text;
    fnd::Str& held = fnd::content_fields_mut<fnd::TextElem>(copy).text;
    held = fnd::Str(std::string_view(held).substr(from, to - from));
    return state.arenas->store(std::move(copy));
}

// The item's share of the searched text in bytes. Spaces, line breaks and smart quotes give one
// byte each in add_contribution, so the two functions must agree or the match's edges fall on the
// wrong items.
std::size_t item_length(const fnd::Content& c)
{
    if (c.is(fnd::TextElem::table))
        return std::string_view(fnd::content_fields<fnd::TextElem>(c).text).size();
    if (c.is(fnd::SymbolElem::table))
        return std::string_view(fnd::content_fields<fnd::SymbolElem>(c).text).size();
    return 1;
}

// Expects items whose lengths add up to the offsets of the match. For "ab", "cd", "ef" and the
// match "bcd" at [1, 4), it visits "a", then the output, drops "cd" and visits "ef" whole.
diag::SourceResult<void> apply_regex_match(RealizeState& state, const std::vector<RealizedItem>& items,
                                           const RegexMatch& match)
{
    const std::size_t s = match.start;
    const std::size_t e = match.end();
    fnd::Content piece = items.size() == 1 && items[0].content->is(fnd::SymbolElem::table)
                             ? *items[0].content
                             : fnd::content_text(fnd::Str(match.text));
    const fnd::ContextInfo context{std::nullopt, match.styles};
    // Regex rules are not delayed: their errors end realization.
    fnd::Content output = TESSARY_TRY(show_rule_apply(*match.rule, state.engine, context, std::move(piece)));
    // Made after the rule has run, so an error of the rule returns before any item is visited
    // again.
    RegexOutput emitted(state, match, std::move(output));

    // Byte offset at which the current item starts. Tags have no length and are visited where they
    // stand, even inside the match.
    std::size_t c = 0;
    for (const RealizedItem& item : items) {
        const fnd::Content& content = *item.content;
        if (content.is(TagElem::table)) {
            TESSARY_TRY(visit_content(state, content, item.styles));
            continue;
        }
        const std::size_t n = item_length(content);
        // Something of the item lies before the match. A cut needs s strictly inside the item, so
        // one-byte items such as spaces and quotes are passed on whole and cut_text gets text
        // elements alone.
        if (c < s) {
            if (s < c + n)
                TESSARY_TRY(visit_content(state, cut_text(state, content, 0, s - c), item.styles));
            else
                TESSARY_TRY(visit_content(state, content, item.styles));
        }
        // True from the item that holds the match's start onwards; the first call emits, the later
        // ones do nothing.
        if (s < c + n)
            TESSARY_TRY(emitted.emit());
        // Something of the item lies after the match. If the match is inside one item, both this
        // cut and the one above apply: "abc" with "b" matched gives "a", the output, "c".
        if (e < c + n) {
            if (c < e)
                TESSARY_TRY(visit_content(state, cut_text(state, content, e - c, n), item.styles));
            else
                TESSARY_TRY(visit_content(state, content, item.styles));
        }
        c += n;
    }
    // Reached with the output still unsent when the match is a space that trimming took off the
    // end of the run: "a" and a space are searched as "a ", and a match at 1 lies past the one
    // item left.
    return emitted.emit();
}

// The run's text as the rules search it, with each item's share.
enum class SpaceState : std::uint8_t { Nothing, AfterSpace, AfterText };

// Adds the text of one item under the same space rules as trim_spaces, so that offsets in the
// buffer fit the trimmed items. "a", two spaces, a line break, a space and "b" become "a\nb",
// three bytes, once search_run has removed the space before the break.
void add_contribution(std::string& buffer, SpaceState& spaces, const RealizedItem& item)
{
    const fnd::Content& c = *item.content;
    if (c.is(fnd::SpaceElem::table)) {
        // A space counts after text alone; at the start, after a line break or after another space
        // it adds nothing.
        if (spaces == SpaceState::AfterText) {
            buffer += ' ';
            spaces = SpaceState::AfterSpace;
        }
    } else if (c.is(text::LinebreakElem::table)) {
        buffer += '\n';
        spaces = SpaceState::Nothing;
    } else if (c.is(text::SmartQuoteElem::table)) {
        // Its own value, else the chain's; double when neither has one.
        static const std::uint8_t double_field = *text::SmartQuoteElem::table.element_field_id("double");
        const std::optional<fnd::Value> value =
            c.element().fields[double_field].field_get_or_style(c, item.styles);
        // A value that is not a boolean also counts as double.
        const bool is_double = !value || !value->is(fnd::ValueKind::Bool) || value->as_bool();
        buffer += is_double ? '"' : '\'';
        spaces = SpaceState::AfterText;
    } else if (c.is(fnd::TextElem::table)) {
        buffer += std::string_view(fnd::content_fields<fnd::TextElem>(c).text);
        spaces = SpaceState::AfterText;
    } else {
        throw utils::InternalFault("tried to find regex match in non-textual elements");
    }
}

// Searches the items from start on in stretches that share one chain, so a match does not reach
// across a change of styles. The first stretch with a match ends the search.
std::optional<RegexMatch> search_run(RealizeState& state, std::size_t start)
{
    // Most runs are under no rule that searches text: their text is not gathered at all.
    bool searched = false;
    for (std::size_t i = start; i < state.sink.size() && !searched; ++i)
        searched = !state.sink[i].content->is(TagElem::table) && state.chains.of(state.sink[i].styles).regex_rules;
    if (!searched)
        return std::nullopt;
    std::string buffer;
    std::size_t offset = 0;
    std::optional<fnd::StyleChain> previous;
    SpaceState spaces = SpaceState::Nothing;
    // Searches the gathered stretch and shifts a match to the whole run. If "ab " has no match,
    // offset becomes 3, and a match at 0 in the next stretch "cd" starts at 3.
    const auto search = [&](const fnd::StyleChain& chain) -> std::optional<RegexMatch> {
        if (buffer.empty())
            return std::nullopt;
        std::optional<RegexMatch> found = find_regex_rule_match(buffer, chain);
        if (found) {
            found->start += offset;
            return found;
        }
        offset += buffer.size();
        buffer.clear();
        return std::nullopt;
    };
    for (std::size_t i = start; i < state.sink.size(); ++i) {
        const RealizedItem& item = state.sink[i];
        if (item.content->is(TagElem::table))
            continue;
        // A space before a line break is not part of the text.
        if (spaces == SpaceState::AfterSpace && item.content->is(text::LinebreakElem::table) && !buffer.empty())
            buffer.pop_back();
        // The old stretch is searched before this item's text is added. The space before a line
        // break has to be gone by now, or offset would count a byte that trim_spaces removes from
        // the items.
        if (previous && !(item.styles == *previous))
            if (auto found = search(*previous))
                return found;
        add_contribution(buffer, spaces, item);
        previous = item.styles;
    }
    // The last stretch has no change of styles behind it to set off its search.
    if (previous)
        return search(*previous);
    return std::nullopt;
}

} // namespace

// Handles one match at a time: with a match the run is replaced, otherwise its items stay as they
// are and end up in a paragraph where the mode has one. The innermost open group is taken to be
// the one around the run, not the run itself.
diag::SourceResult<void> finish_textual(RealizeState& state, std::size_t start)
{
    if (std::optional<RegexMatch> match = search_run(state, start)) {
        trim_spaces(state.sink, start);
        RealizeArenas::TempList items(*state.arenas);
        // Copied out because visiting the pieces appends to the sink while the loop over the items
        // is still running.
        items.items().assign(state.sink.begin() + static_cast<std::ptrdiff_t>(start), state.sink.end());
        state.sink.resize(start);
        return apply_regex_match(state, items.items(), *match);
    }

    const auto in_open_paragraph = [&] {
        const OpenGroup* innermost = state.innermost();
        return innermost && innermost->rule == &grouping_spec(GroupingRule::Paragraph) && !innermost->interrupted;
    };
    if (in_open_paragraph())
        return {};
    // The items are lifted off the sink first: a closer takes everything from its group's start to
    // the end, so it would take this text along.
    if (state.open_groups > 0) {
        // Another group is innermost: the text belongs after it, as a paragraph's start.
        RealizeArenas::TempList items(*state.arenas);
        items.items().assign(state.sink.begin() + static_cast<std::ptrdiff_t>(start), state.sink.end());
        state.sink.resize(start);
        // Closing a group visits its result, which may open groups again, hence the bound on
        // rounds. An interrupted paragraph is closed too.
        for (std::size_t round = 0; state.open_groups > 0 && !in_open_paragraph(); ++round) {
            if (round == max_grouping_rounds)
                return std::unexpected(grouping_depth_error(syntax::Span::detached()));
            TESSARY_TRY(finish_grouping(state));
        }
        // The closings have changed the sink's length, so the old index no longer marks the text.
        start = state.sink.size();
        state.sink.insert(state.sink.end(), items.items().begin(), items.items().end());
    }
    // Without a paragraph rule in this mode the text stays loose in the sink.
    if (state.open_groups == 0 && state.has_rule(grouping_spec(GroupingRule::Paragraph)))
        state.open_group(grouping_spec(GroupingRule::Paragraph), start);
    return {};
}

// Searches the element by itself, without its neighbours, so offsets count from its own first
// byte. False means nothing was visited and the element is still to be handled.
diag::SourceResult<bool> realize_math_text(RealizeState& state, const fnd::Content& content,
                                           const fnd::StyleChain& styles)
{
    const bool is_symbol = content.is(fnd::SymbolElem::table);
    std::string_view text = is_symbol ? std::string_view(fnd::content_fields<fnd::SymbolElem>(content).text)
                                      : std::string_view(fnd::content_fields<fnd::TextElem>(content).text);
    std::optional<RegexMatch> match = find_regex_rule_match(text, styles);
    if (!match)
        return false;
    // A symbol cannot be cut: a match inside one leaves it as it is.
    if (is_symbol && (match->start != 0 || match->end() != text.size()))
        return false;
    std::vector<RealizedItem> items{RealizedItem{&content, styles}};
    TESSARY_TRY(apply_regex_match(state, items, *match));
    return true;
}

} // namespace tessary::realize
