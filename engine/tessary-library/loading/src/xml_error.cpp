// xml_error.cpp - the message and the place of an XML reader's error.
#include "tessary/loading/xml_error.hpp"

namespace tessary::loading {

namespace {

std::string cause_text(const XmlReaderError& error)
{
    using Kind = XmlReaderError::Kind;
    switch (error.kind) {
    case Kind::TagMismatch: return "found closing tag '" + error.name + "' instead of '" + error.expected + "'";
    case Kind::UnknownEntity: return "unknown entity '" + error.name + "'";
    case Kind::DuplicateAttribute: return "duplicate attribute '" + error.name + "'";
    case Kind::NoRootElement: return "missing root node";
    case Kind::Other: break;
    }
    return error.name;
}

// The reader counts from 1; a 0 it reports stays 0.
std::uint64_t zero_based(std::uint64_t n) { return n == 0 ? 0 : n - 1; }

} // namespace

DataError xml_parse_error(std::string_view format, const XmlReaderError& error)
{
    return DataError::make(DataErrorPos::at_line_col(zero_based(error.line), zero_based(error.column)),
                           "failed to parse " + std::string(format), cause_text(error));
}

} // namespace tessary::loading
