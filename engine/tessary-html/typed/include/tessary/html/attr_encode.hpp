// attr_encode.hpp - the value types of HTML attributes: what each accepts, how it is
// described, and the attribute text a value becomes.
//
// Encoding a value gives an error (a message with hints), no attribute (a false boolean
// attribute), or the attribute's text.
#pragma once

#include "tessary/assets/html_table.hpp"
#include "tessary/diag/hinted_string.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/values/value.hpp"

#include <expected>
#include <optional>

namespace tessary::html {

using assets::html::HtmlAttrType;

// The text, none for no attribute, or the failure.
using AttrOutcome = std::expected<std::optional<foundations::Str>, diag::HintedString>;

[[nodiscard]] AttrOutcome encode_attr_value(const HtmlAttrType& type, foundations::Value value);
[[nodiscard]] bool attr_type_accepts(const HtmlAttrType& type, const foundations::Value& value);
[[nodiscard]] foundations::CastSpec attr_type_cast_spec(const HtmlAttrType& type);

// A float as attribute text: shortest round-trip digits without exponent; NaN, inf, -inf.
[[nodiscard]] std::string html_float_text(double value);

} // namespace tessary::html
