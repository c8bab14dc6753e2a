// scope.cpp - ordered bindings with a one-probe index, and the binding operations.
#include "tessary/foundations/calls/scope.hpp"

#include "tessary/foundations/calls/sink.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <bit>

namespace tessary::foundations {

namespace {

// Scopes up to this size are scanned: a handful of comparisons beat hashing the name.
constexpr std::size_t scan_limit = 8;

// FNV-1a over the name's bytes: cheap for the short names that scopes hold.
std::uint64_t name_hash(std::string_view name) noexcept
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // The bytes are read as unsigned, because a signed char above 127 would be sign-extended and
    // change the upper bits of the hash on some platforms. The multiplication is meant to wrap.
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

} // namespace

// Entries stay in the order of definition. The index refers to them by position, so removing or
// moving one would call for a reindex.
struct Scope::Entry {
    Str name;
    Binding binding;
};

// These are defaulted here and not in the class, since Entry is a complete type only from this
// point on.
Scope::Scope() = default;
Scope::Scope(const Scope&) = default;
Scope::Scope(Scope&&) noexcept = default;
Scope& Scope::operator=(const Scope&) = default;
Scope& Scope::operator=(Scope&&) noexcept = default;
Scope::~Scope() = default;

// The library flag marks the scopes that the library's builders fill: the global module,
// math, sys, pdf and html, and the member scopes of native types, functions and elements
// that have members. It takes part in the hash and changes nothing else.
Scope Scope::flagged()
{
    Scope scope;
    scope.m_library = true;
    return scope;
}

std::optional<std::size_t> Scope::find(std::string_view name) const noexcept
{
    // An empty index means that the scope is still small enough to scan.
    if (m_index.empty()) {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].name.view() == name)
                return i;
        return std::nullopt;
    }
    // The table size is a power of two, so this mask stands in for a modulo.
    std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = name_hash(name) & mask;; slot = (slot + 1) & mask) {
        std::uint32_t held = m_index[slot];
        // Zero marks a free slot, which is why positions are stored plus one: entry 0 is held as
        // 1. Reaching a free slot proves that the name is absent, because an insert would have
        // used it.
        if (held == 0)
            return std::nullopt;
        if (m_entries[held - 1].name.view() == name)
            return held - 1;
    }
}

// The entry must already be in m_entries, its name must not be indexed yet, and the table needs a
// free slot, or the loop would not end.
void Scope::index_insert(std::size_t position)
{
    std::size_t mask = m_index.size() - 1;
    std::size_t slot = name_hash(m_entries[position].name.view()) & mask;
    while (m_index[slot] != 0)
        slot = (slot + 1) & mask;
    m_index[slot] = static_cast<std::uint32_t>(position + 1);
}

void Scope::reindex()
{
    // At most half full, so every probe sequence ends at a free slot soon.
    m_index.assign(std::bit_ceil(m_entries.size() * 2), 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        index_insert(i);
}

// A known name keeps its place in the order, but its whole binding is replaced, with span, access
// and deprecation. The returned reference holds only until the next new name, which may move the
// entries.
Binding& Scope::bind(Str name, Binding binding)
{
    if (auto at = find(name.view())) {
        m_entries[*at].binding = std::move(binding);
        return m_entries[*at].binding;
    }
    m_entries.push_back(Entry{std::move(name), std::move(binding)});
    if (m_entries.size() > scan_limit) {
        // The ninth name finds no index (18 > 0) and builds one of 32 slots. Names up to the
        // sixteenth are added singly, as 32 is not above 32; the seventeenth needs 34 and rebuilds
        // with 64.
        if (m_entries.size() * 2 > m_index.size())
            reindex();
        else
            index_insert(m_entries.size() - 1);
    }
    return m_entries.back().binding;
}

// The binding takes the category that the scope has at this moment; changing it later leaves
// earlier bindings as they are.
Binding& Scope::define(Str name, Value value)
{
    return bind(std::move(name), Binding{std::move(value), syntax::Span::detached(), std::nullopt,
                                         BindingAccess::Writable, m_category});
}

// The value refers to the table by address, so the table must outlive the scope and every copy of
// the value.
Binding& Scope::define_func(const FuncTable& func) { return define(Str(func.name), Value(Func(func))); }

Binding& Scope::define_type(const TypeTable& type) { return define(Str(type.name), Value(Type{&type})); }

Binding& Scope::define_direction(std::string_view name, layout::Direction direction)
{
    return define(Str(name), direction_value(direction));
}

Binding& Scope::define_alignment(std::string_view name, layout::Alignment alignment)
{
    return define(Str(name), alignment_value(alignment));
}

const Binding* Scope::get(std::string_view name) const noexcept
{
    auto at = find(name);
    return at ? &m_entries[*at].binding : nullptr;
}

// The access mode is not looked at here; binding_write is the step that refuses read-only
// bindings.
Binding* Scope::get_mut(std::string_view name) noexcept
{
    auto at = find(name);
    return at ? &m_entries[*at].binding : nullptr;
}

std::size_t Scope::size() const noexcept { return m_entries.size(); }

// The position is not checked, here or in binding_at, so it must be below size().
const Str& Scope::name_at(std::size_t i) const noexcept { return m_entries[i].name; }
const Binding& Scope::binding_at(std::size_t i) const noexcept { return m_entries[i].binding; }

// The order of entries counts, so equal bindings defined in another order hash differently. The
// index is left out, as it follows from the entries.
void scope_hash(platform::memo::SipHasher& h, const Scope& scope)
{
    h.write_u64(scope.m_entries.size());
    for (const Scope::Entry& entry : scope.m_entries) {
        const Binding& b = entry.binding;
        h.write_str(entry.name.view());
        value_hash(h, b.value);
        bool read_only = b.access != BindingAccess::Writable;
        // A flag byte goes before each optional part, so that a missing part and the data after it
        // cannot read like a present one.
        h.write_u8(read_only);
        if (read_only)
            h.write_u8(static_cast<std::uint8_t>(b.access));
        h.write_u64(b.span.raw());
        bool categorised = b.category != Category::None;
        h.write_u8(categorised);
        if (categorised)
            h.write_u8(static_cast<std::uint8_t>(b.category));
        h.write_u8(b.deprecation.has_value());
        if (b.deprecation) {
            h.write_str(b.deprecation->message);
            h.write_u8(b.deprecation->until.has_value());
            if (b.deprecation->until)
                h.write_str(*b.deprecation->until);
        }
    }
    h.write_u8(scope.m_library);
    bool categorised = scope.m_category != Category::None;
    h.write_u8(categorised);
    if (categorised)
        h.write_u8(static_cast<std::uint8_t>(scope.m_category));
}

std::string scope_debug(const Scope& scope)
{
    std::string out = "Scope {";
    for (std::size_t i = 0; i < scope.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += repr_str(scope.name_at(i).view()) + ": " + value_debug(scope.binding_at(i).value);
    }
    out += '}';
    return out;
}

Binding binding_new(Value value, syntax::Span span)
{
    return Binding{std::move(value), span, std::nullopt, BindingAccess::Writable, Category::None};
}

void binding_set_deprecation(Binding& binding, Deprecation record) { binding.deprecation = record; }

// Returns the very binding it was given, so the reference lives as long as the argument does.
const Binding& binding_read_with_warning(const Binding& binding, SinkHandle sink, syntax::Span span)
{
    if (binding.deprecation)
        deprecation_warning(sink, span, binding.deprecation->message, binding.deprecation->until);
    return binding;
}

// Gives access to the value in place, so an assignment through the pointer changes the binding
// itself. A captured binding gives an error that names what captured it.
diag::HintedResult<Value*> binding_write(Binding& binding)
{
    switch (binding.access) {
    case BindingAccess::Writable: return &binding.value;
    case BindingAccess::CapturedByFunction:
        return std::unexpected(diag::HintedString("variables from outside the function are read-only and cannot be modified"));
    // Leaves the switch for the error below, which also ends the function on every path.
    case BindingAccess::CapturedByContext: break;
    }
    return std::unexpected(
        diag::HintedString("variables from outside the context expression are read-only and cannot be modified"));
}

// The copy keeps value, span, category and deprecation, so reading a captured variable still
// warns. The original keeps its own access and stays as writable as it was.
Binding binding_capture(const Binding& binding, BindingAccess access)
{
    Binding copy = binding;
    copy.access = access;
    return copy;
}

} // namespace tessary::foundations
