// line_table.hpp - LineTable: a text together with the start of each of its lines.
//
// Every line start is kept both as a UTF-8 byte offset and as a count of UTF-16 code
// units, since positions reach the engine in either unit. The line breaks are those of
// the lexer: LF, VT, FF, CR, NEL, U+2028 and U+2029, with CR LF counting as one break.
#pragma once

#include "tessary/utils/rc.hpp"
#include "tessary/utils/shared_text.hpp"

#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::syntax {

struct LineStart {
    std::size_t byte = 0;
    std::size_t utf16 = 0;
    friend bool operator==(const LineStart&, const LineStart&) = default;
};

// The line starts of a text: (0, 0) first, then the position after every line break.
[[nodiscard]] std::vector<LineStart> line_starts_of_text(std::string_view text);

// A shared, immutable record: copies are one atomic increment.
class LineTable {
public:
    [[nodiscard]] static LineTable make(std::string text);
    // A table that shares the text's buffer.
    [[nodiscard]] static LineTable sharing(utils::SharedText text);

    [[nodiscard]] std::string_view text() const noexcept { return m_record->text.view(); }
    // Found the first time they are asked for: only positions shown to a reader (an
    // error's line and column) need them, and a compile that succeeds shows none.
    [[nodiscard]] std::span<const LineStart> line_starts() const;
    [[nodiscard]] std::size_t line_count() const { return line_starts().size(); }
    [[nodiscard]] bool shares_record_with(const LineTable& other) const noexcept
    {
        return m_record.get() == other.m_record.get();
    }

private:
    struct Record {
        explicit Record(utils::SharedText text) : text(std::move(text)) {}
        utils::SharedText text;
        mutable std::once_flag found;
        mutable std::vector<LineStart> starts;
    };
    explicit LineTable(utils::Rc<Record> record) noexcept : m_record(std::move(record)) {}
    utils::Rc<Record> m_record;
};

} // namespace tessary::syntax
