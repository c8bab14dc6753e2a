// yaml_events.hpp - YamlEventReader: the events of one YAML document, one at a time.
//
// The reader wraps the YAML parser so that readers building their own structures (the
// `yaml` function's values, bibliographies) share one parsing loop, one text for each
// failure and one rule for placing a failure in the data. A stream may hold at most one
// document: a second one is a failure, as every reader of this library wants.
#pragma once

#include "tessary/loading/data_error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tessary::loading {

// Where an event starts: zero-based line and column, the column counted in characters.
struct YamlMark {
    std::size_t line = 0;
    std::size_t column = 0;
};

struct YamlFailure {
    std::string cause;  // "did not find expected key while parsing a block mapping"
    YamlMark mark;
};

enum class YamlEventKind : std::uint8_t {
    StreamStart,
    StreamEnd,
    DocumentStart,
    DocumentEnd,
    Alias,
    Scalar,
    SequenceStart,
    SequenceEnd,
    MappingStart,
    MappingEnd,
};

// One event. Its views point into the reader and stay valid until the next call of next().
struct YamlEvent {
    YamlEventKind kind = YamlEventKind::StreamEnd;
    YamlMark start;
    std::string_view anchor;  // the anchor a node defines, or the one an alias repeats
    std::string_view tag;     // empty when untagged
    std::string_view text;    // a scalar's value
    bool plain = false;       // a scalar written without quotes or block indicators
};

class YamlEventReader {
public:
    // The data must outlive the reader.
    explicit YamlEventReader(std::span<const std::uint8_t> data);
    ~YamlEventReader();
    YamlEventReader(const YamlEventReader&) = delete;
    YamlEventReader& operator=(const YamlEventReader&) = delete;

    // The next event; after the stream's end it keeps giving StreamEnd.
    [[nodiscard]] std::expected<YamlEvent, YamlFailure> next();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Feeds the node events of the data to a builder until the stream ends: `scalar` and
// `alias` for the leaves, `open` when a sequence or mapping starts (MappingStart or
// SequenceStart in the event's kind) and `close` when the innermost one ends. Each returns
// std::expected<void, YamlFailure>; the first failure ends the walk.
template <typename Builder>
[[nodiscard]] std::expected<void, YamlFailure> yaml_walk(std::span<const std::uint8_t> data, Builder& builder)
{
    YamlEventReader reader(data);
    while (true) {
        auto event = reader.next();
        if (!event)
            return std::unexpected(std::move(event.error()));
        std::expected<void, YamlFailure> step;
        switch (event->kind) {
        case YamlEventKind::StreamEnd:
            return {};
        case YamlEventKind::Scalar:
            step = builder.scalar(*event);
            break;
        case YamlEventKind::Alias:
            step = builder.alias(*event);
            break;
        case YamlEventKind::SequenceStart:
        case YamlEventKind::MappingStart:
            step = builder.open(*event);
            break;
        case YamlEventKind::SequenceEnd:
        case YamlEventKind::MappingEnd:
            step = builder.close(*event);
            break;
        default:
            break;
        }
        if (!step)
            return step;
    }
}

// "failed to parse YAML (cause)" placed at the failure's mark, as an empty range at the
// byte it names together with its line and column.
[[nodiscard]] DataError yaml_failure_error(std::span<const std::uint8_t> data, const YamlFailure& failure);

} // namespace tessary::loading
