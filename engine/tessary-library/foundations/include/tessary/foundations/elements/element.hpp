// element.hpp - ElementTable: the static record of one element kind, and its field table.
//
// All generic content code (construction, field access, set rules, hashing, copying,
// release, reflection) reaches an element's own code through the entries of its table.
// The tables and their field entries are immutable and built at compile time; the only
// writable per-element state is the ElementStore, whose cells are filled once.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/elements/capability_id.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/styles/style_value.hpp"
#include "tessary/foundations/values/value.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::foundations {

class Arguments;
class StyleChain;  // the chain of style lists a settable field is read through
class Styles;      // a list of style properties, what a set rule produces
struct EngineContext;

// --- field table ---

// The index that stands for the content's label in every field operation.
inline constexpr std::uint8_t label_field_id = 255;

// The flags word of a field: one byte per property, so that a flag reads as that byte.
enum class FieldFlag : std::uint64_t {
    Positional = std::uint64_t{1} << 0,
    Variadic = std::uint64_t{1} << 8,
    Required = std::uint64_t{1} << 16,
    Settable = std::uint64_t{1} << 24,
    Synthesized = std::uint64_t{1} << 32,
};
[[nodiscard]] constexpr std::uint64_t operator|(FieldFlag a, FieldFlag b) noexcept
{
    return static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b);
}
[[nodiscard]] constexpr std::uint64_t operator|(std::uint64_t a, FieldFlag b) noexcept
{
    return a | static_cast<std::uint64_t>(b);
}

struct FieldTableEntry {
    std::string_view name;
    std::string_view docs;
    std::uint64_t flags = 0;  // FieldFlag bytes; 0 for a field that is a parameter only

    // What the field accepts, for messages and documentation.
    CastSpec (*field_type_info)() = nullptr;
    // The field's default; none for a field without one.
    std::optional<Value> (*field_default)() = nullptr;
    // Whether the record holds a value for this field.
    bool (*field_is_set)(const Content& content) = nullptr;
    // The record's value; none when it holds none.
    std::optional<Value> (*field_get)(const Content& content) = nullptr;
    // The record's value, else the style chain's, else the default.
    std::optional<Value> (*field_get_or_style)(const Content& content, const StyleChain& styles) = nullptr;
    // The style chain's value alone.
    std::optional<Value> (*field_style_value)(const StyleChain& styles) = nullptr;
    // Writes the style-resolved value into a record that holds none (copy-on-write).
    void (*field_store_resolved)(Content& content, const StyleChain& styles) = nullptr;
    // Compares this field of two records of the element.
    bool (*field_equal)(const Content& a, const Content& b) = nullptr;

    // For the typed getters: the identity of the type the field's values have (what its
    // style properties hold), and its default of that type, built once and shared; both
    // empty for fields without a typed default.
    StyleTypeId value_type{};
    const void* (*field_default_ref)() = nullptr;

    [[nodiscard]] constexpr bool has(FieldFlag flag) const noexcept
    {
        return (flags & static_cast<std::uint64_t>(flag)) != 0;
    }
};

// --- capabilities ---

// A capability without operations: the element's answer is this empty table.
struct MarkerOps {};

// The operation table of the capabilities that content code itself uses.
struct PlainTextOps {
    // Appends the element's plain text.
    void (*plain_text)(const Content& content, std::string& out) = nullptr;
};

// The capabilities elements offer. Each names its identity and the type of its
// operation table; the tables of capabilities whose operations belong to realization
// and the element libraries are declared there.
struct Locatable { static constexpr CapabilityId id = capability_id("locatable"); using Ops = MarkerOps; };
// The marker realization tests right after Locatable: the element takes part in the
// tagged structure of the output.
struct Taggable { static constexpr CapabilityId id = capability_id("taggable"); using Ops = MarkerOps; };
struct MathOnly { static constexpr CapabilityId id = capability_id("math-only"); using Ops = MarkerOps; };
// Fills the fields that derive from others (a number from a counter, say) before the
// element is matched and shown.
struct FieldCompletionOps {
    diag::SourceResult<void> (*complete)(Content& element, EngineContext& engine, const StyleChain& styles) = nullptr;
};
// The styles the element brings along when it is shown; user show-set rules override them.
struct DefaultStylesOps {
    Styles (*default_styles)(const Content& element, const StyleChain& styles) = nullptr;
};
struct FieldCompletion { static constexpr CapabilityId id = capability_id("field-completion"); using Ops = FieldCompletionOps; };
struct DefaultStyles { static constexpr CapabilityId id = capability_id("default-styles"); using Ops = DefaultStylesOps; };
struct CounterStep { static constexpr CapabilityId id = capability_id("counter-step"); };
struct PlainTextSource { static constexpr CapabilityId id = capability_id("plain-text"); using Ops = PlainTextOps; };
struct ReferenceTarget { static constexpr CapabilityId id = capability_id("reference-target"); };
struct OutlineSource { static constexpr CapabilityId id = capability_id("outline-source"); };
struct FigureContent { static constexpr CapabilityId id = capability_id("figure-content"); using Ops = MarkerOps; };
struct LabelTransparent { static constexpr CapabilityId id = capability_id("label-transparent"); using Ops = MarkerOps; };
struct QueryHidden { static constexpr CapabilityId id = capability_id("query-hidden"); using Ops = MarkerOps; };

// --- per-element state ---

// Writable statics of one element, filled once under one-time initialisation; later
// readers see the finished value. The locks and cells live in the element library's
// source, so that this header, which every element includes, stays light.
class ElementStore {
public:
    ElementStore();
    ~ElementStore();
    ElementStore(const ElementStore&) = delete;
    ElementStore& operator=(const ElementStore&) = delete;

    // The element function's scope, built by the element's scope entry on first use.
    [[nodiscard]] const Scope& scope(const ElementTable& element);

    // The default of a field, built by `build` on first use (one thread builds it, the
    // others wait) and then shared by reference for the life of the program.
    template <typename T, typename Build>
    [[nodiscard]] const T& field_default(std::uint8_t field, Build&& build)
    {
        auto make = [](void* context) -> const void* { return new const T((*static_cast<Build*>(context))()); };
        auto drop = [](const void* value) { delete static_cast<const T*>(value); };
        return *static_cast<const T*>(field_default_erased(field, make, &build, drop));
    }

private:
    struct State;
    // The value of the field's cell, made by make(context) on first use; drop() ends it
    // with the store.
    [[nodiscard]] const void* field_default_erased(std::uint8_t field, const void* (*make)(void* context),
                                                   void* context, void (*drop)(const void* value));

    State* m_state;  // owned
};

// --- the table ---

// The element kind of a name and a title as a 64-bit word (element_identity): the name
// and the title, each ended by 0xff, hashed byte by byte.
[[nodiscard]] constexpr std::uint64_t element_identity_of(std::string_view name, std::string_view title) noexcept
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const std::string_view text : {name, title}) {
        for (const char c : text)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        h = (h ^ 0xff) * 0x100000001b3ULL;
    }
    return h;
}

struct ElementTable {
    std::string_view name;   // as scripts spell it: "heading", "sequence", "item"
    std::string_view title;  // "Heading", "Bullet List Item"
    // element_identity_of(name, title), made with the table by element_table; 0 in a
    // table put together otherwise, whose identity is worked out when asked.
    std::uint64_t identity = 0;
    std::string_view docs;
    std::span<const std::string_view> keywords;
    std::span<const FieldTableEntry> fields;  // in field order; index = field id

    // Field name -> index 0 to 254; never answers for "label".
    std::optional<std::uint8_t> (*element_field_id)(std::string_view name) = nullptr;
    // Builds a content of the element from call arguments.
    diag::SourceResult<Content> (*element_construct)(EngineContext& engine, Arguments& args) = nullptr;
    // Turns the settable arguments of a set rule into a style list; none for the elements
    // without settable fields, whose answer is the empty list.
    diag::SourceResult<Styles> (*element_set)(EngineContext& engine, Arguments& args) = nullptr;
    // The element's name in the document's language (a language tag, an optional region
    // code); none for elements without one.
    Str (*element_local_name)(std::string_view lang, std::optional<std::string_view> region) = nullptr;
    // Builds the scope of the element function (kept by the element's store).
    Scope (*element_scope)() = nullptr;
    // The element's operation table for a capability, or none.
    const void* (*element_capability)(CapabilityId capability) = nullptr;
    // Releases a record whose count reached zero; the handle is empty afterwards.
    void (*element_drop)(Content& handle) = nullptr;
    // A new handle on a unique copy of the record (count 1, the source's span).
    Content (*element_clone)(const Content& source) = nullptr;
    // The 128-bit hash of the record's stored fields.
    platform::memo::Hash128 (*element_hash)(const ContentInner& record) = nullptr;
    // Appends the contents the record holds directly in its stored fields, in field
    // order; walks that must not recurse once per level (hashing) follow them.
    void (*element_children)(const Content& content, std::vector<const Content*>& out) = nullptr;
    // Appends the record's debug text.
    void (*element_debug)(const Content& content, std::string& out) = nullptr;
    // An equality of the element's own; none: every field's field_equal.
    bool (*element_eq)(const Content& a, const Content& b) = nullptr;
    // A representation of the element's own; none: the generic one.
    std::string (*element_repr)(const Content& content) = nullptr;
    ElementStore& (*element_store)() = nullptr;
};

// Whether the element offers the capability.
[[nodiscard]] bool element_can(const ElementTable& element, CapabilityId capability);

// The element's operation table of a capability, or none.
template <typename Capability>
[[nodiscard]] const typename Capability::Ops* element_capability(const ElementTable& element)
{
    return static_cast<const typename Capability::Ops*>(element.element_capability(Capability::id));
}

// The element's debug text.
[[nodiscard]] std::string element_debug_text(const Content& content);

// The value that the style chain gives a settable field (folded where the field folds);
// none when no set rule names it. Provided by the style chain, which realization and
// layout read every settable field through.
[[nodiscard]] std::optional<Value> style_chain_field_value(const StyleChain& styles, const ElementTable& element,
                                                           std::uint8_t field);

} // namespace tessary::foundations
