// scope.cpp - ordered bindings.
#include "tessary/foundations/scope.hpp"

#include "tessary/foundations/value.hpp"

namespace tessary::foundations {

// Keeps named bindings in the order in which they were first added. Definitions of values,
// functions and types all go through bind, and lookup scans the list from the start.
struct Scope::Entry {
    Str name;
    Binding binding;
};

// These are defaulted here and not in the header because they need Entry to be complete.
Scope::Scope() = default;
Scope::Scope(const Scope&) = default;
Scope::Scope(Scope&&) noexcept = default;
Scope& Scope::operator=(const Scope&) = default;
Scope& Scope::operator=(Scope&&) noexcept = default;
Scope::~Scope() = default;

// Binding a known name replaces its binding in place, so the name keeps its position and the size
// does not change.
Binding& Scope::bind(Str name, Binding binding)
{
    for (Entry& entry : m_entries) {
        if (entry.name == name) {
            entry.binding = std::move(binding);
            return entry.binding;
        }
    }
    m_entries.push_back(Entry{std::move(name), std::move(binding)});
    return m_entries.back().binding;
}

void Scope::define(Str name, Value value)
{
    // The scope's current category is stored with the binding, so it must be set before defining.
    bind(std::move(name), Binding{std::move(value), syntax::Span::detached(), m_category, std::nullopt});
}

void Scope::define_func(const FuncTable& func) { define(Str(func.name), Value(Func(func))); }

void Scope::define_type(const TypeTable& type) { define(Str(type.name), Value(Type{&type})); }

const Binding* Scope::get(std::string_view name) const noexcept
{
    for (const Entry& entry : m_entries)
        if (entry.name.view() == name)
            return &entry.binding;
    return nullptr;
}

std::size_t Scope::size() const noexcept { return m_entries.size(); }

// The index must be below size(); it is not checked.
const Str& Scope::name_at(std::size_t i) const noexcept { return m_entries[i].name; }
const Binding& Scope::binding_at(std::size_t i) const noexcept { return m_entries[i].binding; }

} // namespace tessary::foundations
