// selector_eq.cpp - structural equality of selectors, walked in one loop.
//
// Nested selectors (the items of Or/And, the two sides of Before/After) are compared
// from a work list instead of by recursive calls, so that a chain of any length compares
// on a flat stack. The list keeps its first entries in place; only selectors nested
// deeper than that allocate.
#include "tessary/foundations/selectors/selector.hpp"

#include "tessary/foundations/values/ops.hpp"

#include <array>
#include <utility>

namespace tessary::foundations {

namespace {

class PairStack {
public:
    using Pair = std::pair<const Selector*, const Selector*>;

    void push(const Selector& a, const Selector& b)
    {
        if (m_size < m_inline.size())
            m_inline[m_size] = {&a, &b};
        else
            m_spill.emplace_back(&a, &b);
        ++m_size;
    }
    [[nodiscard]] bool pop(Pair& out) noexcept
    {
        if (m_size == 0)
            return false;
        --m_size;
        if (m_size < m_inline.size()) {
            out = m_inline[m_size];
        } else {
            out = m_spill.back();
            m_spill.pop_back();
        }
        return true;
    }

private:
    std::array<Pair, 32> m_inline{};
    std::vector<Pair> m_spill;
    std::size_t m_size = 0;
};

bool filters_equal(const std::optional<FieldFilters>& a, const std::optional<FieldFilters>& b)
{
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    if (a->size() != b->size())
        return false;
    for (std::size_t i = 0; i < a->size(); ++i) {
        const FieldFilter& x = (*a)[i];
        const FieldFilter& y = (*b)[i];
        if (x.field != y.field || !ops_equal(x.value, y.value))
            return false;
    }
    return true;
}

// Compares what two selectors of one kind hold in themselves; nested selectors go on the
// stack.
bool shallow_equal(const Selector& a, const Selector& b, PairStack& stack)
{
    switch (a.kind()) {
    case Selector::Kind::Elem: return &a.element() == &b.element() && filters_equal(a.filter(), b.filter());
    case Selector::Kind::Location: return a.location_value() == b.location_value();
    case Selector::Kind::Label: return a.label_value() == b.label_value();
    // The compiled forms are never compared: equal texts make equal selectors.
    case Selector::Kind::Regex: return a.regex_value().pattern() == b.regex_value().pattern();
    case Selector::Kind::Can: return a.capability() == b.capability();
    case Selector::Kind::Or:
    case Selector::Kind::And: {
        const auto& x = a.list();
        const auto& y = b.list();
        if (x.size() != y.size())
            return false;
        if (x.shares_buffer_with(y))
            return true;
        // Pushed last to first, so that the items are compared in order.
        for (std::size_t i = x.size(); i-- > 0;)
            stack.push(x[i], y[i]);
        return true;
    }
    case Selector::Kind::Before:
    case Selector::Kind::After:
        if (a.inclusive() != b.inclusive())
            return false;
        if (a.shares_parts_with(b))
            return true;
        stack.push(a.bound(), b.bound());
        stack.push(a.inner(), b.inner());
        return true;
    }
    return false;
}

} // namespace

bool selector_eq(const Selector& a, const Selector& b) noexcept
{
    PairStack stack;
    stack.push(a, b);
    PairStack::Pair pair;
    while (stack.pop(pair)) {
        const auto& [x, y] = pair;
        if (x == y)
            continue;
        if (x->kind() != y->kind() || !shallow_equal(*x, *y, stack))
            return false;
    }
    return true;
}

} // namespace tessary::foundations
