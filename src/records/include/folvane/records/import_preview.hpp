// import_preview.hpp - the proposed book of an import, as an outline tree with counts.
//
// The preview command writes it and the confirming command reads it back unchanged, so
// every field is required in both directions and null is accepted nowhere: a caller
// that drops a key (an empty children list, say) has the confirmation refused. The one
// exception is the author a file names (its front block's), null when it names none.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace folvane::records {

struct ImportNode {
    std::string level; // "part", "chapter" or "section", as the import parser names it
    std::string title;
    std::string content; // the node's own text, as section HTML
    std::uint64_t word_count = 0;
    std::vector<ImportNode> children; // empty for a leaf

    friend bool operator==(const ImportNode&, const ImportNode&) = default;
};

struct ImportPreview {
    std::string file_path;
    std::string title;
    std::uint64_t part_count = 0;
    std::uint64_t chapter_count = 0;
    std::uint64_t section_count = 0;
    std::uint64_t word_count = 0;
    std::vector<ImportNode> structure; // the top level, in book order
    std::optional<std::string> author; // the author the file names, proposed for the book

    friend bool operator==(const ImportPreview&, const ImportPreview&) = default;
};

template <>
struct RecordFields<ImportNode> {
    static constexpr std::string_view name = "ImportNode";
    static constexpr auto fields = std::make_tuple(
        field("level", &ImportNode::level), field("title", &ImportNode::title),
        field("content", &ImportNode::content), field("word_count", &ImportNode::word_count),
        field("children", &ImportNode::children));
};

template <>
struct RecordFields<ImportPreview> {
    using P = ImportPreview;
    static constexpr std::string_view name = "ImportPreview";
    static constexpr auto fields = std::make_tuple(
        field("file_path", &P::file_path), field("title", &P::title), field("part_count", &P::part_count),
        field("chapter_count", &P::chapter_count), field("section_count", &P::section_count),
        field("word_count", &P::word_count), field("structure", &P::structure),
        field("author", &P::author, keep_default));
};

[[nodiscard]] nlohmann::ordered_json import_preview_to_json(const ImportPreview& preview);
[[nodiscard]] std::expected<ImportPreview, std::string> import_preview_from_json(const nlohmann::ordered_json& json);

} // namespace folvane::records
