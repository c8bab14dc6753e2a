// yaml_tree.cpp - libyaml's events gathered into a tree.
#include "yaml_tree.hpp"

#include <yaml.h>

namespace platform::syntax::detail {

// Of duplicate keys the first wins, and keys that are not scalars are passed over. The pointer
// leads into `entries` and holds only while they are unchanged.
const YamlNode* YamlNode::get(std::string_view key) const noexcept
{
    for (const auto& [k, v] : entries)
        if (k.is_scalar() && k.text == key)
            return &v;
    return nullptr;
}

namespace {

ErrorLocation location_of(const yaml_mark_t& mark)
{
    return ErrorLocation{mark.index, mark.line + 1, mark.column};
}

class Reader {
public:
    explicit Reader(std::string_view text)
    {
        yaml_parser_initialize(&m_parser);
        // libyaml keeps a pointer to the text instead of copying it, so the text must outlive the
        // Reader.
        yaml_parser_set_input_string(&m_parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        yaml_parser_set_encoding(&m_parser, YAML_UTF8_ENCODING);
    }
    ~Reader() { yaml_parser_delete(&m_parser); }
    // The parser owns buffers through raw pointers; a copy would free them twice.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    [[nodiscard]] std::expected<YamlNode, ParseError> document()
    {
        // Passes over the event that opens the stream, up to the start of the first document.
        // Reading ends with that document's root node, so anything after it is not parsed.
        for (;;) {
            auto event = next();
            if (!event)
                return std::unexpected(std::move(event.error()));
            // Type and place are taken out first, since deleting the event wipes it.
            const yaml_event_type_t type = event->type;
            const ErrorLocation where = location_of(event->start_mark);
            yaml_event_delete(&*event);
            if (type == YAML_STREAM_END_EVENT)
                return std::unexpected(ParseError{"the text holds no document", where});
            if (type == YAML_DOCUMENT_START_EVENT)
                break;
        }
        auto first = next();
        if (!first)
            return std::unexpected(std::move(first.error()));
        if (first->type == YAML_DOCUMENT_END_EVENT) {
            const ErrorLocation where = location_of(first->start_mark);
            yaml_event_delete(&*first);
            return std::unexpected(ParseError{"the document is empty", where});
        }
        return node(*first, 0);
    }

private:
    // A returned event owns memory, and whoever receives it must delete it exactly once, directly
    // or by passing it to node(). After an error there is no event to delete.
    [[nodiscard]] std::expected<yaml_event_t, ParseError> next()
    {
        yaml_event_t event;
        if (!yaml_parser_parse(&m_parser, &event)) {
            std::string problem = m_parser.problem ? m_parser.problem : "invalid YAML";
            if (m_parser.context)
                problem = std::string(m_parser.context) + ": " + problem;
            return std::unexpected(ParseError{std::move(problem), location_of(m_parser.problem_mark)});
        }
        return event;
    }

    // The node that `event` starts; takes the event over.
    [[nodiscard]] std::expected<YamlNode, ParseError> node(yaml_event_t& event, std::size_t depth)
    {
        YamlNode out;
        out.where = location_of(event.start_mark);
        const yaml_event_type_t type = event.type;
        // Copied with its length, as a scalar may contain zero bytes, and before the event that
        // owns the bytes is deleted.
        if (type == YAML_SCALAR_EVENT)
            out.text.assign(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
        yaml_event_delete(&event);
        if (type == YAML_SCALAR_EVENT)
            return out;
        if (type == YAML_ALIAS_EVENT)
            return std::unexpected(ParseError{"aliases are not supported", out.where});
        if (type != YAML_SEQUENCE_START_EVENT && type != YAML_MAPPING_START_EVENT)
            return std::unexpected(ParseError{"unexpected YAML event", out.where});
        // Bounds the recursion, and with it the call stack. Only collections count: with a limit
        // of 1, [a] is read, while [[a]] fails at the inner sequence, where depth is 1 and 1 + 1
        // exceeds the limit.
        if (depth + 1 > max_yaml_depth)
            return std::unexpected(ParseError{"the document nests too deeply", out.where});
        out.kind = type == YAML_SEQUENCE_START_EVENT ? YamlNode::Kind::Sequence : YamlNode::Kind::Mapping;
        const yaml_event_type_t end = type == YAML_SEQUENCE_START_EVENT ? YAML_SEQUENCE_END_EVENT
                                                                        : YAML_MAPPING_END_EVENT;
        for (;;) {
            auto child = next();
            if (!child)
                return std::unexpected(std::move(child.error()));
            // Nested collections consume their own end events in the recursive call, so an end
            // seen here belongs to this node.
            if (child->type == end) {
                yaml_event_delete(&*child);
                return out;
            }
            auto item = node(*child, depth + 1);
            if (!item)
                return std::unexpected(std::move(item.error()));
            if (out.is_sequence()) {
                out.items.push_back(std::move(*item));
                continue;
            }
            // In a mapping the events alternate between key and value. libyaml supplies an empty
            // scalar where a value is left out, so a key is always followed by a node.
            auto value_event = next();
            if (!value_event)
                return std::unexpected(std::move(value_event.error()));
            auto value = node(*value_event, depth + 1);
            if (!value)
                return std::unexpected(std::move(value.error()));
            // Entries keep the order of the text, duplicates included; get() decides between them.
            out.entries.emplace_back(std::move(*item), std::move(*value));
        }
    }

    yaml_parser_t m_parser;
};

} // namespace

// The nodes hold copies of their text, so the tree may outlive `text` and the reader.
std::expected<YamlNode, ParseError> read_yaml(std::string_view text)
{
    Reader reader(text);
    return reader.document();
}

} // namespace platform::syntax::detail
