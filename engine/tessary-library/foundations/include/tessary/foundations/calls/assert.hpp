// assert.hpp - assert (with assert.eq and assert.ne) and panic: a document checks itself.
//
// None of them produces content. A failed check is one error at the call's arguments,
// with a fixed text followed, where there are values, by their representations.
#pragma once

#include "tessary/foundations/values/str.hpp"

#include <optional>
#include <span>
#include <string>

namespace tessary::foundations {

class Value;
struct FuncTable;

// The bodies: none for a passing check, else the failure text.
[[nodiscard]] std::optional<std::string> assert_body(bool condition, const std::optional<Str>& message);
[[nodiscard]] std::optional<std::string> assert_eq_body(const Value& left, const Value& right,
                                                        const std::optional<Str>& message);
[[nodiscard]] std::optional<std::string> assert_ne_body(const Value& left, const Value& right,
                                                        const std::optional<Str>& message);
[[nodiscard]] std::string panic_message(std::span<const Value> values);

extern const FuncTable assert_function;  // its scope holds eq, then ne
extern const FuncTable panic_function;

} // namespace tessary::foundations
