// str_pattern.hpp - searching strings for a plain text or a regular expression.
//
// The methods contains, starts-with, ends-with, find, position, match, matches,
// replace, trim and split. Matches never overlap and go from left to right; an empty
// plain pattern matches at every character boundary.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/regex.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace tessary::foundations {

class Scope;

// The pattern argument: a plain string or a regex.
struct StrPattern {
    std::variant<Str, Regex> value;
};
template <>
struct Cast<StrPattern> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Str) || Cast<Regex>::is(v); }
    [[nodiscard]] static diag::HintedResult<StrPattern> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// The side that `trim` works on: an alignment, start or end.
enum class TrimSide : std::uint8_t { Start, End };
template <>
struct Cast<TrimSide> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<TrimSide> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// The non-overlapping matches, at most `limit` of them (groups only for a regex).
[[nodiscard]] std::vector<RegexMatch> pattern_matches(std::string_view text, const StrPattern& pattern,
                                                      std::size_t limit = SIZE_MAX);
// The dictionary of a match: start, end, text and captures.
[[nodiscard]] Dictionary match_dict(std::string_view text, const RegexMatch& match);

[[nodiscard]] bool string_ends_with(std::string_view text, const StrPattern& pattern);
[[nodiscard]] Str string_trim(std::string_view text, const std::optional<StrPattern>& pattern,
                              std::optional<TrimSide> side, bool repeat);
[[nodiscard]] std::vector<Str> string_split(std::string_view text, const std::optional<StrPattern>& pattern);

// Binds contains ... split, in this order.
void define_str_pattern_methods(Scope& scope);

} // namespace tessary::foundations
