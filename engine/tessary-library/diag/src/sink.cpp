// sink.cpp - deduplicated warnings.
#include "tessary/diag/sink.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <string>

namespace tessary::diag {

void Sink::warn(SourceDiagnostic warning)
{
    platform::memo::SipHasher hasher;
    hasher.write_u64(warning.span.raw());
    hasher.write_str(warning.message.view());
    // insert reports false for a hash already present. Hints are not hashed, so of two warnings
    // that differ only in hints the first one stays.
    if (!m_seen.insert(hasher.finish128()).second)
        return;
    m_warnings.push_back(std::move(warning));
}

void deprecation_warning(Sink& sink, Span span, std::string_view message,
                         std::optional<std::string_view> removal_version)
{
    SourceDiagnostic warning = diagnostic_warning(span, message);
    if (removal_version) {
        std::string hint = "it will be removed in Tessary ";
        hint += *removal_version;
        diagnostic_hint(warning, hint);
    }
    // Goes through warn, so a repeat at the same span with the same message is dropped there.
    sink.warn(std::move(warning));
}

} // namespace tessary::diag
