// args.hpp - Arguments: the captured arguments of a call, and the typed access to them.
//
// Positional and named arguments share one list in source order. A native function takes
// its parameters one by one (expect, eat, find, named, all), each cast to the parameter's
// type with a failure located at that argument, and the call path rejects what is left.
#pragma once

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/str.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/utils/eco_vec.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::foundations {

class Value;
struct Arg;

class Arguments {
public:
    Arguments() = default;
    explicit Arguments(syntax::Span span) : m_span(span) {}
    Arguments(syntax::Span span, utils::EcoVec<Arg> items) : m_span(span), m_items(std::move(items)) {}

    [[nodiscard]] syntax::Span span() const noexcept { return m_span; }
    void set_span(syntax::Span span) noexcept { m_span = span; }
    [[nodiscard]] const utils::EcoVec<Arg>& items() const noexcept { return m_items; }
    [[nodiscard]] utils::EcoVec<Arg>& items_mut() noexcept { return m_items; }
    void push(Arg arg);
    void push_positional(Value value, syntax::Span span = syntax::Span::detached());
    void push_named(Str name, Value value, syntax::Span span = syntax::Span::detached());

    // --- typed access (templates in args_access.hpp) ---
    template <typename T> [[nodiscard]] diag::SourceResult<T> expect(std::string_view name);
    // As expect, with the span of the argument's value, where later failures about it go.
    template <typename T>
    [[nodiscard]] diag::SourceResult<std::pair<T, syntax::Span>> expect_spanned(std::string_view name);
    template <typename T> [[nodiscard]] diag::SourceResult<std::optional<T>> eat();
    template <typename T> [[nodiscard]] diag::SourceResult<std::optional<T>> find();
    template <typename T> [[nodiscard]] diag::SourceResult<std::optional<T>> named(std::string_view name);
    template <typename T> [[nodiscard]] diag::SourceResult<std::vector<T>> all();

    // Takes the whole list, leaving nothing for the leftover check.
    [[nodiscard]] Arguments take();
    // Fails at the first leftover argument.
    [[nodiscard]] diag::SourceResult<void> finish();
    // "missing argument: x", or, when `x` was given by name, that it is positional.
    [[nodiscard]] diag::Diagnostics missing_argument(std::string_view name) const;

    friend bool operator==(const Arguments&, const Arguments&);

private:
    // Removes and returns the first positional argument.
    [[nodiscard]] std::optional<Arg> take_positional();

    syntax::Span m_span = syntax::Span::detached();  // the call's argument list
    utils::EcoVec<Arg> m_items;
};

} // namespace tessary::foundations
