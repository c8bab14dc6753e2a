// tree_sink.hpp - TreeSink: a ValueSink that builds a tree of a writer's own nodes.
//
// The open arrays and maps wait on a stack; a finished node goes into the innermost one,
// under the key written before it when that is a map. The format's Ops say how a node is
// made and filled.
#pragma once

#include "tessary/loading/value_mapping.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tessary::loading {

template <typename Node, typename Ops>
class TreeSink : public ValueSink {
public:
    void begin_array(std::size_t) override { m_stack.push_back(Ops::make_list()); }
    void end_array() override { close(); }
    void begin_map(std::size_t) override { m_stack.push_back(Ops::make_map()); }
    void write_key(std::string_view key) override { m_keys.emplace_back(key); }
    void end_map() override { close(); }

    Node take() { return std::move(m_root); }

protected:
    void put(Node node)
    {
        if (m_stack.empty()) {
            m_root = std::move(node);
        } else if (Ops::is_list(m_stack.back())) {
            Ops::push(m_stack.back(), std::move(node));
        } else {
            Ops::set(m_stack.back(), std::move(m_keys.back()), std::move(node));
            m_keys.pop_back();
        }
    }

private:
    void close()
    {
        Node done = std::move(m_stack.back());
        m_stack.pop_back();
        put(std::move(done));
    }

    Node m_root{};
    std::vector<Node> m_stack;
    std::vector<std::string> m_keys;
};

} // namespace tessary::loading
