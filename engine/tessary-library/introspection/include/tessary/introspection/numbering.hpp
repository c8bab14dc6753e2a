// numbering.hpp - Numbering: how a document says numbers are shown, as a pattern
// or as a function that receives the numbers.
//
// Headings, figures, equations, footnotes, pages and numbered lists hold one. A string or
// a symbol becomes a pattern; a function (or a type, through its constructor) is called
// with the numbers as positional integers and may return anything.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/introspection/numbering_pattern.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace tessary::foundations {
struct EngineContext;
}

namespace tessary::model {

class Numbering {
public:
    enum class Kind : std::uint8_t { Pattern, Func };

    // --- construction (deliberately implicit from either member) ---
    Numbering(NumberingPattern pattern) : m_pattern(std::move(pattern)) {}  // NOLINT
    Numbering(foundations::Func func) : m_func(std::move(func)) {}          // NOLINT

    // --- simple operations ---
    [[nodiscard]] Kind kind() const noexcept { return m_func ? Kind::Func : Kind::Pattern; }
    // The pattern; meaningful for Kind::Pattern only.
    [[nodiscard]] const NumberingPattern& pattern() const noexcept { return m_pattern; }
    // The function; meaningful for Kind::Func only.
    [[nodiscard]] const foundations::Func& func() const noexcept { return *m_func; }

    friend bool operator==(const Numbering&, const Numbering&) = default;

private:
    NumberingPattern m_pattern;  // empty for a function: no pieces, inline texts
    std::optional<foundations::Func> m_func;
};

// A copy whose pattern is trimmed (the first prefix and the suffix dropped when applied);
// a function stays the same function.
[[nodiscard]] Numbering numbering_trimmed(Numbering numbering);

// The numbering as a value: a pattern as its text, a function as itself.
[[nodiscard]] foundations::Value numbering_to_value(const Numbering& numbering);

// Applies the numbering to the numbers (outermost first). A pattern always gives a string; a
// function is called with one integer argument per number, in order, at the function's
// span, and its result of whatever type or its failure is passed on unchanged. A number
// above the largest integer cannot be passed and fails with "number too large".
[[nodiscard]] diag::SourceResult<foundations::Value> numbering_apply(foundations::EngineContext& engine,
                                                                     const Numbering& numbering,
                                                                     std::span<const std::uint64_t> numbers);

} // namespace tessary::model

namespace tessary::foundations {

// A string or a symbol as a pattern (its parser's failure passed on); a function as it is,
// a type as its constructor; anything else fails naming string and function.
template <>
struct Cast<model::Numbering> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<model::NumberingPattern>::is(v) || v.is(ValueKind::Function) || v.is(ValueKind::Type);
    }
    [[nodiscard]] static diag::HintedResult<model::Numbering> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
