// cast_description.hpp - CastSpec: the description of what a cast accepts.
//
// The same description documents a parameter's accepted input and, when a conversion
// fails, renders the "expected X, found Y" message. A union keeps its members in the
// order they were declared and holds no member twice.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/value.hpp"

#include <string_view>
#include <vector>

namespace tessary::foundations {

class CastSpec {
public:
    enum class Kind : std::uint8_t { AnyValue, OneValue, OfType, AnyOf };

    // --- construction ---
    [[nodiscard]] static CastSpec any_value() { return CastSpec(Kind::AnyValue); }
    // One accepted value with the documentation of that choice (never shown in messages).
    [[nodiscard]] static CastSpec one_value(Value value, std::string_view docs);
    [[nodiscard]] static CastSpec of_type(const TypeTable& type);
    [[nodiscard]] static CastSpec of_kind(ValueKind kind) { return of_type(kind_type(kind)); }
    [[nodiscard]] static CastSpec any_of(std::vector<CastSpec> members);

    // --- simple operations ---
    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] const Value& value() const noexcept { return m_value; }
    [[nodiscard]] std::string_view docs() const noexcept { return m_docs; }
    [[nodiscard]] const TypeTable* type() const noexcept { return m_type; }
    [[nodiscard]] const std::vector<CastSpec>& members() const noexcept { return m_members; }

    friend bool operator==(const CastSpec& a, const CastSpec& b);

private:
    explicit CastSpec(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    Value m_value;                    // OneValue
    std::string_view m_docs;          // OneValue
    const TypeTable* m_type = nullptr;  // OfType
    std::vector<CastSpec> m_members;  // AnyOf
};

// The union of two descriptions, left members first, repeats left out.
[[nodiscard]] CastSpec cast_info_union(CastSpec left, CastSpec right);
// Joins any number of descriptions from left to right with cast_info_union.
[[nodiscard]] CastSpec cast_info_union(std::initializer_list<CastSpec> parts);

// The failure message for `found` against `spec`, with at most one hint.
[[nodiscard]] diag::HintedString cast_info_error(const CastSpec& spec, const Value& found);

} // namespace tessary::foundations
