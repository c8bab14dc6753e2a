// yaml_events.cpp - the YAML parser's events behind an owning reader.
#include "tessary/loading/yaml_events.hpp"

#include <yaml.h>

#include <new>

namespace tessary::loading {

// Hands out libyaml's events one at a time in the library's own types. Each call to next() deletes
// the previous event before parsing another, so text that points into an event has to be copied
// before the next call. The state counts documents to refuse a second one, and remembers the
// stream's end so that the parser is not run past it. Failures carry a line and column, which
// yaml_failure_error turns into a position in the data.
struct YamlEventReader::State {
    // With string input libyaml keeps a pointer to the parser inside the parser itself, so this
    // object must stay at one address; the heap-allocated State ensures that.
    yaml_parser_t parser;
    yaml_event_t event;
    // True while `event` holds memory to be deleted; before the first successful parse its
    // contents are indeterminate.
    bool has_event = false;
    bool ended = false;
    int documents = 0;

    void release_event()
    {
        if (has_event)
            yaml_event_delete(&event);
        has_event = false;
    }
};

namespace {

YamlMark mark_of(const yaml_mark_t& mark) { return {mark.line, mark.column}; }

// An absent anchor or tag is a null pointer and gives an empty view. The length comes from the
// terminating null, so scalar text, which may contain nulls, is not read this way.
std::string_view view_of(const yaml_char_t* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

} // namespace

YamlEventReader::YamlEventReader(std::span<const std::uint8_t> data) : m_state(std::make_unique<State>())
{
    if (!yaml_parser_initialize(&m_state->parser))
        throw std::bad_alloc();
    // The parser refuses a null input even when it is empty, as empty bytes may be.
    static const unsigned char nothing = 0;
    // The parser reads from the caller's bytes without copying them, so they must outlive the
    // reader.
    yaml_parser_set_input_string(&m_state->parser, data.empty() ? &nothing : data.data(), data.size());
}

YamlEventReader::~YamlEventReader()
{
    m_state->release_event();
    yaml_parser_delete(&m_state->parser);
}

std::expected<YamlEvent, YamlFailure> YamlEventReader::next()
{
    State& s = *m_state;
    s.release_event();
    // The parser must not be asked again once it has given the stream's end.
    if (s.ended)
        return YamlEvent{};
    // On failure no event is produced, and has_event stays false so that nothing is deleted for
    // it.
    if (!yaml_parser_parse(&s.parser, &s.event)) {
        std::string cause = s.parser.problem ? s.parser.problem : "unknown error";
        // Gives messages such as "did not find expected key while parsing a block mapping".
        if (s.parser.context)
            cause += std::string(" ") + s.parser.context;
        return std::unexpected(YamlFailure{std::move(cause), mark_of(s.parser.problem_mark)});
    }
    // Set before any return below, so that the event is freed even when a second document is
    // refused.
    s.has_event = true;
    const yaml_event_t& e = s.event;
    YamlEvent out;
    out.start = mark_of(e.start_mark);
    switch (e.type) {
    case YAML_STREAM_START_EVENT:
        out.kind = YamlEventKind::StreamStart;
        break;
    case YAML_STREAM_END_EVENT:
        s.ended = true;
        out.kind = YamlEventKind::StreamEnd;
        break;
    case YAML_DOCUMENT_START_EVENT:
        // The second document fails at its start, before any of its content is handed out.
        if (++s.documents > 1)
            return std::unexpected(YamlFailure{
                "deserializing from YAML containing more than one document is not supported", out.start});
        out.kind = YamlEventKind::DocumentStart;
        break;
    case YAML_DOCUMENT_END_EVENT:
        out.kind = YamlEventKind::DocumentEnd;
        break;
    case YAML_ALIAS_EVENT:
        out.kind = YamlEventKind::Alias;
        out.anchor = view_of(e.data.alias.anchor);
        break;
    case YAML_SCALAR_EVENT:
        out.kind = YamlEventKind::Scalar;
        out.anchor = view_of(e.data.scalar.anchor);
        out.tag = view_of(e.data.scalar.tag);
        out.text = std::string_view(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
        // Tells 12 from "12": yaml_reader resolves plain scalars to other types and keeps the rest
        // as strings.
        out.plain = e.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        break;
    case YAML_SEQUENCE_START_EVENT:
        out.kind = YamlEventKind::SequenceStart;
        out.anchor = view_of(e.data.sequence_start.anchor);
        out.tag = view_of(e.data.sequence_start.tag);
        break;
    case YAML_SEQUENCE_END_EVENT:
        out.kind = YamlEventKind::SequenceEnd;
        break;
    case YAML_MAPPING_START_EVENT:
        out.kind = YamlEventKind::MappingStart;
        out.anchor = view_of(e.data.mapping_start.anchor);
        out.tag = view_of(e.data.mapping_start.tag);
        break;
    case YAML_MAPPING_END_EVENT:
        out.kind = YamlEventKind::MappingEnd;
        break;
    case YAML_NO_EVENT:
        // The parser gives no such event after a success; reading on is harmless.
        out.kind = YamlEventKind::StreamStart;
        break;
    }
    return out;
}

// Serves the parser's failures and the builder's alike, since both carry a mark.
DataError yaml_failure_error(std::span<const std::uint8_t> data, const YamlFailure& failure)
{
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    // The parser counts its index in characters, so the byte is found from line and column.
    std::size_t offset = offset_of_line_col(text, failure.mark.line, failure.mark.column);
    return DataError::make(DataErrorPos::at_both(offset, offset, failure.mark.line, failure.mark.column),
                           "failed to parse YAML", failure.cause);
}

} // namespace tessary::loading
