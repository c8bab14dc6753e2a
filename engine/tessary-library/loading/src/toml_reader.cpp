// toml_reader.cpp - TOML documents into dictionaries, through toml++.
//
// toml++ keeps a table's keys sorted; the entries are put back into the order of the
// document by their source positions.
#include "tessary/loading/formats.hpp"
#include "tessary/loading/toml_nesting.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include <fmt/format.h>

namespace tessary::loading {

namespace {

// Converts TOML text into a Value tree in the order of the document. toml_decode checks the
// nesting, parses, and passes the root to convert_table, which calls convert for each entry;
// convert goes back to convert_table for tables and calls itself for array items. Tables and
// datetime markers both finish in value_visit_map. Parse errors become DataErrors, with a range in
// the text when the parser reports a position.
template <typename T>
Value datetime_marker(const T& datetime)
{
    // Datetimes reach the value builder as the marker map, as from any reader without them.
    std::ostringstream text;
    text << datetime;
    Dictionary marker;
    marker.insert(Str(datetime_marker_key), Value(Str(text.str())));
    return value_visit_map(std::move(marker));
}

// A strict ordering, as the sort requires. The column decides between keys on the same line, such
// as those of an inline table.
bool before(const toml::source_position& a, const toml::source_position& b)
{
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// Declared ahead because convert_table and convert call each other.
Value convert(const toml::node& node);

Value convert_table(const toml::table& table)
{
    // Pointers into the table rather than copies, so the table must stay alive and unchanged while
    // they are used.
    std::vector<std::pair<const toml::key*, const toml::node*>> entries;
    for (const auto& [key, value] : table)
        entries.emplace_back(&key, &value);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return before(a.first->source().begin, b.first->source().begin);
    });
    Dictionary dict;
    for (const auto& [key, value] : entries)
        dict.insert(Str(key->str()), convert(*value));
    return value_visit_map(std::move(dict));
}

Value convert(const toml::node& node)
{
    switch (node.type()) {
    case toml::node_type::table: return convert_table(*node.as_table());
    case toml::node_type::array: {
        Array array;
        for (const toml::node& item : *node.as_array())
            array.push(convert(item));
        return Value(std::move(array));
    }
    case toml::node_type::string: return Value(Str(node.as_string()->get()));
    case toml::node_type::integer: return Value(node.as_integer()->get());
    case toml::node_type::floating_point: return Value(node.as_floating_point()->get());
    case toml::node_type::boolean: return Value(node.as_boolean()->get());
    case toml::node_type::date: return datetime_marker(node.as_date()->get());
    case toml::node_type::time: return datetime_marker(node.as_time()->get());
    case toml::node_type::date_time: return datetime_marker(node.as_date_time()->get());
    default: return Value();
    }
}

} // namespace

// The nesting scan ends at the first value past the limit, so refusing a very deep text does not
// need a pass over all of it. The limit also bounds the recursion in convert.
std::expected<Value, DataError> toml_decode(std::string_view text)
{
    // Refused before toml++ builds (and recursively frees) a tree this deep.
    if (toml_deepest_nesting(text, toml_nesting_limit) > toml_nesting_limit)
        return std::unexpected(DataError::make(DataErrorPos::none(), "failed to parse TOML",
                                               fmt::format("exceeded maximum nested value depth of {}", toml_nesting_limit)));
    try {
        toml::table table = toml::parse(text);
        return convert_table(table);
    } catch (const toml::parse_error& error) {
        const auto& source = error.source();
        DataErrorPos pos = DataErrorPos::none();
        // toml++ numbers lines from 1, so a line of 0 means that no position is known and the
        // error is reported without one.
        if (source.begin.line > 0) {
            std::size_t start = offset_of_line_col(text, source.begin.line - 1, source.begin.column - 1);
            // Without an end position the range stays empty at start; the max below likewise keeps
            // end from falling before start.
            std::size_t end = start;
            if (source.end.line > 0)
                end = std::max(start, offset_of_line_col(text, source.end.line - 1, source.end.column - 1));
            pos = DataErrorPos::at_range(start, end);
        }
        return std::unexpected(DataError::make(pos, "failed to parse TOML", error.description()));
    }
}

} // namespace tessary::loading
