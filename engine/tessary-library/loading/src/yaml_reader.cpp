// yaml_reader.cpp - one YAML document into a value: libyaml's events, our own builder.
//
// The builder limits nesting and charges every alias the size of the node it repeats,
// so a small document of nested aliases cannot expand without bound.
#include "tessary/loading/formats.hpp"

#include "yaml_scalar.hpp"

#include <yaml.h>

#include <map>
#include <memory>
#include <vector>

namespace tessary::loading {

namespace {

struct Failure {
    std::string cause;
    yaml_mark_t mark;
};

struct Anchored {
    Value value;
    std::size_t nodes;
};

struct Frame {
    bool is_map;
    Array items;
    Dictionary entries;
    std::optional<Str> key;
    std::string anchor;
    std::size_t nodes = 1;
};

class YamlBuilder {
public:
    std::expected<Value, Failure> run(Data data)
    {
        yaml_parser_t parser;
        if (!yaml_parser_initialize(&parser))
            throw std::bad_alloc();
        std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> guard(&parser, &yaml_parser_delete);
        yaml_parser_set_input_string(&parser, data.data(), data.size());
        int documents = 0;
        while (true) {
            yaml_event_t event;
            if (!yaml_parser_parse(&parser, &event)) {
                std::string cause = parser.problem ? parser.problem : "unknown error";
                if (parser.context)
                    cause += std::string(" ") + parser.context;
                return std::unexpected(Failure{cause, parser.problem_mark});
            }
            std::unique_ptr<yaml_event_t, void (*)(yaml_event_t*)> event_guard(&event, &yaml_event_delete);
            switch (event.type) {
            case YAML_STREAM_END_EVENT:
                return m_result ? std::move(*m_result) : Value();
            case YAML_DOCUMENT_START_EVENT:
                if (++documents > 1)
                    return std::unexpected(Failure{
                        "deserializing from YAML containing more than one document is not supported",
                        event.start_mark});
                break;
            case YAML_SCALAR_EVENT:
                TESSARY_TRY(scalar(event));
                break;
            case YAML_ALIAS_EVENT:
                TESSARY_TRY(alias(event));
                break;
            case YAML_SEQUENCE_START_EVENT:
            case YAML_MAPPING_START_EVENT: {
                if (m_stack.size() >= yaml_depth_limit)
                    return std::unexpected(Failure{"recursion limit exceeded", event.start_mark});
                const yaml_char_t* anchor = event.type == YAML_SEQUENCE_START_EVENT ? event.data.sequence_start.anchor
                                                                                    : event.data.mapping_start.anchor;
                Frame frame{event.type == YAML_MAPPING_START_EVENT, {}, {}, {}, {}, 1};
                if (anchor)
                    frame.anchor = reinterpret_cast<const char*>(anchor);
                m_stack.push_back(std::move(frame));
                break;
            }
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT: {
                Frame frame = std::move(m_stack.back());
                m_stack.pop_back();
                Value value = frame.is_map ? value_visit_map(std::move(frame.entries)) : Value(std::move(frame.items));
                if (!frame.anchor.empty())
                    m_anchors.insert_or_assign(frame.anchor, Anchored{value, frame.nodes});
                TESSARY_TRY(place(std::move(value), frame.nodes, event.start_mark, false));
                break;
            }
            default:
                break;
            }
        }
    }

private:
    // Puts a finished node into its parent: an item, a map key or a map value.
    std::expected<void, Failure> place(Value value, std::size_t nodes, yaml_mark_t mark, bool scalar_key_ok,
                                       std::string_view raw = {})
    {
        if (m_stack.empty()) {
            m_result = std::move(value);
            return {};
        }
        Frame& parent = m_stack.back();
        parent.nodes += nodes;
        if (!parent.is_map) {
            parent.items.push(std::move(value));
            return {};
        }
        if (!parent.key) {
            // Keys are strings: a scalar key keeps its text, whatever it would resolve to.
            if (scalar_key_ok)
                parent.key = Str(raw);
            else if (value.is(foundations::ValueKind::Str))
                parent.key = value.as_str();
            else
                return std::unexpected(Failure{std::string("invalid type: ") +
                                                   (value.is(foundations::ValueKind::Array) ? "sequence" : "map") +
                                                   ", expected a string",
                                               mark});
            return {};
        }
        parent.entries.insert(std::move(*parent.key), std::move(value));
        parent.key.reset();
        return {};
    }

    std::expected<void, Failure> scalar(const yaml_event_t& event)
    {
        const auto& s = event.data.scalar;
        std::string_view text(reinterpret_cast<const char*>(s.value), s.length);
        std::string_view tag = s.tag ? reinterpret_cast<const char*>(s.tag) : "";
        Value value = s.style == YAML_PLAIN_SCALAR_STYLE && tag != YAML_STR_TAG ? yaml_resolve_plain(text)
                                                                                : Value(Str(text));
        if (s.anchor)
            m_anchors.insert_or_assign(reinterpret_cast<const char*>(s.anchor), Anchored{value, 1});
        return place(std::move(value), 1, event.start_mark, true, text);
    }

    std::expected<void, Failure> alias(const yaml_event_t& event)
    {
        auto it = m_anchors.find(reinterpret_cast<const char*>(event.data.alias.anchor));
        if (it == m_anchors.end())
            return std::unexpected(Failure{"unknown anchor", event.start_mark});
        m_expanded += it->second.nodes;
        if (m_expanded > yaml_alias_budget)
            return std::unexpected(Failure{"alias expansion budget exceeded", event.start_mark});
        bool is_str = it->second.value.is(foundations::ValueKind::Str);
        std::string raw = is_str ? it->second.value.as_str().str() : std::string();
        return place(it->second.value, it->second.nodes, event.start_mark, is_str, raw);
    }

    std::vector<Frame> m_stack;
    std::map<std::string, Anchored, std::less<>> m_anchors;
    std::optional<Value> m_result;
    std::size_t m_expanded = 0;
};

} // namespace

std::expected<Value, DataError> yaml_decode(Data data)
{
    auto value = YamlBuilder().run(data);
    if (value)
        return std::move(*value);
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const yaml_mark_t& mark = value.error().mark;
    std::size_t offset = offset_of_line_col(text, mark.line, mark.column);
    return std::unexpected(DataError::make(DataErrorPos::at_both(offset, offset, mark.line, mark.column),
                                           "failed to parse YAML", value.error().cause));
}

} // namespace tessary::loading
