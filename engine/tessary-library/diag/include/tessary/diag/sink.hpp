// sink.hpp - Sink: where warnings go; they never stop the work.
//
// The sink keeps one copy of each warning per span and message: a warning whose content
// hash (span and message, SipHash-1-3) was already recorded is dropped, so a deprecated
// name used twice at one place warns once.
#pragma once

#include "tessary/diag/diagnostic.hpp"

#include "platform/memo/hash128.hpp"

#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessary::diag {

class Sink {
public:
    void warn(SourceDiagnostic warning);

    [[nodiscard]] const std::vector<SourceDiagnostic>& warnings() const noexcept { return m_warnings; }

private:
    std::vector<SourceDiagnostic> m_warnings;                               // in the order reported
    std::unordered_set<platform::memo::Hash128, platform::memo::Hash128Hasher> m_seen;  // span + message
};

// Reports the use of something deprecated; with a removal version, one hint says when
// it goes away.
void deprecation_warning(Sink& sink, Span span, std::string_view message,
                         std::optional<std::string_view> removal_version);

} // namespace tessary::diag
