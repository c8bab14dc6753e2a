#include "tessary/syntax/line_table.hpp"

#include "unicode.hpp"

#include <cstdint>
#include <cstring>

namespace tessary::syntax {

namespace {

// Whether any of the eight bytes is above ASCII or one of LF, VT, FF and CR (0x0A to
// 0x0D): each byte below 0x80 that lies between 0x09 and 0x0E, exclusive, sets its high
// bit in the second term.
bool word_breaks_run(std::uint64_t word) noexcept
{
    constexpr std::uint64_t ones = ~std::uint64_t{0} / 255;
    constexpr std::uint64_t low7 = ones * 127;
    constexpr std::uint64_t high = ones * 128;
    const std::uint64_t seven = word & low7;
    const std::uint64_t between = (ones * (127 + 0x0E) - seven) & ~word & (seven + ones * (127 - 0x09)) & high;
    return ((word & high) | between) != 0;
}

} // namespace

std::vector<LineStart> line_starts_of_text(std::string_view text)
{
    std::vector<LineStart> starts;
    starts.reserve(4);
    starts.push_back({0, 0});
    std::size_t pos = 0;
    std::size_t utf16 = 0;
    while (pos < text.size()) {
        // Most of a text is ASCII that breaks no line: one unit a byte, nothing decoded,
        // eight bytes at a time.
        const std::size_t run_start = pos;
        for (std::uint64_t word = 0; pos + sizeof word <= text.size(); pos += sizeof word) {
            std::memcpy(&word, text.data() + pos, sizeof word);
            if (word_breaks_run(word))
                break;
        }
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

LineTable LineTable::make(std::string text) { return sharing(utils::SharedText(text)); }

LineTable LineTable::sharing(utils::SharedText text) { return LineTable(utils::Rc<Record>::make(std::move(text))); }

std::span<const LineStart> LineTable::line_starts() const
{
    const Record& record = *m_record;
    std::call_once(record.found, [&] { record.starts = line_starts_of_text(record.text.view()); });
    return record.starts;
}

} // namespace tessary::syntax
