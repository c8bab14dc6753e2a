// export_result.hpp - the answer of the export commands: the file written and its format.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace folvane::records {

struct ExportResult {
    std::string path;
    std::string format;

    friend bool operator==(const ExportResult&, const ExportResult&) = default;
};

template <>
struct RecordFields<ExportResult> {
    static constexpr std::string_view name = "ExportResult";
    static constexpr auto fields
        = std::make_tuple(field("path", &ExportResult::path), field("format", &ExportResult::format));
};

[[nodiscard]] nlohmann::ordered_json export_result_to_json(const ExportResult& result);

} // namespace folvane::records
