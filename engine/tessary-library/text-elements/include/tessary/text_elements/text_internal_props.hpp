// text_internal_props.hpp - the text properties that no script sets: other elements write
// them around their bodies (strong emphasis a weight delta, emphasis an italic flip,
// `upper` a letter case, small capitals and scripts their settings) and layout reads them.
#pragma once

#include "tessary/text/letter_case.hpp"
#include "tessary/text_elements/text_props.hpp"

#include <cstdint>
#include <optional>

namespace tessary::text {

// The byte offset of a highlighted piece within its raw text.
struct SpanOffset {
    std::uint64_t offset = 0;
    friend constexpr bool operator==(SpanOffset, SpanOffset) noexcept = default;
};

// A change of the weight; nested ones add up.
struct WeightDelta {
    std::int64_t delta = 0;
    friend constexpr bool operator==(WeightDelta, WeightDelta) noexcept = default;
};

// A flip of italics; two nested ones cancel.
struct ItalicToggle {
    bool flip = false;
    friend constexpr bool operator==(ItalicToggle, ItalicToggle) noexcept = default;
};

// Which letters small capitals replace: the lower-case ones (`smcp`), or all (with `c2sc`).
enum class SmallcapsMode : std::uint8_t { Minimal = 0, All = 1 };

enum class ScriptKind : std::uint8_t { Sub, Super };

// How a sub- or superscript is drawn.
struct ShiftSettings {
    bool typographic = true;      // the font's own glyphs where it has them for the whole run
    std::optional<layout::Em> shift;  // raises the baseline; none: the font's metrics
    std::optional<layout::Em> size;   // the size of synthesized glyphs; none: the font's metrics
    ScriptKind kind = ScriptKind::Sub;
    friend constexpr bool operator==(const ShiftSettings&, const ShiftSettings&) noexcept = default;
};

// The sum of two deltas, saturating at the ends of the 64-bit range: nested strong
// emphasis with huge deltas ends at the heaviest or lightest weight, never wraps around.
[[nodiscard]] WeightDelta weight_delta_fold(WeightDelta inner, WeightDelta outer) noexcept;

} // namespace tessary::text

namespace tessary::foundations {

template <>
struct FieldTraits<text::SpanOffset> {
    [[nodiscard]] static Value to_value(text::SpanOffset v) { return Value(static_cast<std::int64_t>(v.offset)); }
    static void hash(platform::memo::SipHasher& h, text::SpanOffset v) { h.write_u64(v.offset); }
    static void debug(std::string& out, text::SpanOffset v) { out += "SpanOffset(" + std::to_string(v.offset) + ")"; }
};
template <>
struct FieldTraits<text::WeightDelta> {
    [[nodiscard]] static Value to_value(text::WeightDelta v) { return Value(v.delta); }
    static void hash(platform::memo::SipHasher& h, text::WeightDelta v) { h.write_i64(v.delta); }
    static void debug(std::string& out, text::WeightDelta v) { out += "WeightDelta(" + std::to_string(v.delta) + ")"; }
};
template <>
struct FieldTraits<text::ItalicToggle> {
    [[nodiscard]] static Value to_value(text::ItalicToggle v) { return Value(v.flip); }
    static void hash(platform::memo::SipHasher& h, text::ItalicToggle v) { h.write_u8(v.flip ? 1 : 0); }
    static void debug(std::string& out, text::ItalicToggle v)
    {
        out += v.flip ? "ItalicToggle(true)" : "ItalicToggle(false)";
    }
};
template <>
struct FieldTraits<text::SmallcapsMode> {
    [[nodiscard]] static Value to_value(text::SmallcapsMode v) { return Value(v == text::SmallcapsMode::All); }
    static void hash(platform::memo::SipHasher& h, text::SmallcapsMode v) { h.write_u8(static_cast<std::uint8_t>(v)); }
    static void debug(std::string& out, text::SmallcapsMode v)
    {
        out += v == text::SmallcapsMode::All ? "All" : "Minimal";
    }
};
template <>
struct FieldTraits<text::ShiftSettings> {
    [[nodiscard]] static Value to_value(const text::ShiftSettings& v);
    static void hash(platform::memo::SipHasher& h, const text::ShiftSettings& v);
    static void debug(std::string& out, const text::ShiftSettings& v);
};

template <>
struct FieldFold<text::WeightDelta> {
    [[nodiscard]] static text::WeightDelta fold(text::WeightDelta inner, text::WeightDelta outer)
    {
        return text::weight_delta_fold(inner, outer);
    }
};
template <>
struct FieldFold<text::ItalicToggle> {
    [[nodiscard]] static text::ItalicToggle fold(text::ItalicToggle inner, text::ItalicToggle outer)
    {
        return text::ItalicToggle{inner.flip != outer.flip};
    }
};

} // namespace tessary::foundations
