// csv_reader.cpp - our own CSV reader (RFC 4180 quoting, every record as long as the first).
//
// Like the common lenient readers: a quote inside an unquoted field is kept, text after
// a closing quote is appended to the field, an unclosed quote runs to the end of the
// data, and empty lines are skipped.
#include "tessary/loading/formats.hpp"

#include <vector>

namespace tessary::loading {

namespace {

// One row as raw bytes, with quotes already resolved; UTF-8 is checked later, in `checked_fields`.
struct Record {
    std::size_t offset = 0;  // where the record starts
    std::vector<std::string> fields;
};

// Splits the data into records without knowing how many fields are wanted; `csv_decode` compares
// the counts.
class CsvParser {
public:
    CsvParser(Data data, char delimiter) : m_data(data), m_delimiter(delimiter) {}

    // The next record; none at the end of the data.
    std::optional<Record> next()
    {
        while (m_pos < m_data.size() && is_break(m_data[m_pos]))
            skip_break();  // empty lines
        if (m_pos >= m_data.size())
            return std::nullopt;
        Record record;
        record.offset = m_pos;
        while (true) {
            // The field is read before the end is tested, so a delimiter at the very end still
            // yields a last, empty field: "a," gives two.
            record.fields.push_back(field());
            if (m_pos >= m_data.size())
                break;
            if (is_break(m_data[m_pos])) {
                skip_break();
                break;
            }
            ++m_pos;  // the delimiter
        }
        return record;
    }

private:
    static bool is_break(std::uint8_t c) { return c == '\n' || c == '\r'; }

    // Must be called on a line break. "\r\n" counts as one, and a lone "\r" or "\n" also ends a
    // record.
    void skip_break()
    {
        if (m_data[m_pos] == '\r' && m_pos + 1 < m_data.size() && m_data[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
    }

    bool at_field_end() const
    {
        // The end of the data is tested first, which guards the two reads after it.
        return m_pos >= m_data.size() || m_data[m_pos] == static_cast<std::uint8_t>(m_delimiter) ||
               is_break(m_data[m_pos]);
    }

    // Reads one field and stops on the delimiter or line break without consuming it, which is left
    // to `next`. The input "a""b"c, starting with its quote, gives a"bc: the doubled quote becomes
    // one, the next quote closes, and the loop below appends the c.
    std::string field()
    {
        std::string out;
        if (m_pos < m_data.size() && m_data[m_pos] == '"') {
            ++m_pos;
            while (m_pos < m_data.size()) {
                char c = static_cast<char>(m_data[m_pos++]);
                // Inside quotes, delimiters and line breaks are plain content, so a record may
                // span several lines.
                if (c != '"') {
                    out += c;
                } else if (m_pos < m_data.size() && m_data[m_pos] == '"') {
                    out += '"';
                    ++m_pos;
                } else {
                    break;
                }
            }
        }
        while (!at_field_end())
            out += static_cast<char>(m_data[m_pos++]);
        return out;
    }

    Data m_data;
    char m_delimiter;
    std::size_t m_pos = 0;
};

DataError csv_error(std::size_t offset, std::string_view cause)
{
    return DataError::make(DataErrorPos::at_range(offset, offset), "failed to parse CSV", cause);
}

// Turns a record into an array of strings once its field count and encoding are right. Both errors
// point to the start of the record, not to the field at fault.
std::expected<Array, DataError> checked_fields(const Record& record, std::size_t expected, std::size_t line)
{
    if (record.fields.size() != expected)
        return std::unexpected(csv_error(record.offset, "found " + std::to_string(record.fields.size()) +
                                                            " instead of " + std::to_string(expected) +
                                                            " fields in line " + std::to_string(line)));
    Array out;
    for (const std::string& field : record.fields) {
        if (foundations::validate_utf8({reinterpret_cast<const std::uint8_t*>(field.data()), field.size()}))
            return std::unexpected(csv_error(record.offset, "file is not valid utf-8"));
        out.push(Value(Str(field)));
    }
    return out;
}

} // namespace

// Without a header each record becomes an array; with one, a dictionary keyed by the header's
// fields. Values stay strings: "a,b" over "1,2" gives one row with a = "1" and b = "2". Empty
// data, or a header alone, gives an empty array.
std::expected<Value, DataError> csv_decode(Data data, CsvOptions options)
{
    CsvParser parser(data, options.delimiter);
    Array rows;
    std::optional<std::size_t> expected;
    std::optional<Array> header;
    std::size_t index = 0;  // records after the header, from 0
    while (auto record = parser.next()) {
        // The first record sets the width for all the others, whether or not it is the header.
        if (!expected)
            expected = record->fields.size();
        if (options.header && !header) {
            header = TESSARY_TRY(checked_fields(*record, *expected, 1));
            continue;
        }
        std::size_t line = index + (options.header ? 2 : 1);
        Array fields = TESSARY_TRY(checked_fields(*record, *expected, line));
        ++index;
        if (!options.header) {
            rows.push(Value(std::move(fields)));
            continue;
        }
        Dictionary row;
        // Header and row both passed the check against `expected`, so indexing the header by `i`
        // stays in range.
        for (std::size_t i = 0; i < fields.size(); ++i)
            row.insert(header->items()[i].as_str(), fields.items()[i]);
        rows.push(Value(std::move(row)));
    }
    return Value(std::move(rows));
}

} // namespace tessary::loading
