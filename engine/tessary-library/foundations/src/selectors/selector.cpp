// selector.cpp - building selectors and releasing nested ones without deep recursion.
#include "tessary/foundations/selectors/selector.hpp"

namespace tessary::foundations {

// Builds selectors as trees, with one factory for each kind, and takes them apart without
// recursion. Each factory sets the kind and only the members that belong to it; nested selectors
// sit in shared handles or a shared list. The destructor moves children held by nobody else to a
// work list, so the depth of a tree does not become call depth.
FieldFilters::FieldFilters(std::vector<FieldFilter> filters)
{
    for (FieldFilter& f : filters)
        push_back(std::move(f));
}

void FieldFilters::push_back(FieldFilter filter)
{
    // m_first is filled before m_rest, so m_rest holds filters only when m_first is set.
    if (!m_first)
        m_first = std::move(filter);
    else
        m_rest.push_back(std::move(filter));
}

Selector Selector::elem(const ElementTable& element, std::optional<FieldFilters> filter)
{
    Selector s(Kind::Elem);
    s.m_element = &element;
    s.m_filter = std::move(filter);
    return s;
}

Selector Selector::location(Location location)
{
    Selector s(Kind::Location);
    s.m_location = location;
    return s;
}

Selector Selector::label(Label label)
{
    Selector s(Kind::Label);
    s.m_label = label;
    return s;
}

Selector Selector::regex(Regex regex)
{
    Selector s(Kind::Regex);
    s.m_regex = std::move(regex);
    return s;
}

Selector Selector::can(CapabilityId capability)
{
    Selector s(Kind::Can);
    s.m_capability = capability;
    return s;
}

Selector Selector::or_(utils::EcoVec<Selector> selectors)
{
    Selector s(Kind::Or);
    s.m_list = std::move(selectors);
    return s;
}

Selector Selector::and_(utils::EcoVec<Selector> selectors)
{
    Selector s(Kind::And);
    s.m_list = std::move(selectors);
    return s;
}

Selector Selector::before(Selector selector, Selector end, bool inclusive)
{
    Selector s(Kind::Before);
    s.m_inner = utils::Rc<Selector>::make(std::move(selector));
    s.m_bound = utils::Rc<Selector>::make(std::move(end));
    s.m_inclusive = inclusive;
    return s;
}

Selector Selector::after(Selector selector, Selector start, bool inclusive)
{
    // Both kinds have the same layout; for After, m_bound holds the start instead of the end.
    Selector s = before(std::move(selector), std::move(start), inclusive);
    s.m_kind = Kind::After;
    return s;
}

// Compares addresses, not contents, so equal trees built separately do not count as shared.
bool Selector::shares_parts_with(const Selector& other) const noexcept
{
    if (m_inner || m_bound)
        return m_inner.get() == other.m_inner.get() && m_bound.get() == other.m_bound.get();
    return m_list.shares_buffer_with(other.m_list);
}

void Selector::detach_children(std::vector<Selector>& out) noexcept
{
    // Only what this handle holds alone is freed now; a shared part merely loses one
    // count and stays alive with its other holders.
    for (utils::Rc<Selector>* child : {&m_inner, &m_bound}) {
        // Moving the selector out is allowed only for a sole holder; otherwise other trees would
        // lose their part.
        if (child->is_unique())
            out.push_back(std::move(child->make_mut()));
        *child = utils::Rc<Selector>();
    }
    if (m_list.is_unique() && !m_list.empty()) {
        std::vector<Selector> items = std::move(m_list).into_vector();
        for (Selector& item : items)
            out.push_back(std::move(item));
    }
    // Also drops this handle's hold on a list that was shared and therefore not unpacked.
    m_list.clear();
}

Selector::~Selector()
{
    if (!has_children())
        return;
    std::vector<Selector> pending;
    detach_children(pending);
    while (!pending.empty()) {
        Selector next = std::move(pending.back());
        pending.pop_back();
        // Moving the children out first leaves next without any, so its own destructor returns at
        // once instead of recursing.
        if (next.has_children())
            next.detach_children(pending);
    }
}

} // namespace tessary::foundations
