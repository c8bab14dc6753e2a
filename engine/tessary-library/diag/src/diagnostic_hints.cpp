// diagnostic_hints.cpp - adding hints, and hashing diagnostics for memoized steps.
#include "tessary/diag/diagnostic_hints.hpp"

namespace tessary::diag {

namespace {

// The terminator keeps ("ab", "c") and ("a", "bc") apart; 0xFF never occurs in UTF-8.
void hash_text(platform::memo::SipHasher& hasher, std::string_view text)
{
    hasher.write(text);
    hasher.write_u8(0xFF);
}

} // namespace

// The message is taken by value, so the hint goes onto this function's own copy or moved-in object
// and reaches the caller through the return value alone.
HintedString with_hint(HintedString message, std::string_view hint)
{
    message.push_hint(utils::SharedText(hint));
    return message;
}

SourceDiagnostic with_hint(SourceDiagnostic diagnostic, std::string_view hint)
{
    diagnostic.hints.push_back(utils::SharedText(hint));
    return diagnostic;
}

// Everything goes into the hasher in a fixed order, so the same diagnostics listed in another
// order hash differently.
void diagnostics_hash(const Diagnostics& diagnostics, platform::memo::SipHasher& hasher)
{
    for (const SourceDiagnostic& d : diagnostics) {
        hasher.write_u8(static_cast<std::uint8_t>(d.severity));
        hasher.write_u64(d.span.raw());
        hash_text(hasher, d.message.view());
        // The count ahead of the points marks where the trace ends and the hints begin.
        hasher.write_u64(d.trace.size());
        for (const TracePoint& point : d.trace) {
            hasher.write_u8(static_cast<std::uint8_t>(point.entry.kind));
            // The presence byte keeps a point without a name apart from one whose name is empty.
            hasher.write_u8(point.entry.name.has_value());
            if (point.entry.name)
                hash_text(hasher, point.entry.name->view());
            hasher.write_u64(point.span.raw());
        }
        hasher.write_u64(d.hints.size());
        for (const utils::SharedText& hint : d.hints)
            hash_text(hasher, hint.view());
    }
}

} // namespace tessary::diag
