// math_style.hpp - the math style in force: size, variant, cramped, bold and italic.
//
// None of these lives in a math element. The style and size functions and the equation's
// default styles write them as style properties of the equation element's hidden fields,
// and math layout reads them from the style chain while it descends into a body. The
// text library, which sits below the math library, reads the size through the reader that
// the equation provides (install_equation_script_sizing).
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tessary::math {

// The four math sizes, smallest first.
enum class MathSize : std::uint8_t { ScriptScript, Script, Text, Display };

// The alphabets a variant function picks; none in force means the plain default.
enum class MathVariant : std::uint8_t { Plain, Fraktur, SansSerif, Monospace, DoubleStruck, Chancery, Roundhand };

// The percentages of the text size used in Script and ScriptScript size.
struct ScriptScale {
    std::uint16_t script = 70;         // percent of the text size
    std::uint16_t script_script = 50;  // percent of the text size
    friend bool operator==(const ScriptScale&, const ScriptScale&) = default;
};

// The size in force and the percentages that go with it.
struct ScriptLevel {
    MathSize size = MathSize::Text;
    ScriptScale scale{};
};

// The factor by which text shrinks at `level`: 1 in Text and Display size, the script
// percentages over 100 in the script sizes.
[[nodiscard]] double script_level_factor(ScriptLevel level) noexcept;

// The "ssty" feature value at `level`: 0 outside scripts, 1 in Script, 2 in ScriptScript.
[[nodiscard]] std::uint32_t script_level_ssty(ScriptLevel level) noexcept;

[[nodiscard]] std::string_view math_size_name(MathSize size) noexcept;
[[nodiscard]] std::string_view math_variant_name(MathVariant variant) noexcept;

} // namespace tessary::math

namespace tessary::foundations {

template <>
struct FieldTraits<math::MathSize> {
    [[nodiscard]] static Value to_value(math::MathSize s) { return Value(Str(math::math_size_name(s))); }
    [[nodiscard]] static bool equal(math::MathSize a, math::MathSize b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, math::MathSize s) { h.write_u8(static_cast<std::uint8_t>(s)); }
    static void debug(std::string& out, math::MathSize s) { out += math::math_size_name(s); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::any_value(); }
};

// A variant or none: none leaves the letters to their default alphabet.
template <>
struct FieldTraits<std::optional<math::MathVariant>> {
    [[nodiscard]] static Value to_value(const std::optional<math::MathVariant>& v)
    {
        return v ? Value(Str(math::math_variant_name(*v))) : Value::none();
    }
    [[nodiscard]] static bool equal(const std::optional<math::MathVariant>& a, const std::optional<math::MathVariant>& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const std::optional<math::MathVariant>& v)
    {
        h.write_u8(v ? static_cast<std::uint8_t>(static_cast<std::uint8_t>(*v) + 1) : 0);
    }
    static void debug(std::string& out, const std::optional<math::MathVariant>& v)
    {
        if (!v) {
            out += "None";
            return;
        }
        out += "Some(";
        out += math::math_variant_name(*v);
        out += ')';
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::any_value(); }
};

template <>
struct FieldTraits<math::ScriptScale> {
    [[nodiscard]] static Value to_value(math::ScriptScale s);
    [[nodiscard]] static bool equal(math::ScriptScale a, math::ScriptScale b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, math::ScriptScale s)
    {
        h.write_u64(static_cast<std::uint64_t>(s.script) << 16 | s.script_script);
    }
    static void debug(std::string& out, math::ScriptScale s);
    [[nodiscard]] static CastSpec describe() { return CastSpec::any_value(); }
};

} // namespace tessary::foundations
