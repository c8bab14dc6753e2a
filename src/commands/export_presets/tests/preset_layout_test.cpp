// The layout of a preset export: preset and typography, then the book's overlay.
#include "folvane/commands/export_presets.hpp"
#include "folvane/commands/preset_layout.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace folvane::commands::export_presets {
namespace {

// Looks up a built-in preset by id for the tests. The check on a missing id is non-fatal, because
// gtest's fatal assertions need a function that returns void; the test then goes on with a default
// preset and the failure names the id.
records::ExportPreset preset(std::string_view id)
{
    auto found = find_builtin_preset(id);
    EXPECT_TRUE(found.has_value()) << id;
    return found.value_or(records::ExportPreset{});
}

TEST(LayoutFromPreset, EveryFieldFromThePresetTheTypographyOrFixed)
{
    // The baseline for all five rows below, compared as a whole record, so a change to any
    // compared field shows up here and not only in the two fields the rows vary.
    const records::LayoutSettings fiction{
        .trim_width = 5.5, .trim_height = 8.5, .margin_top = 0.75, .margin_bottom = 0.75, .margin_inside = 0.75,
        .margin_outside = 0.6, .gutter = 0.13, .header_rule = true, .font_family = "EB Garamond", .font_size = 12,
        .first_line_indent = 0.2, .paragraph_spacing = 0, .header_style = "italic",
        .numbering_position = "footer-center", .chapter_drop = 2.0, .line_height = 1.3, .heading_font = std::nullopt,
        .recto_chapter_start = true, .scene_break_style = "asterisks", .scene_break_custom = "",
        .structure = "part_chapter_section", .toc_depth = "chapters"};
    const struct {
        std::string_view typography;
        double line_height;
        // Only the exact name "nonfiction" moves this, from 0 to 4; "Fiction" and "non-fiction"
        // show that the match is by case and spelling.
        std::uint32_t paragraph_spacing;
    } cases[] = {
        // The preset's line height holds under either typography.
        {"fiction", 1.3, 0},
        {"nonfiction", 1.3, 4},
        {"Fiction", 1.3, 0}, // other names keep the preset's own values
        {"non-fiction", 1.3, 0},
        {"", 1.3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typography);
        // A fresh copy for each row, so the 4 of "nonfiction" can't carry over into the rows after
        // it.
        auto expected = fiction;
        expected.line_height = c.line_height;
        expected.paragraph_spacing = c.paragraph_spacing;
        EXPECT_EQ(layout_from_preset(preset("kdp-5.5x8.5"), c.typography), expected);
    }
    // The same "fiction" typography gives "EB Garamond" with the print preset and "Georgia" here,
    // so the font follows the preset.
    const auto ebook = layout_from_preset(preset("apple-epub"), "fiction");
    EXPECT_EQ(ebook.header_style, "none");
    EXPECT_EQ(ebook.numbering_position, "none");
    EXPECT_DOUBLE_EQ(ebook.chapter_drop, 0.0);
    EXPECT_EQ(ebook.font_family, "Georgia");
}

TEST(ApplyBookSettings, TheBooksOverlay)
{
    const auto base = layout_from_preset(preset("kdp-5.5x8.5"), "fiction");
    using Change = std::function<void(records::LayoutSettings&, ExportTextStyle&)>;
    const struct {
        // An absent value, text that isn't JSON, a JSON array and an empty object are separate
        // rows with one result: the preset's layout and the default style.
        std::optional<std::string_view> settings;
        // An empty function means the setting is ignored. Numbers count only as strings: "14" sets
        // the size, while a bare 14, "-3", " 12" with its leading space and "99999999999", too
        // large for 32 bits, change nothing.
        Change expected; // applied to the preset's layout and the default style
    } cases[] = {
        {std::nullopt, [](auto&, auto&) {}},
        {"not json", [](auto&, auto&) {}},
        {"[\"structure\"]", [](auto&, auto&) {}},
        {"{}", [](auto&, auto&) {}},
        {R"({"lineSpacing": "1.5", "bodySize": "14"})",
         [](auto& l, auto&) { l.line_height = 1.5, l.font_size = 14; }},
        {R"({"lineSpacing": 1.5, "bodySize": 14})", [](auto&, auto&) {}},
        {R"({"bodySize": "-3"})", [](auto&, auto&) {}},
        {R"({"bodySize": " 12"})", [](auto&, auto&) {}},
        {R"({"bodySize": "99999999999"})", [](auto&, auto&) {}},
        {R"({"bodyFont": "Lora"})", [](auto& l, auto& s) { l.font_family = "Lora", s.body_font = "Lora"; }},
        {R"({"headingFont": "Cinzel"})",
         [](auto& l, auto& s) { l.heading_font = "Cinzel", s.heading_font = "Cinzel"; }},
        {R"({"structure": "chapter_section"})", [](auto& l, auto&) { l.structure = "chapter_section"; }},
        {R"({"structure": 3})", [](auto&, auto&) {}},
        {R"({"scene_break_style": "custom", "scene_break_custom": "* * *", "toc_depth": "chapters_sections"})",
         [](auto& l, auto& s) {
             l.scene_break_style = s.scene_break_style = "custom";
             l.scene_break_custom = s.scene_break_custom = "* * *";
             // Unlike the scene break values, which go to both records, the contents depth is
             // expected in the layout alone.
             l.toc_depth = "chapters_sections";
         }},
        // Never from the book here: geometry, indent, spacing, running heads, openings.
        {R"({"trimSize": "a4", "marginTop": 50, "first_line_indent": 1, "paragraph_spacing": 9,
             "header_style": "upcase", "headerRule": false, "numbering_position": "none", "chapter_drop": 5,
             "recto_chapter_start": false, "gutter": 1})",
         [](auto&, auto&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.value_or("(absent)"));
        auto layout = base;
        ExportTextStyle style;
        c.expected(layout, style);
        // Takes the untouched base, not the edited copy, so the expected and actual results are
        // reached independently.
        const auto got = apply_book_settings(base, c.settings);
        EXPECT_EQ(got.layout, layout);
        EXPECT_EQ(got.style, style);
        // The result carries the structure twice; both must agree, also where the book's value is
        // refused, as with 3.
        EXPECT_EQ(got.structure, got.layout.structure);
    }
    // The book's line spacing wins over either typography.
    const auto nonfiction = layout_from_preset(preset("kdp-6x9"), "nonfiction");
    // The rows above all start from "fiction", so the other typography is checked here.
    EXPECT_DOUBLE_EQ(apply_book_settings(nonfiction, R"({"lineSpacing":"1.5"})").layout.line_height, 1.5);
}

} // namespace
} // namespace folvane::commands::export_presets
