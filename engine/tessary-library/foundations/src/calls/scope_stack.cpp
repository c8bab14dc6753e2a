// scope_stack.cpp - lookups through the nested scopes and the library, with their hints.
#include "tessary/foundations/calls/scope_stack.hpp"

#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <algorithm>
#include <string>

namespace tessary::foundations {

namespace {

// Resolves names through nested scopes and, when nothing local matches, through the standard
// library, and builds the hinted errors for names that cannot be read or changed. Reads from code
// and from math share one search that differs only in which library scope it consults; writes look
// at the local scopes alone. Entering and leaving a scope must be paired, because the current
// scope is held apart from the stack of outer ones. The text helpers here only serve the wording
// of hints.
std::string replace_all(std::string_view text, char from, std::string_view to)
{
    std::string out;
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

// The name's characters (scalar values) with one blank between each.
std::string spaced_letters(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 only
        // for them. In "é" (0xC3 0xA9) the second byte is such a byte and gets no blank before it,
        // while "abc" becomes "a b c".
        bool starts_char = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
        if (starts_char && i > 0)
            out += ' ';
        out += name[i];
    }
    return out;
}

diag::HintedString constant(std::string_view name)
{
    return diag::HintedString("cannot mutate a constant: " + std::string(name));
}

} // namespace

diag::HintedString unknown_variable_in_code(std::string_view name)
{
    diag::HintedString error("unknown variable: " + std::string(name));
    // A name such as `a-b` is a single identifier, so a failed lookup may really be a subtraction.
    // `a-b-c` counts two hyphens, which selects the plural "signs" and suggests `a - b - c`.
    auto hyphens = std::count(name.begin(), name.end(), '-');
    if (hyphens > 0)
        error.push_hint("if you meant to use subtraction, try adding spaces around the minus sign" +
                        std::string(hyphens > 1 ? "s" : "") + ": `" + replace_all(name, '-', " - ") + "`");
    return error;
}

diag::HintedString unknown_variable_in_math(std::string_view name, bool in_global)
{
    std::string n(name);
    diag::HintedString error("unknown variable: " + n);
    // Literal keywords are tested before in_global, so they get the literal hint whatever the
    // library holds.
    if (name == "none" || name == "auto" || name == "true" || name == "false") {
        error.push_hint("if you meant to use a literal, try adding a hash before it: `#" + n + "`");
    } else if (in_global) {
        error.push_hint("`" + n + "` is not available directly in math, try adding a hash before it: `#" + n + "`");
    } else {
        error.push_hint("if you meant to display multiple letters as is, try adding spaces between each letter: `" +
                        spaced_letters(name) + "`");
        error.push_hint("or if you meant to display this as text, try placing it in quotes: `\"" + n + "\"`");
    }
    return error;
}

ScopeStack::ScopeStack(const StandardLibrary* library) : m_library(library) {}

void ScopeStack::enter()
{
    m_pushed.push_back(std::move(m_top));
    // A moved-from scope has no guaranteed content, so the new top is set to an empty one
    // explicitly.
    m_top = Scope();
}

void ScopeStack::exit()
{
    // The outermost scope lives in m_top and never in m_pushed, so one exit more than there were
    // enters is an internal fault, not a user error.
    if (m_pushed.empty())
        throw utils::InternalFault("no pushed scope");
    m_top = std::move(m_pushed.back());
    m_pushed.pop_back();
}

const Binding* ScopeStack::local(std::string_view name) const noexcept
{
    if (const Binding* b = m_top.get(name))
        return b;
    // Walks from the most recently pushed scope outwards, so an inner definition hides an outer
    // one of the same name. Captured bindings come last and are found only if no scope on the
    // stack has the name.
    for (auto it = m_pushed.rbegin(); it != m_pushed.rend(); ++it)
        if (const Binding* b = it->get(name))
            return b;
    return m_captured != nullptr ? m_captured->get(name) : nullptr;
}

const Binding* ScopeStack::visible(std::string_view name, bool in_math) const noexcept
{
    if (const Binding* b = local(name))
        return b;
    if (!m_library)
        return nullptr;
    const Scope& library = in_math ? m_library->math.scope() : m_library->global.scope();
    if (const Binding* b = library.get(name))
        return b;
    // "std" is tried last, so a local or library binding with that name takes precedence over the
    // built-in one.
    return name == "std" ? &m_library->std : nullptr;
}

diag::HintedResult<const Binding*> ScopeStack::get(std::string_view name) const
{
    if (const Binding* b = visible(name, false))
        return b;
    return std::unexpected(unknown_variable_in_code(name));
}

diag::HintedResult<const Binding*> ScopeStack::get_in_math(std::string_view name) const
{
    if (const Binding* b = visible(name, true))
        return b;
    // Reached only after the math scope failed, so a hit in the global scope means the name would
    // work in code, and the hint can suggest a hash.
    bool in_global = m_library && m_library->global.scope().get(name);
    return std::unexpected(unknown_variable_in_math(name, in_global));
}

diag::HintedResult<Binding*> ScopeStack::get_mut(std::string_view name)
{
    // The stack owns its scopes, so what the const search found may be changed here;
    // a captured binding is found too, and binding_write refuses it (it is read-only).
    if (const Binding* b = local(name))
        return const_cast<Binding*>(b);
    // A library name that is not defined locally exists but cannot be written, so it is reported
    // as a constant instead of unknown. "std" needs its own test because visible() resolves it
    // outside the global scope.
    if (name == "std" || (m_library && m_library->global.scope().get(name)))
        return std::unexpected(constant(name));
    return std::unexpected(unknown_variable_in_code(name));
}

bool ScopeStack::is_shadowed(std::string_view name) const noexcept
{
    return m_library && m_library->global.scope().get(name) && local(name);
}

} // namespace tessary::foundations
