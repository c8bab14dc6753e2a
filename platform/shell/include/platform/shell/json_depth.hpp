// json_depth.hpp - how deep a command's arguments may nest.
//
// A document, a preview or an event nests a few dozen levels at most; a value far deeper
// is refused whole before any command sees it, so no copy, comparison or walk of it can
// run out of stack. Text from outside (the page's messages) is bounded while it is read:
// building a deep tree is itself such a copy, since an object's member added after a
// deep one copies it when the object's storage grows.
#pragma once

#include "platform/shell/json.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::shell {

// Levels of objects and arrays, the outermost one counted: {"a":[1]} nests 2 deep.
inline constexpr std::size_t max_json_depth = 512;

// Whether `value` nests more than `limit` levels deep; walks without recursion and stops
// as soon as it knows.
[[nodiscard]] bool nests_deeper_than(const Json& value, std::size_t limit = max_json_depth);

// "invalid args for command `<command>`: nested more than 512 levels deep" when the
// arguments nest too deep; nothing otherwise.
[[nodiscard]] std::optional<std::string> depth_refusal(std::string_view command, const Json& args);

// That text, for arguments found too deep while they were read.
[[nodiscard]] std::string depth_refusal_text(std::string_view command);

// A JSON text read into `into` with its nesting bounded as it is read: a container
// deeper than `limit` is skipped, never built (a tree that deep cannot be copied or
// walked safely), and the rest is read as usual. `into` is discarded when the text is
// not JSON.
enum class DepthRead {
    Read,
    NotJson,
    TooDeep, // read, less what lies deeper than the bound
};
[[nodiscard]] DepthRead parse_within_depth(std::string_view text, Json& into, std::size_t limit = max_json_depth);

} // namespace platform::shell
