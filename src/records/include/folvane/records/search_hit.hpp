// search_hit.hpp - one hit of a book search: a section whose content or title matched.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <optional>
#include <string>

namespace folvane::records {

struct SearchHit {
    std::string node_id;
    std::string section_title;
    std::string node_type;
    std::string content;
    // Present whenever the column reads: a top-level node's NULL parent title reads as
    // the empty text, so its hit carries "" rather than null.
    std::optional<std::string> parent_title;

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

template <>
struct RecordFields<SearchHit> {
    static constexpr std::string_view name = "SearchHit";
    static constexpr auto fields = std::make_tuple(
        field("node_id", &SearchHit::node_id), field("section_title", &SearchHit::section_title),
        field("node_type", &SearchHit::node_type), field("content", &SearchHit::content),
        field("parent_title", &SearchHit::parent_title));
};

[[nodiscard]] nlohmann::ordered_json search_hit_to_json(const SearchHit& hit);
[[nodiscard]] std::expected<SearchHit, std::string> search_hit_from_json(const nlohmann::ordered_json& json);
// Lenient: never fails. An unreadable text column gives the empty text; parent_title
// is absent only when its column cannot be read.
[[nodiscard]] SearchHit search_hit_from_row(const platform::sql::Row& row);

} // namespace folvane::records
