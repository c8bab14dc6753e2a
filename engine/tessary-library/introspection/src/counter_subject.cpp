// counter_subject.cpp - counter subjects: equality, hash and text forms.
#include "tessary/introspection/counter_subject.hpp"

#include "tessary/foundations/values/repr.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// A counter subject is a tagged choice between the page counter, a selector and a string. The
// factories set the kind together with its payload, and the functions here switch on the kind and
// read just the matching payload. Equality and hash must change together, since the sequence
// memo's key uses both and equal subjects have to hash alike.
CounterSubject CounterSubject::selector(fnd::Selector selector)
{
    CounterSubject s(Kind::Selector);
    s.m_selector = std::move(selector);
    return s;
}

CounterSubject CounterSubject::str(fnd::Str name)
{
    CounterSubject s(Kind::Str);
    s.m_str = std::move(name);
    return s;
}

// Wraps the payload in the name of its kind, unlike repr(), which gives the payload's own form.
std::string CounterSubject::debug() const
{
    switch (m_kind) {
    case Kind::Page: return "Page";
    case Kind::Selector: return "Selector(" + fnd::selector_debug(*m_selector) + ")";
    case Kind::Str: return "Str(" + fnd::repr_str(m_str.view()) + ")";
    }
    return {};
}

std::string CounterSubject::repr() const
{
    switch (m_kind) {
    case Kind::Page: return "page";
    case Kind::Selector: return fnd::selector_repr(*m_selector);
    case Kind::Str: return fnd::repr_str(m_str.view());
    }
    return {};
}

bool operator==(const CounterSubject& a, const CounterSubject& b) noexcept
{
    // Comparing kinds first ensures that both sides hold the payload read below.
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case CounterSubject::Kind::Page: return true;
    case CounterSubject::Kind::Selector: return fnd::selector_eq(*a.m_selector, *b.m_selector);
    // Lengths first, then bytes: string_view's equality does exactly that.
    case CounterSubject::Kind::Str: return a.m_str.view() == b.m_str.view();
    }
    return false;
}

void counter_subject_hash(platform::memo::SipHasher& hasher, const CounterSubject& subject)
{
    // The kind goes in first, so a string and a selector that feed the same bytes afterwards still
    // differ. For the page counter it is the whole input.
    hasher.write_i64(static_cast<std::int64_t>(subject.kind()));
    switch (subject.kind()) {
    case CounterSubject::Kind::Page: return;
    case CounterSubject::Kind::Selector: fnd::selector_hash(hasher, subject.selector_value()); return;
    case CounterSubject::Kind::Str: hasher.write_str(subject.str_value().view()); return;
    }
}

} // namespace tessary::introspection
