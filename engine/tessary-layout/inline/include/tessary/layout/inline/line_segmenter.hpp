// line_segmenter.hpp - the UAX #14 line segmenters shared by every paragraph, and the
// Line_Break class of single characters.
//
// Two segmenters exist per process: the default one, and the Chinese/Japanese one, which
// runs the same rules over a copy of the text in which U+201C counts as an opening bracket
// (U+300C) and U+201D as a closing parenthesis. Both break strictly (no break before small
// kana or the prolonged sound mark) with the root locale's dictionaries for Thai, Lao, Khmer
// and Burmese. Each is built once, on first use, by whichever thread needs it first.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/layout/inline/utf16_text.hpp"
#include "tessary/text/lang.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

namespace tessary::layout::inline_ {

enum class LineSegmenterKind : std::uint8_t { Default, ChineseJapanese };

// The Chinese/Japanese segmenter for exactly "zh" and "ja"; the default one for any other
// language, a three-letter code or none.
[[nodiscard]] LineSegmenterKind select_line_segmenter(std::optional<text::Lang> lang) noexcept;

// The break positions of one paragraph, walked forwards. It keeps a reference to the text,
// which must outlive it.
class LineBreakCursor {
public:
    // A segmenter that cannot be built is an internal error, remembered for the process.
    [[nodiscard]] static std::expected<LineBreakCursor, diag::HintedString> open(LineSegmenterKind kind,
                                                                                   const Utf16Text& text);
    LineBreakCursor(LineBreakCursor&&) noexcept;
    LineBreakCursor& operator=(LineBreakCursor&&) noexcept;
    ~LineBreakCursor();

    // The next break position as a byte offset: 0 first, the text's length last, then none.
    [[nodiscard]] std::optional<std::size_t> next();
    // The first break position at or after the byte offset; later calls go on from there.
    [[nodiscard]] std::optional<std::size_t> next_from(std::size_t byte_offset);

private:
    struct Impl;

    explicit LineBreakCursor(std::unique_ptr<Impl> impl) noexcept;

    std::unique_ptr<Impl> m_impl;
};

// The Line_Break classes, numbered as in the Unicode library.
enum class LineBreakClass : std::uint8_t {
    XX, AI, AL, B2, BA, BB, BK, CB, CL, CM, CR, EX, GL, HY, ID, IN, IS, LF, NS, NU, OP, PO, PR, QU,
    SA, SG, SP, SY, ZW, NL, WJ, H2, H3, JL, JT, JV, CP, CJ, HL, RI, EB, EM, ZWJ,
};

[[nodiscard]] LineBreakClass line_break_class(char32_t c) noexcept;

namespace detail {
// How many segmenters have been built in this process, for the check that concurrent first
// uses build each one once.
[[nodiscard]] std::size_t line_segmenter_builds() noexcept;
} // namespace detail

} // namespace tessary::layout::inline_
