// import_result.hpp - the answer of a confirmed import: the book created and its title.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace folvane::records {

struct ImportResult {
    std::string book_id;
    std::string title;

    friend bool operator==(const ImportResult&, const ImportResult&) = default;
};

template <>
struct RecordFields<ImportResult> {
    static constexpr std::string_view name = "ImportResult";
    static constexpr auto fields
        = std::make_tuple(field("book_id", &ImportResult::book_id), field("title", &ImportResult::title));
};

[[nodiscard]] nlohmann::ordered_json import_result_to_json(const ImportResult& result);

} // namespace folvane::records
