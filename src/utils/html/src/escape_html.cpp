// escape_html.cpp - "&", "<" and ">" escaped for HTML text, and "\"" as well for attribute values.
#include "folvane/utils/html/escape_html.hpp"

namespace folvane::utils::html {

namespace {

// One pass over the input, so the "&" of an entity just written is never escaped again; an "&amp;"
// already in the text does become "&amp;amp;". Bytes of multi-byte UTF-8 characters match no case
// and are copied unchanged.
std::string escaped(std::string_view text, bool quotes)
{
    std::string out;
    // A lower bound only: each escape makes the output longer than the input.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += quotes ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string escape_html(std::string_view text) { return escaped(text, false); }

std::string escape_html_attr(std::string_view text) { return escaped(text, true); }

} // namespace folvane::utils::html
