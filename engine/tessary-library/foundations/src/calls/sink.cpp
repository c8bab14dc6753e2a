// sink.cpp - deduplicated warnings, delayed errors, traced values, and their records.
#include "tessary/foundations/calls/sink.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <string>
#include <utility>

namespace tessary::foundations {

// --- the sink ---

void Sink::warn(diag::SourceDiagnostic warning)
{
    // The key covers span and message but not hints: a second warning at the same place with the
    // same text is dropped even if its hints differ, and the first one stays.
    platform::memo::SipHasher hasher;
    hasher.write_u64(warning.span.raw());
    hasher.write_str(warning.message.view());
    if (!m_seen.insert(hasher.finish128()).second)
        return;
    m_warnings.push_back(std::move(warning));
}

void Sink::delay(diag::Diagnostics errors)
{
    m_delayed.append(std::move(errors));
}

void Sink::value(Value value, std::optional<Styles> styles)
{
    // Once the cap is reached further values are dropped silently; the earliest ones are kept.
    if (m_values.size() >= max_traced_values)
        return;
    m_values.push_back({std::move(value), std::move(styles)});
}

void Sink::extend(const diag::Diagnostics& delayed, const std::vector<diag::SourceDiagnostic>& warnings,
                  const std::vector<TracedValue>& values)
{
    // Goes through the sink's own methods, so merged warnings are deduplicated against those
    // already here and merged values respect the cap.
    delay(delayed);
    for (const auto& warning : warnings)
        warn(warning);
    for (const auto& traced : values)
        value(traced.value, traced.styles);
}

void Sink::extend(Sink&& other)
{
    delay(std::move(other.m_delayed));
    for (auto& warning : other.m_warnings)
        warn(std::move(warning));
    for (auto& traced : other.m_values) {
        // The cap counts what this sink already holds, so with room for two more values only the
        // first two of the other sink move over.
        if (m_values.size() >= max_traced_values)
            break;
        m_values.push_back(std::move(traced));
    }
    // Resets the whole sink, including its set of seen warnings. Otherwise a reused sink would
    // reject warnings that it no longer holds.
    other = Sink();
}

std::vector<diag::SourceDiagnostic> sink_into_warnings(Sink&& sink)
{
    // Only the warnings survive; delayed errors and traced values are discarded with the reset
    // below.
    std::vector<diag::SourceDiagnostic> warnings = std::move(sink.m_warnings);
    sink = Sink();
    return warnings;
}

// --- records ---

void SinkTracking::apply(Sink& sink, const SinkCall& call)
{
    // Replays a recorded call on another sink. The record is const and its contents are copied, so
    // it can be applied again, and deduplication and the value cap are decided anew by the
    // receiving sink.
    switch (call.kind) {
    case SinkCall::Kind::Delay:
        sink.delay(call.errors);
        return;
    case SinkCall::Kind::Warn:
        for (const auto& warning : call.warnings)
            sink.warn(warning);
        return;
    case SinkCall::Kind::Value:
        for (const auto& traced : call.values)
            sink.value(traced.value, traced.styles);
        return;
    case SinkCall::Kind::Extend:
        sink.extend(call.errors, call.warnings, call.values);
        return;
    }
}

// --- tracked forms: perform, then record a copy when a constraint listens ---
// Every operation answers nothing, so every record carries the hash of the empty input.

void SinkHandle::warn(diag::SourceDiagnostic warning) const
{
    // Without a listener the warning is moved straight through, which spares the copy needed for a
    // record.
    if (!m_tracked.recording()) {
        sink().warn(std::move(warning));
        return;
    }
    // The copy has to be taken before the next line moves the warning away.
    SinkCall call{SinkCall::Kind::Warn, {}, {warning}, {}};
    sink().warn(std::move(warning));
    m_tracked.record(std::move(call), platform::memo::empty_hash());
}

void SinkHandle::delay(diag::Diagnostics errors) const
{
    // Recorded first because the errors are moved into the sink afterwards; the record holds its
    // own copy.
    if (m_tracked.recording())
        m_tracked.record(SinkCall{SinkCall::Kind::Delay, errors, {}, {}}, platform::memo::empty_hash());
    sink().delay(std::move(errors));
}

void SinkHandle::value(Value value, std::optional<Styles> styles) const
{
    if (m_tracked.recording())
        m_tracked.record(SinkCall{SinkCall::Kind::Value, {}, {}, {TracedValue{value, styles}}},
                         platform::memo::empty_hash());
    sink().value(std::move(value), std::move(styles));
}

void SinkHandle::extend(const diag::Diagnostics& delayed, const std::vector<diag::SourceDiagnostic>& warnings,
                        const std::vector<TracedValue>& values) const
{
    sink().extend(delayed, warnings, values);
    if (m_tracked.recording())
        m_tracked.record(SinkCall{SinkCall::Kind::Extend, delayed, warnings, values}, platform::memo::empty_hash());
}

void SinkHandle::extend(Sink&& other) const
{
    // Must come before the merge, which empties the other sink. The record keeps everything it
    // held, including values that this sink may drop at its cap, since a sink replayed into later
    // may have room for them.
    if (m_tracked.recording())
        m_tracked.record(SinkCall{SinkCall::Kind::Extend, other.delayed(), other.warnings(), other.values()},
                         platform::memo::empty_hash());
    sink().extend(std::move(other));
}

void deprecation_warning(SinkHandle sink, syntax::Span span, std::string_view message,
                         std::optional<std::string_view> removal_version)
{
    diag::SourceDiagnostic warning = diag::diagnostic_warning(span, utils::SharedText(message));
    if (removal_version) {
        std::string hint = "it will be removed in Tessary ";
        hint += *removal_version;
        diag::diagnostic_hint(warning, utils::SharedText(hint));
    }
    // Sent through the handle and not directly to a sink, so the warning is recorded for replay
    // and repeated uses at one span collapse into one.
    sink.warn(std::move(warning));
}

} // namespace tessary::foundations
