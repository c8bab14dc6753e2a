// nodes_html.hpp - the HTML of a run of editor blocks, for the HTML export writer.
#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>

namespace folvane::utils {

// Appends the HTML of each block in order, with nothing between two blocks; texts are
// escaped. An empty run appends nothing.
void append_nodes_html(std::span<const nlohmann::ordered_json> blocks, std::string& out);

} // namespace folvane::utils
