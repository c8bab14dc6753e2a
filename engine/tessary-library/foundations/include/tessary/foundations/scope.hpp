// scope.hpp - Scope: an insertion-ordered map from names to bindings.
//
// Types, native functions and modules carry one; the define operations stamp the scope's
// current category into each new binding.
#pragma once

#include "tessary/foundations/str.hpp"
#include "tessary/foundations/value.hpp"
#include "tessary/syntax/span.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessary::foundations {

struct FuncTable;
struct TypeTable;

// The documentation group of a binding, in the library's numbering.
enum class Category : std::uint8_t {
    None, Foundations, Introspection, Layout, DataLoading, Math, Model, Symbols, Text, Visualize, Pdf, Html,
};

struct Deprecation {
    std::string_view message;
    std::optional<std::string_view> until;  // the version that removes it
};

struct Binding {
    Value value;
    syntax::Span span = syntax::Span::detached();
    Category category = Category::None;
    std::optional<Deprecation> deprecation;
};

class Scope {
public:
    Scope();
    Scope(const Scope&);
    Scope(Scope&&) noexcept;
    Scope& operator=(const Scope&);
    Scope& operator=(Scope&&) noexcept;
    ~Scope();

    void set_category(Category category) noexcept { m_category = category; }
    [[nodiscard]] Category category() const noexcept { return m_category; }

    // Binds a name; an existing binding of that name is replaced in place.
    Binding& bind(Str name, Binding binding);
    void define(Str name, Value value);
    void define_func(const FuncTable& func);
    void define_type(const TypeTable& type);

    [[nodiscard]] const Binding* get(std::string_view name) const noexcept;
    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] const Str& name_at(std::size_t i) const noexcept;
    [[nodiscard]] const Binding& binding_at(std::size_t i) const noexcept;

private:
    struct Entry;
    std::vector<Entry> m_entries;  // in binding order
    Category m_category = Category::None;
};

} // namespace tessary::foundations
