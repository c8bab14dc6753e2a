// diagnostic.hpp - SourceDiagnostic: an error or warning tied to a place in the source.
//
// A diagnostic carries its message (lower case, no final full stop), the trace of call,
// show-rule and import points an error travelled through (innermost first) and the hints
// that suggest a fix. Diagnostics are values: the trace and hint lists are shared with
// copies until one of them changes, and Diagnostics, the error side of every fallible
// engine result, is a shared copy-on-write list.
#pragma once

#include "tessary/syntax/span.hpp"
#include "tessary/utils/eco_vec.hpp"
#include "tessary/utils/shared_text.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace tessary::diag {

using Text = utils::SharedText;
using syntax::Span;

enum class Severity : std::uint8_t { Error, Warning };

// One point of a trace. The order of the kinds is the order of the debug rendering.
struct TraceEntry {
    enum class Kind : std::uint8_t { Call, Show, Import };

    Kind kind = Kind::Call;
    std::optional<Text> name;  // Call: the called function's name, if it has one; Show: the name

    [[nodiscard]] static TraceEntry call(std::optional<Text> name) { return {Kind::Call, std::move(name)}; }
    [[nodiscard]] static TraceEntry show(Text name) { return {Kind::Show, std::move(name)}; }
    [[nodiscard]] static TraceEntry import() { return {Kind::Import, std::nullopt}; }

    friend bool operator==(const TraceEntry&, const TraceEntry&) = default;
};

struct TracePoint {
    TraceEntry entry;
    Span span = Span::detached();  // the call expression or the import

    friend bool operator==(const TracePoint&, const TracePoint&) = default;
};

struct SourceDiagnostic {
    Severity severity = Severity::Error;
    Span span = Span::detached();  // where the problem is; detached when no place is known
    Text message;
    utils::EcoVec<TracePoint> trace;  // innermost first; empty when made
    utils::EcoVec<Text> hints;        // in the order added; empty when made

    friend bool operator==(const SourceDiagnostic&, const SourceDiagnostic&) = default;
};

using Diagnostics = utils::EcoVec<SourceDiagnostic>;

[[nodiscard]] inline SourceDiagnostic diagnostic_error(Span span, Text message)
{
    return SourceDiagnostic{Severity::Error, span, std::move(message), {}, {}};
}

[[nodiscard]] inline SourceDiagnostic diagnostic_warning(Span span, Text message)
{
    return SourceDiagnostic{Severity::Warning, span, std::move(message), {}, {}};
}

inline void diagnostic_hint(SourceDiagnostic& diagnostic, Text hint)
{
    diagnostic.hints.push_back(std::move(hint));
}

[[nodiscard]] inline Diagnostics diagnostics_of_one(SourceDiagnostic diagnostic)
{
    Diagnostics list;
    list.push_back(std::move(diagnostic));
    return list;
}

// Appends every diagnostic of `source` to `target`, moving them when `source` is unique.
inline void diagnostics_append(Diagnostics& target, Diagnostics source)
{
    target.append(std::move(source));
}

} // namespace tessary::diag
