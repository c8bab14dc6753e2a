// xml_error.hpp - an error of the XML reader, and the load failure it becomes.
//
// The XML data loader names its format "XML", the SVG image loader "SVG"; both turn the
// reader's error into "failed to parse FORMAT (cause)" at the zero-based line and column.
#pragma once

#include "tessary/loading/data_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::loading {

struct XmlReaderError {
    enum class Kind : std::uint8_t {
        TagMismatch,         // `name`: the closing tag found, `expected`: the open element
        UnknownEntity,       // `name`: the entity
        DuplicateAttribute,  // `name`: the attribute
        NoRootElement,
        Other,               // `name`: the reader's own description
    };
    Kind kind = Kind::Other;
    std::string name;
    std::string expected;
    std::uint64_t line = 1;    // one-based, as the reader counts
    std::uint64_t column = 1;  // one-based, in characters
};

[[nodiscard]] DataError xml_parse_error(std::string_view format, const XmlReaderError& error);

// The error of an expat failure `code` met at byte `at` of `text`, where `open_element`
// is the innermost element still open (none outside the root); its place is left to the
// caller. Shared by every reader built on expat, so all of them word faults alike.
[[nodiscard]] XmlReaderError xml_reader_error(int code, std::string_view text, std::size_t at,
                                              const std::optional<std::string>& open_element);

} // namespace tessary::loading
