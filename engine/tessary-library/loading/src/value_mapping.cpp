// value_mapping.cpp - the value side of reading and writing data formats.
#include "tessary/loading/value_mapping.hpp"

#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <array>
#include <optional>
#include <vector>

namespace tessary::loading {

namespace {

using foundations::CalendarDate;
using foundations::ClockTime;
using foundations::Datetime;

// Reads `width` decimal digits at `pos`; a sign or a short run does not match.
std::optional<unsigned> digits(std::string_view text, std::size_t pos, std::size_t width)
{
    if (pos + width > text.size())
        return std::nullopt;
    unsigned n = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        n = n * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return n;
}

// Three zero-padded numbers joined by `sep`: the first `first_width` digits wide, the
// others two ("YYYY-MM-DD", "HH:MM:SS").
std::optional<std::array<unsigned, 3>> three_fields(std::string_view text, std::size_t first_width, char sep)
{
    if (text.size() != first_width + 6 || text[first_width] != sep || text[first_width + 3] != sep)
        return std::nullopt;
    auto a = digits(text, 0, first_width);
    auto b = digits(text, first_width + 1, 2);
    auto c = digits(text, first_width + 4, 2);
    if (!a || !b || !c)
        return std::nullopt;
    return std::array<unsigned, 3>{*a, *b, *c};
}

// A valid calendar date.
std::optional<CalendarDate> read_date(std::string_view text)
{
    auto f = three_fields(text, 4, '-');
    if (!f)
        return std::nullopt;
    return foundations::calendar_date(static_cast<std::int32_t>((*f)[0]), (*f)[1], (*f)[2]);
}

// A valid time of day (no leap second, no fraction).
std::optional<ClockTime> read_time(std::string_view text)
{
    auto f = three_fields(text, 2, ':');
    if (!f || (*f)[0] > 23 || (*f)[1] > 59 || (*f)[2] > 59)
        return std::nullopt;
    return ClockTime{static_cast<std::uint8_t>((*f)[0]), static_cast<std::uint8_t>((*f)[1]),
                     static_cast<std::uint8_t>((*f)[2]), 0};
}

// The forms a marker text may take, tried in order: date and time with a "Z" (dropped),
// date and time, date, time. Offsets other than "Z" and fractions of a second match none,
// so such a marker stays a map rather than losing part of its instant.
std::optional<Datetime> read_marker_text(std::string_view text)
{
    std::string_view both = text;
    if (both.size() == 20 && both.back() == 'Z')
        both.remove_suffix(1);
    if (both.size() == 19 && both[10] == 'T') {
        auto date = read_date(both.substr(0, 10));
        auto time = read_time(both.substr(11));
        if (date && time)
            return Datetime::of_both(*date, *time);
    }
    if (auto date = read_date(text))
        return Datetime::of_date(*date);
    if (auto time = read_time(text))
        return Datetime::of_time(*time);
    return std::nullopt;
}

} // namespace

Value value_visit_map(Dictionary dict)
{
    if (dict.size() == 1 && dict.key_at(0).view() == datetime_marker_key &&
        dict.value_at(0).is(foundations::ValueKind::Str)) {
        if (auto datetime = read_marker_text(dict.value_at(0).as_str().view()))
            return Value(*datetime);
    }
    return Value(std::move(dict));
}

namespace {

// An array or map being written: the value that holds it (so that a content's map lives
// as long as its entries are written) and the next item to write.
struct OpenContainer {
    Value container;
    std::size_t next = 0;
};

// A content value as a map: "func" with the element's name first, then the fields the
// element holds (and its label).
Value content_map(const foundations::Content& content)
{
    Dictionary map;
    map.insert(foundations::Str("func"), Value(foundations::Str(content.element().name)));
    Dictionary fields = foundations::content_fields_collect(content);
    for (std::size_t i = 0; i < fields.size(); ++i)
        map.insert(fields.key_at(i), fields.value_at(i));
    return Value(std::move(map));
}

// Writes a value that holds no items, or opens an array or map and pushes it.
void write_or_open(Value value, ValueSink& sink, std::vector<OpenContainer>& open)
{
    using foundations::ValueKind;
    switch (value.kind()) {
    case ValueKind::None:
        sink.write_none();
        return;
    case ValueKind::Bool:
        sink.write_bool(value.as_bool());
        return;
    case ValueKind::Int:
        sink.write_int(value.as_int());
        return;
    case ValueKind::Float:
        sink.write_float(value.as_float());
        return;
    case ValueKind::Str:
        sink.write_str(value.as_str().view());
        return;
    case ValueKind::Symbol:
        sink.write_str(value.as_symbol().get());
        return;
    case ValueKind::Bytes:
        if (sink.human_readable())
            sink.write_str("bytes(" + std::to_string(value.as_bytes().size()) + ")");
        else
            sink.write_bytes(value.as_bytes().view());
        return;
    case ValueKind::Array:
        sink.begin_array(value.as_array().size());
        open.push_back({std::move(value)});
        return;
    case ValueKind::Dictionary: {
        const Dictionary& dict = value.as_dict();
        const bool skip_none = sink.skips_none_entries();
        std::size_t len = 0;
        for (std::size_t i = 0; i < dict.size(); ++i)
            len += !(skip_none && dict.value_at(i).is(ValueKind::None));
        sink.begin_map(len);
        open.push_back({std::move(value)});
        return;
    }
    case ValueKind::Content:
        write_or_open(content_map(value.as_content()), sink, open);
        return;
    default:
        // Every other kind, datetimes, decimals and durations included, is written as its
        // representation, so no format reads it back as a native date or number.
        sink.write_str(foundations::value_repr(value));
        return;
    }
}

} // namespace

// The walk keeps its open arrays and maps on a stack of its own, so that data nested as
// deep as memory allows is written without deepening the call stack.
void value_write(const Value& value, ValueSink& sink)
{
    using foundations::ValueKind;
    std::vector<OpenContainer> open;
    write_or_open(value, sink, open);
    while (!open.empty()) {
        OpenContainer& top = open.back();
        if (top.container.is(ValueKind::Array)) {
            const Array& array = top.container.as_array();
            if (top.next == array.size()) {
                open.pop_back();
                sink.end_array();
                continue;
            }
            Value item = array.items()[top.next++];
            write_or_open(std::move(item), sink, open);
            continue;
        }
        const Dictionary& dict = top.container.as_dict();
        const bool skip_none = sink.skips_none_entries();
        while (top.next < dict.size() && skip_none && dict.value_at(top.next).is(ValueKind::None))
            ++top.next;
        if (top.next == dict.size()) {
            open.pop_back();
            sink.end_map();
            continue;
        }
        const std::size_t i = top.next++;
        sink.write_key(dict.key_at(i).view());
        Value item = dict.value_at(i);
        write_or_open(std::move(item), sink, open);
    }
}

} // namespace tessary::loading
