// print_data.hpp - the print payload of a section: its HTML, its title and its book's title.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace folvane::records {

struct PrintData {
    std::string content_html;
    std::string title;
    std::string book_title;

    friend bool operator==(const PrintData&, const PrintData&) = default;
};

template <>
struct RecordFields<PrintData> {
    static constexpr std::string_view name = "PrintData";
    static constexpr auto fields = std::make_tuple(field("content_html", &PrintData::content_html),
                                                   field("title", &PrintData::title),
                                                   field("book_title", &PrintData::book_title));
};

[[nodiscard]] nlohmann::ordered_json print_data_to_json(const PrintData& data);

} // namespace folvane::records
