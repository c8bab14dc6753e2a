// lang.hpp - Lang: the two- or three-letter code of a text's language.
//
// Four bytes copied by value: three code bytes (lower case, padded with spaces) and the
// length (2 or 3). Only cast_lang and the constants below make one, so the length is
// always valid.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/foundations/casts/cast.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace tessary::text {

class Lang {
public:
    // The default language of text and the last fallback of translations.
    static const Lang english;

    // A code of 2 or 3 ASCII bytes, upper-case letters lowered; none for any other text.
    [[nodiscard]] static std::optional<Lang> from_code(std::string_view code) noexcept;

    [[nodiscard]] std::string_view as_str() const noexcept
    {
        return {reinterpret_cast<const char*>(m_bytes.data()), m_bytes[3]};
    }
    [[nodiscard]] std::uint8_t len() const noexcept { return m_bytes[3]; }

    friend bool operator==(const Lang&, const Lang&) = default;

private:
    constexpr Lang(std::array<std::uint8_t, 4> bytes) noexcept : m_bytes(bytes) {}

    std::array<std::uint8_t, 4> m_bytes;  // code bytes, then the length
};

inline constexpr Lang Lang::english = Lang({'e', 'n', ' ', 2});

inline constexpr std::string_view lang_code_message = "expected two or three letter language code (ISO 639-1/2/3)";

[[nodiscard]] inline std::string_view lang_as_str(const Lang& lang) noexcept { return lang.as_str(); }
// The code as a string value.
[[nodiscard]] foundations::Value lang_into_value(const Lang& lang);
// A string or a symbol holding a language code; other values fail with the cast error
// of strings.
[[nodiscard]] diag::HintedResult<Lang> cast_lang(foundations::Value value);

} // namespace tessary::text

namespace tessary::foundations {

template <>
struct Cast<text::Lang> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Str) || v.is(ValueKind::Symbol); }
    [[nodiscard]] static diag::HintedResult<text::Lang> cast(Value v) { return text::cast_lang(std::move(v)); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

} // namespace tessary::foundations
