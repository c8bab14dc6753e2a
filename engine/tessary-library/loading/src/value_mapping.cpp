// value_mapping.cpp - the value side of reading and writing data formats.
#include "tessary/loading/value_mapping.hpp"

#include "tessary/foundations/repr.hpp"

namespace tessary::loading {

Value value_visit_map(Dictionary dict)
{
    // The datetime marker (a single entry under datetime_marker_key holding a string)
    // turns into a datetime here once datetimes are values; until then it stays a map.
    return Value(std::move(dict));
}

void value_write(const Value& value, ValueSink& sink)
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
    case ValueKind::Bytes:
        if (sink.human_readable())
            sink.write_str("bytes(" + std::to_string(value.as_bytes().size()) + ")");
        else
            sink.write_bytes(value.as_bytes().view());
        return;
    case ValueKind::Array: {
        const Array& array = value.as_array();
        sink.begin_array(array.size());
        for (const Value& item : array.items())
            value_write(item, sink);
        sink.end_array();
        return;
    }
    case ValueKind::Dictionary: {
        const Dictionary& dict = value.as_dict();
        bool skip_none = sink.skips_none_entries();
        std::size_t len = 0;
        for (std::size_t i = 0; i < dict.size(); ++i)
            len += !(skip_none && dict.value_at(i).is(ValueKind::None));
        sink.begin_map(len);
        for (std::size_t i = 0; i < dict.size(); ++i) {
            if (skip_none && dict.value_at(i).is(ValueKind::None))
                continue;
            sink.write_key(dict.key_at(i).view());
            value_write(dict.value_at(i), sink);
        }
        sink.end_map();
        return;
    }
    default:
        // Symbols (their text) and content (a map with "func" first) join here when those
        // kinds carry payloads; every other kind is written as its representation.
        sink.write_str(foundations::value_repr(value));
        return;
    }
}

} // namespace tessary::loading
