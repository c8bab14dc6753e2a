#include "tessary/syntax/line_table.hpp"

#include "unicode.hpp"

namespace tessary::syntax {

std::vector<LineStart> line_starts_of_text(std::string_view text)
{
    std::vector<LineStart> starts;
    starts.reserve(4);
    starts.push_back({0, 0});
    std::size_t pos = 0;
    std::size_t utf16 = 0;
    while (pos < text.size()) {
        // Most of a text is ASCII that breaks no line: one unit a byte, nothing decoded.
        const std::size_t run_start = pos;
        while (pos < text.size()) {
            const auto byte = static_cast<unsigned char>(text[pos]);
            if (byte >= 0x80 || (byte >= 0x0A && byte <= 0x0D))
                break;
            ++pos;
        }
        utf16 += pos - run_start;
        if (pos == text.size())
            break;
        auto [c, len] = unicode::decode_at(text, pos);
        utf16 += c >= 0x10000 ? 2 : 1;
        pos += len;
        if (!unicode::is_newline(c))
            continue;
        if (c == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
            ++utf16;
        }
        starts.push_back({pos, utf16});
    }
    return starts;
}

LineTable LineTable::make(std::string text)
{
    auto starts = line_starts_of_text(text);
    return LineTable(utils::Rc<Record>::make(Record{std::move(text), std::move(starts)}));
}

} // namespace tessary::syntax
