// scope.hpp - Scope: an insertion-ordered map from names to bindings.
//
// Types, native functions and modules carry one, and the evaluator makes one per block.
// The define operations stamp the scope's current category into each new binding; the
// library's builders set it before a group of definitions and reset it afterwards.
//
// Entries live in a vector in the order their names were first bound; beside it an
// open-addressing index of entry positions makes a lookup one hash probe (small scopes
// are scanned instead). Rebinding a name overwrites its entry in place.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/syntax/span.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::layout {
enum class Direction : std::uint8_t;
class Alignment;
} // namespace tessary::layout

namespace tessary::foundations {

struct FuncTable;
struct TypeTable;
class SinkHandle;

// The documentation group of a binding, one byte in the library's numbering; None is
// the absent category.
enum class Category : std::uint8_t {
    Foundations = 0,
    Introspection = 1,
    Layout = 2,
    DataLoading = 3,
    Math = 4,
    Model = 5,
    Symbols = 6,
    Text = 7,
    Visualize = 8,
    Pdf = 9,
    Html = 10,
    None = 255,
};

// How a binding may be used: only an ordinary binding can be written; copies captured by
// a closure or a context expression are read-only.
enum class BindingAccess : std::uint8_t {
    CapturedByFunction = 0,
    CapturedByContext = 1,
    Writable = 2,
};

struct Deprecation {
    std::string_view message;               // the warning's text
    std::optional<std::string_view> until;  // the version that removes it
};

struct Binding {
    Value value;
    syntax::Span span = syntax::Span::detached();  // of the definition
    std::optional<Deprecation> deprecation;
    BindingAccess access = BindingAccess::Writable;
    Category category = Category::None;
};

class Scope {
public:
    Scope();
    Scope(const Scope&);
    Scope(Scope&&) noexcept;
    Scope& operator=(const Scope&);
    Scope& operator=(Scope&&) noexcept;
    ~Scope();

    // An empty scope that a library builder fills (library flag set).
    [[nodiscard]] static Scope flagged();

    void set_category(Category category) noexcept { m_category = category; }
    [[nodiscard]] Category category() const noexcept { return m_category; }
    [[nodiscard]] bool library() const noexcept { return m_library; }

    // Binds a name; an existing binding of that name is replaced in place and keeps its
    // position. Returns the stored binding.
    Binding& bind(Str name, Binding binding);

    // --- define operations: detached span, writable, the current category ---
    Binding& define(Str name, Value value);
    Binding& define_func(const FuncTable& func);
    // Under the type's short name (`str`, not "string").
    Binding& define_type(const TypeTable& type);
    Binding& define_direction(std::string_view name, layout::Direction direction);
    Binding& define_alignment(std::string_view name, layout::Alignment alignment);

    [[nodiscard]] const Binding* get(std::string_view name) const noexcept;
    [[nodiscard]] Binding* get_mut(std::string_view name) noexcept;
    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] const Str& name_at(std::size_t i) const noexcept;
    [[nodiscard]] const Binding& binding_at(std::size_t i) const noexcept;

    // For the engine's memoization: the entries in order (name, value, access when not
    // writable, span, category, deprecation), then the library flag and current category.
    friend void scope_hash(platform::memo::SipHasher& hasher, const Scope& scope);

private:
    struct Entry;
    [[nodiscard]] std::optional<std::size_t> find(std::string_view name) const noexcept;
    void index_insert(std::size_t position);
    void reindex();

    std::vector<Entry> m_entries;       // in binding order
    std::vector<std::uint32_t> m_index; // open addressing: entry position + 1, 0 for a free slot
    Category m_category = Category::None;
    bool m_library = false;
};

void scope_hash(platform::memo::SipHasher& hasher, const Scope& scope);

// "Scope " followed by the names and the debug texts of their values, in order.
[[nodiscard]] std::string scope_debug(const Scope& scope);

// --- bindings ---

// A binding made by the evaluator: no deprecation, writable, no category.
[[nodiscard]] Binding binding_new(Value value, syntax::Span span);
// Attaches the record, replacing any the binding held.
void binding_set_deprecation(Binding& binding, Deprecation record);
// The binding, for reading its value by name; a deprecated one first warns at `span`
// with its message (and the removal version as a hint, when it has one).
const Binding& binding_read_with_warning(const Binding& binding, SinkHandle sink, syntax::Span span);
// The value for modification; a captured binding fails with "variables from outside the
// function (or context expression) are read-only and cannot be modified".
[[nodiscard]] diag::HintedResult<Value*> binding_write(Binding& binding);
// A copy with the given access (a closure's or a context expression's capture).
[[nodiscard]] Binding binding_capture(const Binding& binding, BindingAccess access);

} // namespace tessary::foundations
