// scope_stack.hpp - ScopeStack: the variables visible at one point of an evaluation.
//
// The innermost scope (top) takes new bindings; the enclosing scopes lie below it and the
// standard library under them all. Reads search inwards-out and fall back to the library
// (its global scope in code, its math scope in math), then to `std`; writes never reach
// the library. Failures are hinted messages that the evaluator places at the identifier.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include <string_view>
#include <vector>

namespace tessary::foundations {

struct StandardLibrary;

class ScopeStack {
public:
    // A stack without a library sees only its own scopes.
    explicit ScopeStack(const StandardLibrary* library = nullptr);

    [[nodiscard]] Scope& top() noexcept { return m_top; }
    [[nodiscard]] const Scope& top() const noexcept { return m_top; }
    [[nodiscard]] const StandardLibrary* library() const noexcept { return m_library; }
    [[nodiscard]] std::size_t depth() const noexcept { return m_pushed.size(); }

    // Bindings below every scope of the stack and above the library, read where they are
    // (a closure's captures, which outlive the stack): a scope's own bindings hide them,
    // and a write to one finds it and is refused, as captured bindings are read-only.
    void set_captured(const Scope* captured) noexcept { m_captured = captured; }

    // Opens a new empty innermost scope.
    void enter();
    // Drops the innermost scope with its bindings; the internal fault "no pushed scope"
    // when nothing was entered.
    void exit();

    // An identifier in code: "unknown variable: x", with a hint about subtraction for a
    // name with hyphens.
    [[nodiscard]] diag::HintedResult<const Binding*> get(std::string_view name) const;
    // An identifier in math: the library's math scope stands in for its global one.
    [[nodiscard]] diag::HintedResult<const Binding*> get_in_math(std::string_view name) const;
    // A name about to be written: "cannot mutate a constant: x" for library names and
    // `std`. The caller then applies binding_write.
    [[nodiscard]] diag::HintedResult<Binding*> get_mut(std::string_view name);
    // The binding that get (or get_in_math) would give, or none, without building the
    // error of a name found nowhere: for callers that only ask whether a name is bound.
    [[nodiscard]] const Binding* find(std::string_view name, bool in_math = false) const noexcept
    {
        return visible(name, in_math);
    }
    // Whether a local binding hides a global library name.
    [[nodiscard]] bool is_shadowed(std::string_view name) const noexcept;

private:
    // In top, a pushed scope (innermost first) or the captured bindings.
    [[nodiscard]] const Binding* local(std::string_view name) const noexcept;
    // Also in the library (its math scope in math) and `std`.
    [[nodiscard]] const Binding* visible(std::string_view name, bool in_math) const noexcept;

    Scope m_top;
    std::vector<Scope> m_pushed;        // outermost first; the last one encloses top
    const StandardLibrary* m_library;   // outlives the stack
    const Scope* m_captured = nullptr;  // outlives the stack; none: nothing captured
};

// The errors of a failed lookup, for callers that report an unknown name themselves.
[[nodiscard]] diag::HintedString unknown_variable_in_code(std::string_view name);
[[nodiscard]] diag::HintedString unknown_variable_in_math(std::string_view name, bool in_global);

} // namespace tessary::foundations
