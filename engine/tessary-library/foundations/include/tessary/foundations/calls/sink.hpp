// sink.hpp - Sink: where warnings, delayed errors and traced values go; they never stop
// the work. SinkHandle: the sink as a computation reaches it, recording its calls.
//
// The sink keeps one copy of each warning per span and message: a warning whose content
// hash (span and message, SipHash-1-3) was already recorded is dropped, so a deprecated
// name used twice at one place warns once, and a warning replayed from a cached result
// into the sink that already saw it is reported once too. Traced values (the values an
// editor inspects at one span) are kept up to a limit; later ones are dropped.
//
// A memoised computation reaches the sink through a handle with a constraint: every call
// is performed and recorded (the records share their texts and lists with the
// arguments), and reusing the cached result applies the records again, in order, to the
// sink of the run that reuses it (SinkTracking::apply, called by the cache).
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/values/value.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/tracked.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessary::foundations {

// A value seen at the inspected span, with the styles active there when known.
struct TracedValue {
    Value value;
    std::optional<Styles> styles;
};

// How many traced values a sink keeps: an editor shows a handful, and a loop over the
// inspected expression must not fill memory.
inline constexpr std::size_t max_traced_values = 10;

class Sink {
public:
    // A warning; an equal one (same span and message) already seen is dropped.
    void warn(diag::SourceDiagnostic warning);
    // Errors that do not stop the current step (a failed show rule, say); they fail the
    // compilation at its end.
    void delay(diag::Diagnostics errors);
    // A traced value; beyond max_traced_values it is dropped.
    void value(Value value, std::optional<Styles> styles);
    // Everything of another sink, in its order (the sinks of parallel tasks join this way):
    // the delayed errors appended, each warning through warn, the traced values from the
    // front until this sink holds max_traced_values.
    void extend(const diag::Diagnostics& delayed, const std::vector<diag::SourceDiagnostic>& warnings,
                const std::vector<TracedValue>& values);
    // The same, taking the other sink's contents over instead of copying them.
    void extend(Sink&& other);

    [[nodiscard]] const std::vector<diag::SourceDiagnostic>& warnings() const noexcept { return m_warnings; }
    [[nodiscard]] const diag::Diagnostics& delayed() const noexcept { return m_delayed; }
    [[nodiscard]] const std::vector<TracedValue>& values() const noexcept { return m_values; }

private:
    friend std::vector<diag::SourceDiagnostic> sink_into_warnings(Sink&& sink);

    std::vector<diag::SourceDiagnostic> m_warnings;  // in the order reported
    std::unordered_set<platform::memo::Hash128, platform::memo::Hash128Hasher> m_seen;  // span + message
    diag::Diagnostics m_delayed;                     // in the order delayed
    std::vector<TracedValue> m_values;               // at most max_traced_values
};

// The end of a compilation's sink: its warnings, deduplicated and in the order first
// reported, are handed over; the delayed errors, the seen set and the traced values go
// with the sink.
[[nodiscard]] std::vector<diag::SourceDiagnostic> sink_into_warnings(Sink&& sink);

// One recorded call on a sink, holding copies of its arguments.
struct SinkCall {
    enum class Kind : std::uint8_t { Delay, Warn, Value, Extend };

    Kind kind = Kind::Warn;
    diag::Diagnostics errors;                     // Delay, Extend
    std::vector<diag::SourceDiagnostic> warnings;  // Warn (exactly one), Extend
    std::vector<TracedValue> values;              // Value (exactly one), Extend
};

// The sink as a tracked mutable input of the memo caches.
struct SinkTracking {
    using Input = Sink;
    using Call = SinkCall;
    // Performs the recorded call again; the cache records it into an enclosing constraint.
    static void apply(Sink& sink, const SinkCall& call);
};

// What the engine context holds: the sink and, inside a memoised computation, the
// constraint that records each call. Deliberately implicit from a plain sink, which then
// records nothing.
class SinkHandle {
public:
    SinkHandle(Sink& sink) noexcept : m_tracked(sink) {}  // NOLINT(google-explicit-constructor)
    SinkHandle(platform::memo::Tracked<SinkTracking> tracked) noexcept : m_tracked(tracked) {}  // NOLINT

    void warn(diag::SourceDiagnostic warning) const;
    void delay(diag::Diagnostics errors) const;
    void value(Value value, std::optional<Styles> styles) const;
    void extend(const diag::Diagnostics& delayed, const std::vector<diag::SourceDiagnostic>& warnings,
                const std::vector<TracedValue>& values) const;
    // Takes over another sink's contents; a listening constraint records copies of them.
    void extend(Sink&& other) const;

    [[nodiscard]] Sink& sink() const noexcept { return m_tracked.input(); }
    // For handing the sink to a memoised computation.
    [[nodiscard]] platform::memo::Tracked<SinkTracking> tracked() const noexcept { return m_tracked; }

private:
    platform::memo::Tracked<SinkTracking> m_tracked;
};

// Reports the use of something deprecated; with a removal version, one hint says when
// it goes away.
void deprecation_warning(SinkHandle sink, syntax::Span span, std::string_view message,
                         std::optional<std::string_view> removal_version);

} // namespace tessary::foundations
