// bib_yaml_reader.cpp - a builder over the YAML events that makes a BibLibrary.
//
// Notes:
// - Open collections wait on a stack of frames; a finished node goes into the innermost
//   one. The outermost mapping is the library itself: each of its values becomes an
//   entry as soon as it is finished, so entries need no second pass.
// - Every frame counts what it cost, so that an alias can be charged the whole subtree it
//   repeats.
// - The stack is bounded by the depth limit, and so is the depth of the values built,
//   which keeps their destruction and comparison off a deep recursion.
#include "tessary/model/bib_yaml_reader.hpp"

#include "tessary/diag/source_result.hpp"

#include "bib_budget.hpp"
#include "bib_text.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessary::model {

namespace {

using loading::YamlEvent;
using loading::YamlEventKind;
using loading::YamlFailure;
using loading::YamlMark;

bool is_null_scalar(const YamlEvent& event)
{
    return event.plain && (event.text.empty() || event.text == "~" || event.text == "null" ||
                           event.text == "Null" || event.text == "NULL");
}

struct Frame {
    bool is_map = false;
    std::string anchor;
    std::vector<BibValue> items;
    std::vector<BibField> fields;
    std::unordered_set<std::string> names;  // of the fields, found without a scan
    std::optional<std::string> key;
    YamlMark start;
    std::size_t cost = bib_node_cost;
};

struct Anchored {
    BibValue value;
    std::size_t cost;
};

class Builder {
public:
    using Step = std::expected<void, YamlFailure>;

    explicit Builder(const BibLimits& limits) : m_budget(limits.budget), m_depth_limit(limits.depth) {}

    std::expected<BibLibrary, YamlFailure> run(std::string_view text)
    {
        TESSARY_TRY(loading::yaml_walk({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, *this));
        m_library.format = BibFormat::Yaml;
        return std::move(m_library);
    }

    // The events of the walk.
    Step open(const YamlEvent& event)
    {
        bool is_map = event.kind == YamlEventKind::MappingStart;
        if (m_stack.empty())
            TESSARY_TRY(check_root(is_map, event.start));
        if (m_stack.size() >= m_depth_limit)
            return fail("recursion limit exceeded", event.start);
        TESSARY_TRY(charge(bib_node_cost, event.start));
        Frame frame;
        frame.is_map = is_map;
        frame.anchor = std::string(event.anchor);
        frame.start = event.start;
        m_stack.push_back(std::move(frame));
        return {};
    }

    Step close(const YamlEvent&)
    {
        Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        // The library's own mapping has given all its entries already.
        if (m_stack.empty())
            return {};
        BibValue value =
            frame.is_map ? BibValue::fields(std::move(frame.fields)) : BibValue::list(std::move(frame.items));
        if (!frame.anchor.empty())
            m_anchors.insert_or_assign(std::move(frame.anchor), Anchored{value, frame.cost});
        return place(std::move(value), frame.cost, frame.start);
    }

    Step scalar(const YamlEvent& event)
    {
        if (m_stack.empty()) {
            if (is_null_scalar(event))
                return {};
            return check_root(false, event.start);
        }
        std::size_t cost = bib_node_cost + event.text.size();
        TESSARY_TRY(charge(cost, event.start));
        BibValue value = BibValue::text(std::string(event.text));
        if (!event.anchor.empty())
            m_anchors.insert_or_assign(std::string(event.anchor), Anchored{value, cost});
        return place(std::move(value), cost, event.start);
    }

    Step alias(const YamlEvent& event)
    {
        auto it = m_anchors.find(event.anchor);
        if (it == m_anchors.end())
            return fail("unknown anchor", event.start);
        if (m_stack.empty())
            return check_root(false, event.start);
        TESSARY_TRY(charge(it->second.cost, event.start));
        return place(it->second.value, it->second.cost, event.start);
    }

private:
    static std::unexpected<YamlFailure> fail(std::string cause, YamlMark mark)
    {
        return std::unexpected(YamlFailure{std::move(cause), mark});
    }

    Step charge(std::size_t amount, YamlMark mark)
    {
        if (!m_budget.charge(amount))
            return fail(bib_budget_message, mark);
        return {};
    }

    // The document's own node must be the mapping of entries.
    static Step check_root(bool is_mapping, YamlMark mark)
    {
        if (is_mapping)
            return {};
        return fail("bibliography must be a mapping from entry keys to entries", mark);
    }

    // Puts a finished node into the innermost open collection: an item, a key or a value.
    Step place(BibValue value, std::size_t cost, YamlMark mark)
    {
        Frame& parent = m_stack.back();
        parent.cost += cost;
        if (!parent.is_map) {
            parent.items.push_back(std::move(value));
            return {};
        }
        if (!parent.key) {
            if (!value.is_text())
                return fail(m_stack.size() == 1 ? "entry keys must be strings" : "field names must be strings", mark);
            if (m_stack.size() > 1 && !parent.names.insert(std::string(value.as_text())).second)
                return fail("duplicate field: " + std::string(value.as_text()), mark);
            parent.key = std::string(value.as_text());
            return {};
        }
        std::string key = std::move(*parent.key);
        parent.key.reset();
        if (m_stack.size() == 1)
            return add_entry(std::move(key), std::move(value), mark);
        parent.fields.push_back({std::move(key), std::move(value)});
        return {};
    }

    Step add_entry(std::string key, BibValue value, YamlMark mark)
    {
        if (value.kind() != BibValue::Kind::Fields)
            return fail("entry " + key + " is not a mapping of fields", mark);
        BibEntry entry{std::move(key), "misc", std::move(value).field_list()};
        auto type = std::find_if(entry.fields.begin(), entry.fields.end(),
                                 [](const BibField& f) { return f.name == "type"; });
        if (type != entry.fields.end()) {
            if (!type->value.is_text())
                return fail("the type of entry " + entry.key + " must be a string", mark);
            entry.entry_type = bib_ascii_lower(type->value.as_text());
            entry.fields.erase(type);
        }
        m_library.entries.push_back(std::move(entry));
        return {};
    }

    BibBudget m_budget;
    std::size_t m_depth_limit;
    std::vector<Frame> m_stack;
    std::map<std::string, Anchored, std::less<>> m_anchors;
    BibLibrary m_library;
};

} // namespace

std::expected<BibLibrary, YamlFailure> yaml_bibliography_read(std::string_view text, const BibLimits& limits)
{
    return Builder(limits).run(text);
}

std::expected<BibLibrary, YamlFailure> yaml_bibliography_read(std::string_view text)
{
    return yaml_bibliography_read(text, BibLimits::for_input(text.size()));
}

} // namespace tessary::model
