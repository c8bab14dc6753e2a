// value_mapping.hpp - how data items become values, and how values are handed to writers.
//
// Readers build values directly and finish every map with value_visit_map. Writers
// implement ValueSink; value_write walks a value and says, kind by kind, what the format
// receives: bytes become "bytes(N)" in the text formats, and every kind a data format
// has no counterpart for becomes its code representation.
#pragma once

#include "tessary/foundations/values/value.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::loading {

using foundations::Array;
using foundations::Dictionary;
using foundations::Value;

// The key under which a reader without datetimes presents a TOML datetime.
inline constexpr std::string_view datetime_marker_key = "$__toml_private_datetime";

// A completed map: the datetime marker becomes a datetime, any other map stays a dictionary.
[[nodiscard]] Value value_visit_map(Dictionary dict);

// The receiving side of a writer. Strings are valid UTF-8; map keys come before their value.
class ValueSink {
public:
    virtual ~ValueSink() = default;

    // Whether the format is binary (bytes stay bytes) or read by people.
    [[nodiscard]] virtual bool human_readable() const = 0;
    // TOML has no null: dictionary entries holding none are left out.
    [[nodiscard]] virtual bool skips_none_entries() const { return false; }

    virtual void write_none() = 0;
    virtual void write_bool(bool value) = 0;
    virtual void write_int(std::int64_t value) = 0;
    virtual void write_float(double value) = 0;
    virtual void write_str(std::string_view value) = 0;
    virtual void write_bytes(std::span<const std::uint8_t> value) = 0;
    virtual void begin_array(std::size_t len) = 0;
    virtual void end_array() = 0;
    virtual void begin_map(std::size_t len) = 0;
    virtual void write_key(std::string_view key) = 0;
    virtual void end_map() = 0;
};

void value_write(const Value& value, ValueSink& sink);

} // namespace tessary::loading
