// bench_text.hpp - text helpers the benchmark programs share.
#pragma once

#include <string>
#include <string_view>

namespace bench {

// `text` as a JSON string (quotes and backslashes escaped; the editor's texts hold no
// control characters).
inline std::string json_text(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace bench
