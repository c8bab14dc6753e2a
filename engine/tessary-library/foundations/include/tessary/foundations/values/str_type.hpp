// str_type.hpp - the string type: conversion to strings and the text methods.
//
// Indices and lengths count UTF-8 bytes, a negative index counts from the end, and an
// index must fall on a character boundary. "Character" in the methods means an extended
// grapheme cluster; "codepoint" a Unicode scalar value.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::foundations {

// The argument of the `str` constructor: an integer (written in the chosen base), or a
// float, decimal, version, bytes, label, type or string, converted to its text.
struct ToStr {
    std::optional<std::int64_t> integer;
    Str text;
};
template <>
struct Cast<ToStr> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<ToStr> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// A string or symbol of exactly one code point ("expected exactly one character").
struct OneChar {
    char32_t value;
};
template <>
struct Cast<OneChar> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Str) || v.is(ValueKind::Symbol); }
    [[nodiscard]] static diag::HintedResult<OneChar> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

enum class NormalForm : std::uint8_t { Nfc, Nfd, Nfkc, Nfkd };

// A byte offset for a script index: out of bounds or inside a character fails.
[[nodiscard]] diag::StrResult<std::size_t> string_resolve_index(std::string_view text, std::int64_t index);
// The cluster starting at the index; none when out of bounds (the length included);
// inside a character fails whatever the default.
[[nodiscard]] diag::StrResult<std::optional<Str>> string_at(std::string_view text, std::int64_t index);
[[nodiscard]] diag::StrResult<Str> string_slice(std::string_view text, std::int64_t start,
                                                std::optional<std::int64_t> end, std::optional<std::int64_t> count);
[[nodiscard]] std::vector<Str> string_clusters(std::string_view text);
[[nodiscard]] std::vector<Str> string_codepoints(std::string_view text);
[[nodiscard]] diag::StrResult<Str> string_from_unicode(std::uint32_t value);
[[nodiscard]] Str string_normalize(std::string_view text, NormalForm form);
[[nodiscard]] Str string_rev(std::string_view text);

[[nodiscard]] const Scope& str_scope();
extern const FuncTable str_constructor;

} // namespace tessary::foundations
