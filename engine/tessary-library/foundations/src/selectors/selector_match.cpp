// selector_match.cpp - matching one content against a selector.
#include "tessary/foundations/selectors/selector_match.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/selectors/selector_field_filter.hpp"

#include <vector>

namespace tessary::foundations {

namespace {

// The answer of a selector that is not an `or` or an `and`.
bool leaf_matches(const Selector& selector, const Content& content, const StyleChain* styles)
{
    switch (selector.kind()) {
    case Selector::Kind::Elem: {
        if (!content.is(selector.element()))
            return false;
        if (!selector.filter())
            return true;
        const FieldFilters& filters = *selector.filter();
        for (std::size_t i = 0; i < filters.size(); ++i)
            if (selector_field_filter(content, styles, filters[i].field, filters[i].value))
                return false;
        return true;
    }
    case Selector::Kind::Location: return content.location() == selector.location_value();
    case Selector::Kind::Label: return content.label() == selector.label_value();
    case Selector::Kind::Can: return element_can(content.element(), selector.capability());
    case Selector::Kind::Regex:
    case Selector::Kind::Before:
    case Selector::Kind::After:
    case Selector::Kind::Or:
    case Selector::Kind::And: break;
    }
    return false;
}

// One `or` or `and` under evaluation: its members are tried from `next` on.
struct Frame {
    const Selector* selector;
    std::size_t next = 0;
};

} // namespace

bool selector_matches(const Selector& selector, const Content& content, const StyleChain* styles)
{
    const auto is_group = [](const Selector& s) {
        return s.kind() == Selector::Kind::Or || s.kind() == Selector::Kind::And;
    };
    if (!is_group(selector))
        return leaf_matches(selector, content, styles);

    std::vector<Frame> frames{Frame{&selector}};
    bool answer = false;  // of the member that finished last
    bool have_answer = false;
    while (!frames.empty()) {
        Frame& top = frames.back();
        const bool is_or = top.selector->kind() == Selector::Kind::Or;
        if (have_answer) {
            have_answer = false;
            // `or` is decided by a member that matches, `and` by one that does not.
            if (answer == is_or) {
                frames.pop_back();
                have_answer = true;
                continue;
            }
        }
        const auto& members = top.selector->list();
        if (top.next == members.size()) {
            // Every member was tried: an `or` of none matched, an `and` of all did.
            answer = !is_or;
            frames.pop_back();
            have_answer = true;
            continue;
        }
        const Selector& member = members[top.next++];
        if (is_group(member)) {
            frames.push_back(Frame{&member});
            continue;
        }
        answer = leaf_matches(member, content, styles);
        have_answer = true;
    }
    return answer;
}

} // namespace tessary::foundations
