// yaml_reader.cpp - one YAML document into a value: the parser's events, our own builder.
//
// The builder limits nesting and charges every alias the size of the node it repeats,
// so a small document of nested aliases cannot expand without bound.
#include "tessary/loading/formats.hpp"
#include "tessary/loading/yaml_events.hpp"

#include "yaml_scalar.hpp"

#include <map>
#include <vector>

namespace tessary::loading {

namespace {

using YamlReaderFailure = YamlFailure;

// A plain scalar tagged as a string keeps its text.
constexpr std::string_view str_tag = "tag:yaml.org,2002:str";

// Builds one value from a YAML document's events, with a stack of frames for the open sequences
// and mappings. Opening pushes a frame; closing pops it and places the finished value in its
// parent, as scalars and aliases are placed directly. Anchored values are kept with their node
// counts, which is what an alias is charged for. A node placed while the stack is empty becomes
// the result.
struct Anchored {
    Value value;
    std::size_t nodes;
};

// A sequence fills `items` and a mapping `entries`. In a mapping, `key` is set while a key waits
// for its value. `nodes` starts at 1 for the container itself and grows with each node placed in
// it.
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
    std::expected<Value, YamlReaderFailure> run(Data data)
    {
        TESSARY_TRY(yaml_walk(data, *this));
        // A stream without a document places nothing and gives none.
        return m_result ? std::move(*m_result) : Value();
    }

    std::expected<void, YamlReaderFailure> open(const YamlEvent& event)
    {
        // Checked before the push, so the stack holds at most yaml_depth_limit frames.
        if (m_stack.size() >= yaml_depth_limit)
            return std::unexpected(YamlReaderFailure{"recursion limit exceeded", event.start});
        m_stack.push_back(Frame{event.kind == YamlEventKind::MappingStart, {}, {}, {}, std::string(event.anchor), 1});
        return {};
    }

    std::expected<void, YamlReaderFailure> close(const YamlEvent& event)
    {
        Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        Value value = frame.is_map ? value_visit_map(std::move(frame.entries)) : Value(std::move(frame.items));
        // The anchor becomes known when its node is complete, so "&a [*a]" fails with an unknown
        // anchor instead of forming a cycle. A reused anchor name replaces the earlier value for
        // the aliases that follow.
        if (!frame.anchor.empty())
            m_anchors.insert_or_assign(frame.anchor, Anchored{value, frame.nodes});
        return place(std::move(value), frame.nodes, event.start, false);
    }

    // Puts a finished node into its parent: an item, a map key or a map value.
    std::expected<void, YamlReaderFailure> place(Value value, std::size_t nodes, YamlMark mark, bool scalar_key_ok,
                                       std::string_view raw = {})
    {
        if (m_stack.empty()) {
            m_result = std::move(value);
            return {};
        }
        Frame& parent = m_stack.back();
        // Counts add up from the inside: in [1, [2, 3]] the inner sequence counts 3 and the outer
        // 1 + 1 + 3 = 5.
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
                return std::unexpected(YamlReaderFailure{std::string("invalid type: ") +
                                                   (value.is(foundations::ValueKind::Array) ? "sequence" : "map") +
                                                   ", expected a string",
                                               mark});
            return {};
        }
        parent.entries.insert(std::move(*parent.key), std::move(value));
        // Moving from the key leaves the optional set; without the reset the next key would be
        // taken for a value.
        parent.key.reset();
        return {};
    }

    std::expected<void, YamlReaderFailure> scalar(const YamlEvent& event)
    {
        // For plain scalars, tags other than str_tag have no effect on the result. Quoted and
        // block scalars stay strings.
        Value value = event.plain && event.tag != str_tag ? yaml_resolve_plain(event.text) : Value(Str(event.text));
        if (!event.anchor.empty())
            m_anchors.insert_or_assign(std::string(event.anchor), Anchored{value, 1});
        return place(std::move(value), 1, event.start, true, event.text);
    }

    std::expected<void, YamlReaderFailure> alias(const YamlEvent& event)
    {
        auto it = m_anchors.find(event.anchor);
        if (it == m_anchors.end())
            return std::unexpected(YamlReaderFailure{"unknown anchor", event.start});
        // Charged before the value is placed. If a counts 3 nodes, b: [*a, *a] counts 7, so each
        // later *b adds 7 to the total.
        m_expanded += it->second.nodes;
        if (m_expanded > yaml_alias_budget)
            return std::unexpected(YamlReaderFailure{"alias expansion budget exceeded", event.start});
        // An anchor keeps the resolved value and not the source text, so an alias can be a key
        // just when that value is a string.
        bool is_str = it->second.value.is(foundations::ValueKind::Str);
        std::string raw = is_str ? it->second.value.as_str().str() : std::string();
        return place(it->second.value, it->second.nodes, event.start, is_str, raw);
    }

private:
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
    return std::unexpected(yaml_failure_error(data, value.error()));
}

} // namespace tessary::loading
