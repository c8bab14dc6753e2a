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
