// preset_layout.hpp - the layout of a preset export: a built-in preset and a typography,
// overlaid by a few of the book's own choices.
//
// layout_from_preset takes page geometry, fonts, line height, running heads and chapter
// openings from the preset, and fixed values for scene breaks, structure and contents
// depth. The typography chooses how paragraphs are parted: "nonfiction" puts a little
// space between them, any other name (the usual "fiction") keeps the preset's own. apply_book_settings then lays the book's fonts, body
// size, line spacing, scene breaks, contents depth and structure over it, and yields the
// four style texts that the EPUB and DOCX book writers take beside the layout. Trim,
// margins, indent, paragraph spacing, running heads, page numbers, chapter drop and the
// recto rule always stay the preset's.
#pragma once

#include "folvane/records/export_preset.hpp"
#include "folvane/records/layout_settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::export_presets {

// The space between paragraphs of the "nonfiction" typography, in points.
inline constexpr std::uint32_t nonfiction_paragraph_spacing = 4;

struct ExportTextStyle {
    std::string body_font = "serif";
    std::string heading_font = "serif";
    std::string scene_break_style = "asterisks";
    std::string scene_break_custom;

    friend bool operator==(const ExportTextStyle&, const ExportTextStyle&) = default;
};

struct BookLayout {
    records::LayoutSettings layout;
    std::string structure; // equal to layout.structure
    ExportTextStyle style;
};

[[nodiscard]] records::LayoutSettings layout_from_preset(const records::ExportPreset& preset,
                                                         std::string_view typography);

// `settings_json` is the book's stored settings text, absent when the column is NULL.
[[nodiscard]] BookLayout apply_book_settings(records::LayoutSettings layout,
                                             std::optional<std::string_view> settings_json);

} // namespace folvane::commands::export_presets
