// dict_ops.hpp - the lookups and in-place changes of dictionaries that methods, the
// evaluator and the casts of dictionary-shaped arguments share.
//
// A "place" is the dictionary a change is made on: a variable for the evaluator, the
// wrapper's own copy for a method called as a plain function. Every change makes the
// record unique first, so other holders keep the old contents. Failures are span-less;
// the caller attaches the span.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/value.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace tessary::foundations {

// The value of a key, or "dictionary does not contain key \"k\"".
[[nodiscard]] diag::StrResult<const Value*> dict_at(const Dictionary& dict, std::string_view key);
// A copy of the value, else the default, else the missing-key message with the
// no-default suffix.
[[nodiscard]] diag::StrResult<Value> dict_at_or_default(const Dictionary& dict, std::string_view key,
                                                        std::optional<Value> fallback);
// A writable reference for an assignment to an entry; a missing key fails with a hint to
// use `insert`.
[[nodiscard]] diag::HintedResult<Value*> dict_at_mut(Dictionary& place, std::string_view key);
void dict_insert(Dictionary& place, Str key, Value value);
// The removed value, else the default (the dictionary unchanged), else the missing-key
// message.
[[nodiscard]] diag::StrResult<Value> dict_remove(Dictionary& place, std::string_view key,
                                                 std::optional<Value> fallback);
// Takes a key out for a cast of a dictionary-shaped argument.
[[nodiscard]] diag::StrResult<Value> dict_extract(Dictionary& place, std::string_view key);
// Succeeds when the cast took every key; otherwise "unexpected key \"x\"" or "unexpected
// keys ...", followed by ", valid keys are ..." when the expected names are given.
[[nodiscard]] diag::StrResult<void> dict_finish(const Dictionary& dict,
                                                std::optional<std::span<const std::string_view>> expected);

// The code representation: "(:)", or "(a: 1, \"my key\": 2)" laid out like other lists.
[[nodiscard]] std::string repr_dict(const Dictionary& dict);

} // namespace tessary::foundations
