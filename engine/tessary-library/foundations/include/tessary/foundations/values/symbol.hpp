// symbol.hpp - Symbol: one character that may come in variants chosen by modifiers.
//
// Three forms: a single static text with no variants; a static list of variants from the
// built-in tables; and a modified symbol, a shared copy-on-write record holding a list
// (static, or owned for symbols made at run time) and the modifiers applied so far. The
// first two copy bit for bit; the third raises one count.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/utils/rc.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::foundations {

struct EngineContext;
struct FuncTable;

// One variant: its modifiers joined with "." (empty: the default variant), its text
// (one grapheme cluster) and an optional deprecation message.
struct SymbolVariant {
    std::string_view modifiers;
    std::string_view value;
    std::optional<std::string_view> deprecation;
};

// A variant that owns its texts, as the constructor reads it from its arguments.
struct OwnedSymbolVariant {
    std::string modifiers;
    std::string value;
};

class Symbol {
public:
    // --- construction ---
    // The empty single text.
    Symbol() noexcept : m_form(Form::Single), m_text() {}
    // Copies share the modified form's record.
    Symbol(const Symbol& other) noexcept;
    Symbol(Symbol&& other) noexcept;
    Symbol& operator=(const Symbol& other) noexcept;
    Symbol& operator=(Symbol&& other) noexcept;
    ~Symbol();

    [[nodiscard]] static Symbol single(std::string_view static_text) noexcept;
    [[nodiscard]] static Symbol builtin(std::span<const SymbolVariant> static_list) noexcept;
    // A run-time list with one default variant holding the character.
    [[nodiscard]] static Symbol from_char(char32_t c);
    // A run-time list of the given variants (already checked), nothing applied.
    [[nodiscard]] static Symbol from_variants(std::vector<OwnedSymbolVariant> variants);

    // --- simple operations ---
    // The text of the variant that best matches the applied modifiers.
    [[nodiscard]] std::string_view get() const noexcept;
    // The variants (empty for a single text).
    [[nodiscard]] std::span<const SymbolVariant> variants() const noexcept;
    // The applied modifiers joined with "."; empty when none.
    [[nodiscard]] std::string_view modifiers() const noexcept;
    [[nodiscard]] bool is_single() const noexcept { return m_form == Form::Single; }
    [[nodiscard]] bool is_modified() const noexcept { return m_form == Form::Modified; }
    [[nodiscard]] bool deprecation_warned() const noexcept;
    [[nodiscard]] std::uint32_t use_count() const noexcept;

    // Applies one modifier ("unknown symbol modifier" when no variant has it). The
    // deprecation message of the chosen variant is given back the first time a chain
    // reaches a deprecated variant, for the caller to warn about.
    struct Applied;
    [[nodiscard]] diag::StrResult<Applied> apply(std::string_view modifier) const;

    friend bool operator==(const Symbol& a, const Symbol& b) noexcept;

private:
    enum class Form : std::uint8_t { Single, Builtin, Modified };
    struct Modified;

    explicit Symbol(utils::Rc<Modified> record) noexcept;
    void take(Symbol&& other) noexcept;
    void release() noexcept;

    Form m_form;
    union {
        std::string_view m_text;                   // Single
        std::span<const SymbolVariant> m_list;     // Builtin
        utils::Rc<Modified> m_record;              // Modified
    };
};

struct Symbol::Applied {
    Symbol symbol;
    std::optional<std::string_view> deprecation;
};

// The pieces of a modifiers text between its dots; the empty text has none.
[[nodiscard]] std::vector<std::string_view> modifier_pieces(std::string_view modifiers);

// The variant whose modifiers best match `applied` (all applied pieces present; most of
// its own pieces applied, then fewest pieces, then earliest); none when none qualifies.
[[nodiscard]] const SymbolVariant* modifier_best_match(std::string_view applied,
                                                       std::span<const SymbolVariant> list) noexcept;

// Field access on a symbol: applies the modifier and warns once per chain about a
// deprecated variant, at `span`.
[[nodiscard]] diag::SourceResult<Symbol> symbol_field(EngineContext& engine, syntax::Span span, const Symbol& symbol,
                                                      std::string_view modifier);

// What a symbol stands for when called: an accent function with its combining accent,
// or one of the delimiter functions floor and ceil (accent empty).
struct SymbolCallee {
    std::string_view function;
    std::string_view accent;  // empty for floor and ceil
};
// "symbol X is not callable" for a text outside the table.
[[nodiscard]] diag::StrResult<SymbolCallee> symbol_callee(const Symbol& symbol);

// `symbol("x", ("a", "y"))`; a single text as `symbol("x")`.
[[nodiscard]] std::string symbol_repr(const Symbol& symbol);
// The code form of the element that displays a symbol: "[" + text + "]".
[[nodiscard]] std::string symbol_elem_repr(std::string_view text);

// A variant read by the constructor and the span of its argument.
struct SpannedVariant {
    OwnedSymbolVariant variant;
    syntax::Span span;
};
// Checks the variants (one grapheme cluster each, identifier modifiers, no duplicates)
// and reports every fault at its variant; "expected at least one variant" at
// `args_span` for none.
[[nodiscard]] diag::SourceResult<Symbol> symbol_construct(syntax::Span args_span, std::vector<SpannedVariant> variants);

extern const FuncTable symbol_constructor;

} // namespace tessary::foundations
