// data_error.hpp - DataError: a failure found inside loaded data, and where it is placed.
//
// Every message reads "what failed (cause)"; the placing rules remove the closing
// parenthesis to add " at L:C)" or " in path:L:C)" where the error cannot be placed
// inside a readable file.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/loading/data_source.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::loading {

struct LineCol {
    std::uint32_t line = 0;    // zero-based
    std::uint32_t column = 0;  // zero-based, in characters
    friend bool operator==(const LineCol&, const LineCol&) = default;
};

struct ByteRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Where in the data an error lies; every part is optional.
struct DataErrorPos {
    std::optional<ByteRange> range;
    std::optional<LineCol> line_col;

    [[nodiscard]] static DataErrorPos none() { return {}; }
    [[nodiscard]] static DataErrorPos at_range(std::size_t start, std::size_t end);
    [[nodiscard]] static DataErrorPos at_line_col(std::size_t line, std::size_t column);
    [[nodiscard]] static DataErrorPos at_both(std::size_t start, std::size_t end, std::size_t line, std::size_t column);
};

struct DataError {
    DataErrorPos pos;
    std::string message;  // "failed to parse JSON (expected value)"

    [[nodiscard]] static DataError make(DataErrorPos pos, std::string_view what, std::string_view cause)
    {
        return {pos, std::string(what) + " (" + std::string(cause) + ")"};
    }
};

// The one-diagnostic error for a failure inside `data`.
[[nodiscard]] diag::Diagnostics report_data_error(const LoadedData& data, const DataError& error);

// The data as text, or "failed to convert to string (file is not valid utf-8)" at the
// invalid sequence.
[[nodiscard]] std::expected<std::string_view, DataError> data_as_text(const Bytes& bytes);

// The zero-based line (line feeds before the offset) and character column of a byte
// offset of a text; each capped at 2^32 - 1. An offset past the end counts as the end, one
// inside a UTF-8 sequence as the start of that character.
[[nodiscard]] LineCol line_col_of_offset(std::string_view text, std::size_t offset);
// The byte offset of a zero-based line and character column, clamped to the line's end.
[[nodiscard]] std::size_t offset_of_line_col(std::string_view text, std::size_t line, std::size_t column);

} // namespace tessary::loading
