// json.hpp - the JSON type that crosses the command channel.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace platform::shell {
using Json = nlohmann::ordered_json;

// One JSON value written as text in pieces, whose concatenation is the text. Each piece
// ends between two characters, never inside one, so the pieces can be written out or
// escaped one at a time: a long answer need not be copied into one buffer first.
using JsonTextPieces = std::vector<std::string>;

// The pieces as one text.
[[nodiscard]] std::string joined_text(const JsonTextPieces& pieces);
}
