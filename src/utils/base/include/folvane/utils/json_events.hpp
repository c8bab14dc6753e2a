// json_events.hpp - a strict JSON reader that reports what it reads as events, and the
// tree it builds from them.
//
// The reader accepts exactly the JSON that the JSON library's own parser accepts (strict
// RFC 8259: UTF-8 checked byte by byte, escapes and surrogate pairs checked, numbers that
// overflow a double refused, one value with white space around it), but copies a string
// only where its text is wanted and copies it in runs, not byte by byte, so a long text
// costs about one pass over its bytes.
//
// Nesting is bounded while the text is read: an object or array deeper than the bound
// stops the reading there. A tree that deep could not be built safely in any case: an
// object keeps its members in a vector, and a member added after a deep one copies it,
// recursively, when the vector grows.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <limits>
#include <string>
#include <string_view>

namespace folvane::utils {

enum class JsonLiteral { True, False, Null };

// What the reader reports, in text order.
class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    // An object or array begins; close() ends the innermost one.
    virtual void open(bool array) = 0;
    virtual void close() = 0;
    // The key of the next member of the innermost object (the text may be taken).
    virtual void key(std::string& name) = 0;
    // Whether the next string's text is wanted.
    [[nodiscard]] virtual bool wants_text() const = 0;
    // A string: its text when wants_text() said so, else nullptr (the text may be taken).
    virtual void string(std::string* text) = 0;
    // A number as written; a valid one that a double holds.
    virtual void number(std::string_view token) = 0;
    virtual void literal(JsonLiteral which) = 0;
};

// Levels of objects and arrays, the outermost one counted ({"a":[1]} nests 2 deep): as
// deep as a command's arguments may nest, and far deeper than any document or preview.
inline constexpr std::size_t max_json_nesting = 512;

enum class JsonFault {
    Invalid, // not one valid JSON value
    TooDeep, // nested deeper than the bound
};

// Reads one JSON text; the fault when it is not valid or nests deeper than `max_depth`
// (events up to the fault were reported).
[[nodiscard]] std::expected<void, JsonFault>
read_json(std::string_view text, JsonEvents& events, std::size_t max_depth = std::numeric_limits<std::size_t>::max());

// The tree of a JSON text, equal to the one the library's parser makes; the fault when
// the text is not valid JSON or nests deeper than `max_depth`.
[[nodiscard]] std::expected<nlohmann::ordered_json, JsonFault> parse_json(std::string_view text,
                                                                         std::size_t max_depth = max_json_nesting);

} // namespace folvane::utils
