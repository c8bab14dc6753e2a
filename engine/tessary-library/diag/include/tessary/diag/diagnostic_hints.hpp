// diagnostic_hints.hpp - hints added to errors on their way out, and the hash of a list of
// diagnostics.
//
// These only shape errors that their callers raise. The hash lets a memoized step that
// produced diagnostics be recognised again: equal lists hash equal.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/diag/hinted_string.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <string_view>

namespace tessary::diag {

// The message with `hint` after its existing hints.
[[nodiscard]] HintedString with_hint(HintedString message, std::string_view hint);
// The diagnostic with `hint` after its existing hints.
[[nodiscard]] SourceDiagnostic with_hint(SourceDiagnostic diagnostic, std::string_view hint);

// Feeds every diagnostic in order: severity, span, message, the trace (its length, then
// each point) and the hints (their number, then each); texts end with the byte 0xFF.
void diagnostics_hash(const Diagnostics& diagnostics, platform::memo::SipHasher& hasher);

} // namespace tessary::diag
