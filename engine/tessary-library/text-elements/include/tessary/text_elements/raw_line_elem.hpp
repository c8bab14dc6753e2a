// raw_line_elem.hpp - raw.line: one highlighted line of raw text, and the assembly of the
// lines from the tokens the highlighter walks over.
//
// The walk hands over every highlighted token of a line, then the line's end; each line
// becomes a `raw.line` holding its number, the count of lines, its text and a body of
// the styled pieces of its tokens.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/text_elements/raw_elem.hpp"

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::text {

struct RawLineElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        std::int64_t number;  // from 1
        std::int64_t count;   // the lines of the raw text
        foundations::Str text;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::number, "number">(
                "The line's number, counted from one.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::count, "count">(
                "The number of lines of the raw text.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::text, "text">(
                "The line's text.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::body, "body">(
                "The highlighted line.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "RawLine";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Builds the styled piece of one token: its text, the highlighter's style of it, the span
// of its line and its byte column within the line.
using RawPieceBuilder = std::function<foundations::Content(std::string_view token, const void* style,
                                                           syntax::Span span, std::size_t column)>;

// The line elements of one raw text, built while the highlighter walks it. Positions are
// byte offsets into the whole text; one that is not on a character boundary, or a range
// that ends before it starts, is an internal fault.
class RawLineAssembly {
public:
    RawLineAssembly(std::string_view text, std::span<const RawLine> lines, RawPieceBuilder build_piece);

    // One token of line `index`, from `start` to `end`, with the highlighter's style.
    void add_token(std::size_t index, std::size_t start, std::size_t end, const void* style);
    // The end of line `index`, whose text runs from `start` to `end`: the pieces added
    // since the last line become its body. The next line starts after the break at `end`.
    void finish_line(std::size_t index, std::size_t start, std::size_t end);

    // The lines finished so far, in order; the assembly holds none afterwards.
    [[nodiscard]] std::vector<foundations::Content> take_lines();

private:
    [[nodiscard]] syntax::Span line_span(std::size_t index) const noexcept;
    void check_range(std::size_t start, std::size_t end) const;

    std::string_view m_text;
    std::span<const RawLine> m_lines;
    RawPieceBuilder m_build_piece;
    std::vector<foundations::Content> m_pieces;  // of the line being walked
    std::vector<foundations::Content> m_done;
    std::size_t m_line_start = 0;  // where the line being walked starts
};

} // namespace tessary::text
