// data_error.cpp - placing errors found inside loaded data.
#include "tessary/loading/data_error.hpp"

#include "tessary/syntax/file_interner.hpp"
#include "tessary/syntax/line_table.hpp"

#include <algorithm>
#include <limits>

namespace tessary::loading {

namespace {

std::uint32_t clamp32(std::size_t n)
{
    return static_cast<std::uint32_t>(std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

bool is_boundary(std::string_view text, std::size_t i)
{
    return i == text.size() || (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80);
}

// The number of characters of valid UTF-8 between two boundaries.
std::size_t chars_between(std::string_view text, std::size_t from, std::size_t to)
{
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i)
        n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

// The line and column of a byte offset in valid UTF-8, through the line table.
std::optional<LineCol> table_lookup(const syntax::LineTable& table, std::size_t pos)
{
    std::string_view text = table.text();
    if (pos > text.size())
        return std::nullopt;
    auto starts = table.line_starts();
    auto it = std::upper_bound(starts.begin(), starts.end(), pos,
                               [](std::size_t p, const syntax::LineStart& s) { return p < s.byte; });
    std::size_t line = static_cast<std::size_t>(it - starts.begin()) - 1;
    std::size_t start = starts[line].byte;
    if (!is_boundary(text, start) || !is_boundary(text, pos))
        return std::nullopt;
    return LineCol{clamp32(line), clamp32(chars_between(text, start, pos))};
}

// The byte offset of a line and column in valid UTF-8; none when the line is missing.
std::optional<std::size_t> table_offset(const syntax::LineTable& table, LineCol lc)
{
    std::string_view text = table.text();
    auto starts = table.line_starts();
    if (lc.line >= starts.size())
        return std::nullopt;
    std::size_t start = starts[lc.line].byte;
    std::size_t end = lc.line + 1 < starts.size() ? starts[lc.line + 1].byte : text.size();
    if (!is_boundary(text, start) || !is_boundary(text, end))
        return std::nullopt;
    std::size_t pos = start;
    for (std::uint32_t c = 0; c < lc.column && pos < end; ++c) {
        ++pos;
        while (pos < end && !is_boundary(text, pos))
            ++pos;
    }
    return pos;
}

// The number of line feeds before the offset, and where the line after the last one starts.
std::pair<std::size_t, std::size_t> line_feeds_before(std::string_view text, std::size_t offset)
{
    std::size_t line = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return {line, start};
}

// Best-effort line and column in text that is not valid UTF-8: line feeds before the
// offset, then characters after the last of them, each invalid sequence one character.
LineCol raw_line_col(std::span<const std::uint8_t> data, std::size_t offset)
{
    offset = std::min(offset, data.size());
    auto [line, line_start] = line_feeds_before(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), offset);
    std::size_t column = 0;
    std::size_t i = line_start;
    while (i < offset) {
        auto rest = data.subspan(i, offset - i);
        auto bad = foundations::validate_utf8(rest);
        std::size_t good = bad ? bad->valid_up_to : rest.size();
        column += chars_between(std::string_view(reinterpret_cast<const char*>(rest.data()), good), 0, good);
        i += good;
        if (bad) {
            column += 1;
            i += bad->error_len.value_or(rest.size() - good);
        }
    }
    return {clamp32(line), clamp32(column)};
}

std::string without_last(std::string_view message)
{
    return std::string(message.substr(0, message.empty() ? 0 : message.size() - 1));
}

std::string at_suffix(std::string_view message, LineCol lc)
{
    return without_last(message) + " at " + std::to_string(std::uint64_t{lc.line} + 1) + ":" +
           std::to_string(std::uint64_t{lc.column} + 1) + ")";
}

// The path of a file as an error names it: the package and its path, or the path
// relative to the project root.
std::string file_display(syntax::FileId id)
{
    if (syntax::file_id_package(id) != nullptr)
        return syntax::file_id_debug(id);
    return std::string(syntax::file_id_path(id).rootless());
}

} // namespace

DataErrorPos DataErrorPos::at_range(std::size_t start, std::size_t end)
{
    return {ByteRange{clamp32(start), clamp32(end)}, std::nullopt};
}

DataErrorPos DataErrorPos::at_line_col(std::size_t line, std::size_t column)
{
    return {std::nullopt, LineCol{clamp32(line), clamp32(column)}};
}

DataErrorPos DataErrorPos::at_both(std::size_t start, std::size_t end, std::size_t line, std::size_t column)
{
    return {ByteRange{clamp32(start), clamp32(end)}, LineCol{clamp32(line), clamp32(column)}};
}

diag::Diagnostics report_data_error(const LoadedData& data, const DataError& error)
{
    auto bytes = data.bytes.view();
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool valid = !foundations::validate_utf8(bytes).has_value();
    const DataErrorPos& pos = error.pos;

    if (valid) {
        // The line table is built only for valid text.
        syntax::LineTable table = syntax::LineTable::make(std::string(text));
        if (data.file) {
            syntax::FileId id = *data.file;
            if (pos.range)
                return diag::diagnostics_of_one(
                    diag::diagnostic_error(syntax::Span::from_range(id, pos.range->start, pos.range->end),
                                           Str(error.message)));
            if (pos.line_col) {
                if (auto offset = table_offset(table, *pos.line_col))
                    return diag::diagnostics_of_one(diag::diagnostic_error(
                        syntax::Span::from_range(id, *offset, *offset), Str(error.message)));
            }
            std::string message = pos.line_col ? at_suffix(error.message, *pos.line_col) : error.message;
            return diag::diagnostics_of_one(
                diag::diagnostic_error(syntax::Span::from_range(id, 0, text.size()), Str(message)));
        }
        std::optional<LineCol> lc = pos.line_col;
        if (!lc && pos.range)
            lc = table_lookup(table, pos.range->start);
        std::string message = lc ? at_suffix(error.message, *lc) : error.message;
        return diag::diagnostics_of_one(diag::diagnostic_error(data.span, Str(message)));
    }

    std::optional<LineCol> lc = pos.line_col;
    if (!lc && pos.range)
        lc = raw_line_col(bytes, pos.range->start);
    std::string message = error.message;
    if (data.file) {
        message = without_last(message) + " in " + file_display(*data.file);
        if (lc)
            message += ":" + std::to_string(std::uint64_t{lc->line} + 1) + ":" +
                       std::to_string(std::uint64_t{lc->column} + 1);
        message += ")";
    } else if (lc) {
        message = at_suffix(message, *lc);
    }
    return diag::diagnostics_of_one(diag::diagnostic_error(data.span, Str(message)));
}

std::expected<std::string_view, DataError> data_as_text(const Bytes& bytes)
{
    auto view = bytes.view();
    if (auto bad = foundations::validate_utf8(view)) {
        std::size_t end = bad->valid_up_to + bad->error_len.value_or(0);
        return std::unexpected(DataError::make(DataErrorPos::at_range(bad->valid_up_to, end),
                                               "failed to convert to string", "file is not valid utf-8"));
    }
    return std::string_view(reinterpret_cast<const char*>(view.data()), view.size());
}

LineCol line_col_of_offset(std::string_view text, std::size_t offset)
{
    // An offset past the end or inside a character cannot come from a reader of this very
    // text; it is placed at the end, or at the start of that character, never counted as
    // one more character.
    offset = std::min(offset, text.size());
    while (offset > 0 && !is_boundary(text, offset))
        --offset;
    auto [line, start] = line_feeds_before(text, offset);
    return {clamp32(line), clamp32(chars_between(text, start, offset))};
}

std::size_t offset_of_line_col(std::string_view text, std::size_t line, std::size_t column)
{
    std::size_t pos = 0;
    for (std::size_t l = 0; l < line && pos < text.size(); ++pos)
        l += text[pos] == '\n';
    for (std::size_t c = 0; c < column && pos < text.size() && text[pos] != '\n'; ++c) {
        ++pos;
        while (pos < text.size() && !is_boundary(text, pos))
            ++pos;
    }
    return pos;
}

} // namespace tessary::loading
