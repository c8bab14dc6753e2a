// heading_ops.hpp - the entries of the heading's table that its operations stand behind.
#pragma once

#include "tessary/foundations/elements/capability_id.hpp"
#include "tessary/foundations/values/str.hpp"

#include <optional>
#include <string_view>

namespace tessary::model {

// The heading's capabilities: Locatable, Taggable, DefaultStyles, FieldCompletion, CounterStep,
// ReferenceTarget and OutlineSource.
[[nodiscard]] const void* heading_capabilities(foundations::CapabilityId id);

// The local word for a heading.
[[nodiscard]] foundations::Str heading_local_name(std::string_view lang, std::optional<std::string_view> region);

} // namespace tessary::model
