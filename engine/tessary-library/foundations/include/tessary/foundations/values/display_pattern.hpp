// display_pattern.hpp - DisplayPattern: the bracketed pattern language of datetime.display.
//
// Text outside brackets is literal; "[name modifier:value ...]" writes one part of the
// datetime; "[optional [...]]" and "[first [...] [...]]" hold nested patterns; a backslash
// escapes "[", "]" and itself. A pattern is parsed once, when the argument is cast, so
// a malformed pattern fails at that argument; formatting fails only when the pattern
// needs a part that the datetime does not hold.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/str.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::foundations {

// Nested optional and first-of items deeper than this are refused, so that a hostile
// pattern cannot exhaust the stack of the recursive parser and formatter.
inline constexpr std::size_t display_pattern_max_depth = 32;

struct PatternComponent {
    enum class Name : std::uint8_t {
        Day, Month, Ordinal, Weekday, WeekNumber, Year, Hour, Minute, Period, Second, Subsecond,
        OffsetHour, OffsetMinute, OffsetSecond, Ignore, UnixTimestamp, End,
    };
    enum class Padding : std::uint8_t { Zero, Space, None };

    Name name = Name::Day;
    Padding padding = Padding::Zero;
    // The `repr` choice, by component: month numerical/long/short; weekday long/short/
    // sunday/monday; week_number iso/sunday/monday; year full/century/last_two; hour 24/12;
    // unix_timestamp second/millisecond/microsecond/nanosecond (its `precision`).
    std::uint8_t repr = 0;
    bool one_indexed = true;      // weekday
    bool upper_case = true;       // period
    bool mandatory_sign = false;  // year, offset_hour, unix_timestamp
    bool iso_week_base = false;   // year
    std::uint8_t digits = 0;      // subsecond; 0 means as many as needed, at least one
    std::uint32_t count = 0;      // ignore
};

struct PatternItem {
    enum class Kind : std::uint8_t { Literal, Component, Optional, First };

    Kind kind = Kind::Literal;
    std::string literal;                           // Literal
    PatternComponent component;                    // Component
    std::vector<std::vector<PatternItem>> nested;  // Optional: one; First: one or more
};

struct DisplayPattern {
    Str text;                        // as written
    std::vector<PatternItem> items;  // parsed
};

// The pattern, or a message naming the first fault and its byte index.
[[nodiscard]] diag::StrResult<DisplayPattern> parse_display_pattern(std::string_view text);

// The text of a datetime by a pattern (auto: the default pattern of its form).
[[nodiscard]] diag::StrResult<Str> format_datetime(const Datetime& value, const Smart<DisplayPattern>& pattern);

template <>
struct Cast<DisplayPattern> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Str); }
    [[nodiscard]] static diag::HintedResult<DisplayPattern> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

} // namespace tessary::foundations
