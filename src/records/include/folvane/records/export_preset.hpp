// export_preset.hpp - a named set of page and typography values for one publishing target.
//
// The program ships its presets as JSON texts (see the export_presets command module);
// only recto_chapter_start may be left out of a text, and then reads as true.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace folvane::records {

struct ExportPreset {
    std::string id;     // the key by which commands look the preset up
    std::string name;   // shown in the export dialog
    std::string format; // "pdf" or "epub"
    double trim_width = 0;     // inches, as are all lengths below
    double trim_height = 0;
    double margin_top = 0;
    double margin_bottom = 0;
    double margin_inside = 0;  // binding side
    double margin_outside = 0;
    double gutter = 0;
    std::string font_family;
    std::uint32_t font_size = 0; // points
    double line_height = 0;      // multiple of the font size
    double first_line_indent = 0;
    std::uint32_t paragraph_spacing = 0; // points
    std::string header_style;
    bool header_rule = false;
    std::string numbering_position;
    double chapter_drop = 0;
    bool recto_chapter_start = true;
    std::string typography;

    friend bool operator==(const ExportPreset&, const ExportPreset&) = default;
};

template <>
struct RecordFields<ExportPreset> {
    using P = ExportPreset;
    static constexpr std::string_view name = "ExportPreset";
    static constexpr auto fields = std::make_tuple(
        field("id", &P::id), field("name", &P::name), field("format", &P::format),
        field("trim_width", &P::trim_width), field("trim_height", &P::trim_height),
        field("margin_top", &P::margin_top), field("margin_bottom", &P::margin_bottom),
        field("margin_inside", &P::margin_inside), field("margin_outside", &P::margin_outside),
        field("gutter", &P::gutter), field("font_family", &P::font_family), field("font_size", &P::font_size),
        field("line_height", &P::line_height), field("first_line_indent", &P::first_line_indent),
        field("paragraph_spacing", &P::paragraph_spacing), field("header_style", &P::header_style),
        field("header_rule", &P::header_rule), field("numbering_position", &P::numbering_position),
        field("chapter_drop", &P::chapter_drop), field("recto_chapter_start", &P::recto_chapter_start, keep_default),
        field("typography", &P::typography));
};

// One complete JSON text holding one preset (object or positional array); whitespace
// may follow it, nothing else.
[[nodiscard]] std::expected<ExportPreset, std::string> read_export_preset(std::string_view text);
[[nodiscard]] nlohmann::ordered_json export_preset_to_json(const ExportPreset& preset);

} // namespace folvane::records
