// metadata.hpp - Metadata: what a document says of itself, written both as the document
// information dictionary and as the XMP packet of the catalog.
//
// Texts are UTF-8. In the document information they become PDF text strings; in the
// packet they are XML-escaped, and characters XML cannot hold are left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::pdf {

// A date as PDF writes it: the year, then as many of the later fields as are known.
struct Date {
    std::uint16_t year = 1970;
    std::optional<std::uint8_t> month, day, hour, minute, second;
    struct Offset {
        std::int8_t hours = 0;     // -23 to 23
        std::uint8_t minutes = 0;  // 0 to 59
        friend bool operator==(const Offset&, const Offset&) = default;
    };
    std::optional<Offset> offset;  // from UTC; none for local time
    friend bool operator==(const Date&, const Date&) = default;
};

struct Metadata {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> creator;  // the creating application
    std::vector<std::string> authors;
    std::vector<std::string> keywords;
    std::optional<std::string> identifier;
    std::optional<std::string> language;  // a language tag such as "en" or "de-CH"
    std::optional<Date> date;             // creation and modification
    bool right_to_left = false;
    friend bool operator==(const Metadata&, const Metadata&) = default;
};

namespace detail {
// "D:YYYYMMDDHHmmSS+HH'mm'", cut after the last known field; the offset only after a time.
[[nodiscard]] std::string pdf_date(const Date& date);
// "YYYY-MM-DDThh:mm:ss+hh:mm", cut the same way.
[[nodiscard]] std::string xmp_date(const Date& date);
// The text XML-escaped, with the characters XML forbids (and bytes that are not UTF-8) left out.
[[nodiscard]] std::string xml_text(std::string_view utf8);
} // namespace detail

} // namespace platform::pdf
