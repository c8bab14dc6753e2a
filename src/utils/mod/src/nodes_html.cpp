// nodes_html.cpp - a run of editor blocks appended as HTML, block by block.
#include "folvane/utils/nodes_html.hpp"

#include "folvane/utils/html/node_to_html.hpp"

namespace folvane::utils {

void append_nodes_html(std::span<const nlohmann::ordered_json> blocks, std::string& out)
{
    for (const auto& block : blocks)
        out += html::node_to_html(block);
}

} // namespace folvane::utils
