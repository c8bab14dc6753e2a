// args.hpp - Arguments: the captured arguments of a call, and the typed access to them.
//
// Positional and named arguments share one list in source order. A native function takes
// its parameters one by one (expect, eat, find, named, named_or_find, all), each cast to
// the parameter's type with a failure located at that argument's value, and the call path
// rejects what is left. Not given is an empty std::optional, apart from a given none or
// auto. A read that takes nothing leaves a shared list shared.
#pragma once

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/utils/eco_vec.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::foundations {

class Value;
class Dictionary;
struct Arg;

// A parameter's value together with the span of the value's expression, so that checks
// made after the cast (a range, a file the value names) can point at it. Any read takes
// Spanned<T> where it takes T.
template <typename T>
struct Spanned {
    T value;
    syntax::Span span = syntax::Span::detached();
};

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
    // Every argument of that name is taken and cast in call order; the last wins, and the
    // first that fails ends the read, leaving later ones of that name in the list.
    template <typename T> [[nodiscard]] diag::SourceResult<std::optional<T>> named(std::string_view name);
    // The named read, or, when the name was not given, find: a settable property that may
    // also be given positionally.
    template <typename T> [[nodiscard]] diag::SourceResult<std::optional<T>> named_or_find(std::string_view name);
    template <typename T> [[nodiscard]] diag::SourceResult<std::vector<T>> all();

    // Takes the whole list, leaving nothing for the leftover check.
    [[nodiscard]] Arguments take();
    // Takes every named argument (a repeated name keeps its first place and its last
    // value); positional ones stay.
    [[nodiscard]] Dictionary take_named();
    // Fails at the first leftover argument.
    [[nodiscard]] diag::SourceResult<void> finish();
    // "missing argument: x", or, when `x` was given by name, that it is positional.
    [[nodiscard]] diag::Diagnostics missing_argument(std::string_view name) const;

    // As args_equal: positional values in order, named ones by name; spans never count.
    friend bool operator==(const Arguments&, const Arguments&);

private:
    friend void args_insert(Arguments&, std::size_t, syntax::Span, Value);
    friend diag::SourceResult<std::vector<Arg>> args_take_positional(Arguments&, std::size_t);
    friend Arguments args_join(Arguments, Arguments);

    // Removes and returns the first positional argument.
    [[nodiscard]] std::optional<Arg> take_positional();
    // Removes item i, shifting the later ones down; copies a shared list first.
    [[nodiscard]] Arg remove_at(std::size_t i);
    [[nodiscard]] bool has_positional() const noexcept;

    syntax::Span m_span = syntax::Span::detached();  // the call's argument list
    utils::EcoVec<Arg> m_items;
};

// Inserts a positional argument at `index` (at most the number of items); the new item's
// whole span is the list's. A method call puts its receiver first this way.
void args_insert(Arguments& args, std::size_t index, syntax::Span value_span, Value value);

// Takes the first `n` positional arguments, whole and in call order, in one pass; named
// ones stay in their order. With fewer than `n`, every positional one is gone and the read
// fails with "not enough arguments" at the list. An argument sink binds through it.
[[nodiscard]] diag::SourceResult<std::vector<Arg>> args_take_positional(Arguments& args, std::size_t n);

// Positional values pairwise in order, and named ones as a dictionary (the last value of a
// name counts, their order does not); spans never count.
[[nodiscard]] bool args_equal(const Arguments& a, const Arguments& b);

// `a + b`: the items of `a` without the names that `b` gives, then all of `b`; the result
// has no place in the source.
[[nodiscard]] Arguments args_join(Arguments a, Arguments b);

} // namespace tessary::foundations
