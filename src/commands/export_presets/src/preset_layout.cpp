// preset_layout.cpp - the layout of a preset export: the preset's page, fonts and
// openings with the typography's paragraph spacing, then the book's own choices on top.

#include "folvane/commands/preset_layout.hpp"

#include <nlohmann/json.hpp>

namespace folvane::commands::export_presets {

namespace {

using UnorderedJson = nlohmann::json;

// A member that is not a string counts as absent, so "bodySize": 12 is ignored while "bodySize":
// "12" is read. An empty string counts as present and is returned as it is.
std::optional<std::string> text_member(const UnorderedJson& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

records::LayoutSettings layout_from_preset(const records::ExportPreset& preset, std::string_view typography)
{
    // The heading font is left unset so that writers can fall back to the body font. The language
    // is not set here either; the export bodies fill it in from the book once the settings are
    // applied.
    records::LayoutSettings out{
        .trim_width = preset.trim_width,
        .trim_height = preset.trim_height,
        .margin_top = preset.margin_top,
        .margin_bottom = preset.margin_bottom,
        .margin_inside = preset.margin_inside,
        .margin_outside = preset.margin_outside,
        .gutter = preset.gutter,
        .header_rule = preset.header_rule,
        .font_family = preset.font_family,
        .font_size = preset.font_size,
        .first_line_indent = preset.first_line_indent,
        .paragraph_spacing = preset.paragraph_spacing,
        .header_style = preset.header_style,
        .numbering_position = preset.numbering_position,
        .chapter_drop = preset.chapter_drop,
        .line_height = preset.line_height,
        .heading_font = std::nullopt,
        .recto_chapter_start = preset.recto_chapter_start,
        .scene_break_style = "asterisks",
        .scene_break_custom = "",
        .structure = "part_chapter_section",
        .toc_depth = "chapters",
    };
    // Each preset's line height is its own: the typography chooses only how paragraphs
    // are parted, non-fiction by a little space between them.
    if (typography == "nonfiction")
        out.paragraph_spacing = nonfiction_paragraph_spacing;
    // The typography is matched exactly: "nonfiction" gives 4 points between paragraphs, while
    // "Nonfiction" or an empty name keeps the preset's value.
    return out;
}

// Each setting is taken on its own: a missing or unreadable one leaves the preset's value and does
// not hinder the others.
BookLayout apply_book_settings(records::LayoutSettings layout, std::optional<std::string_view> settings_json)
{
    BookLayout out{.layout = std::move(layout), .structure = "part_chapter_section", .style = {}};
    // With exceptions off, malformed text gives a discarded value instead of throwing. Absent
    // settings are given that same value, so one check below covers both.
    const UnorderedJson parsed
        = settings_json ? UnorderedJson::parse(*settings_json, nullptr, /*allow_exceptions=*/false) : UnorderedJson(UnorderedJson::value_t::discarded);
    // Also catches valid JSON of another kind, such as null or an array. The preset's layout is
    // then returned with the default style and structure.
    if (!parsed.is_object()) {
        out.layout.structure = out.structure;
        return out;
    }
    out.structure = text_member(parsed, "structure").value_or("part_chapter_section");
    // Written to both places so that the two copies agree, as BookLayout promises; change one and
    // the other must follow.
    out.layout.structure = out.structure;

    auto& layout_out = out.layout;
    auto& style = out.style;
    if (auto font = text_member(parsed, "bodyFont")) {
        // Copied into the layout first and moved into the style second. The other order would
        // leave the layout with a moved-from name. The heading font and both scene break texts
        // below follow the same order.
        layout_out.font_family = *font;
        style.body_font = std::move(*font);
    }
    if (auto font = text_member(parsed, "headingFont")) {
        layout_out.heading_font = *font;
        style.heading_font = std::move(*font);
    }
    // Two gates: the member must be text, and the text must read as a size. If either fails, the
    // preset's font size stands.
    if (auto size = text_member(parsed, "bodySize"))
        if (auto points = records::font_size_from_text(*size))
            layout_out.font_size = *points;
    // Text that does not read as a decimal leaves the preset's line height in place.
    if (auto spacing = text_member(parsed, "lineSpacing"))
        if (auto height = records::decimal_from_text(*spacing))
            layout_out.line_height = *height;
    if (auto scene = text_member(parsed, "scene_break_style")) {
        layout_out.scene_break_style = *scene;
        style.scene_break_style = std::move(*scene);
    }
    // Stored whatever the scene break style is, so using it only with a fitting style is left to
    // the writers.
    if (auto custom = text_member(parsed, "scene_break_custom")) {
        layout_out.scene_break_custom = *custom;
        style.scene_break_custom = std::move(*custom);
    }
    // Has no counterpart in the style, so it can be moved straight into the layout. The value is
    // not checked against the known depths here.
    if (auto depth = text_member(parsed, "toc_depth"))
        layout_out.toc_depth = std::move(*depth);
    return out;
}

} // namespace folvane::commands::export_presets
