// A book's stored settings text over the default layout: both key styles, the trim
// presets, the text forms of the book settings page, and what is passed over.
#include "folvane/records/layout_settings.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace folvane::records {
namespace {

// Feeds settings texts to read_layout_settings and holds the outcome against
// default_layout_settings. One test gives texts that hold no JSON object, a second walks a table
// whose rows name just the fields that should move away from the defaults, and a third reads a
// full page of settings together. The reader hands back plain settings and no error, so a refused
// value shows up as a field that kept its default.
TEST(ReadLayoutSettings, TextsThatAreNoObjectGiveTheDefaults)
{
    // "null", "[1,2]" and "42" are valid JSON but no object, while the empty text, "not json" and
    // the cut-off object do not parse. Both kinds must end in the same defaults.
    for (const char* text : {"", "null", "[1,2]", "not json", "{\"a\":", "42"})
        EXPECT_EQ(read_layout_settings(text), default_layout_settings()) << text;
}

TEST(ReadLayoutSettings, KeysOverTheDefaults)
{
    using Change = std::function<void(LayoutSettings&)>;
    // A row with an empty lambda says that its keys are passed over. For {"trimSize": "custom",
    // "customWidth": 0, "customHeight": 200} the width stays at its default and the height becomes
    // 200 / 25.4, about 7.874 inches. The test adds no tolerance of its own, so the table repeats
    // the division and spells out values such as 6.000000000000001.
    const struct {
        const char* json;
        Change expected; // applied to the defaults
    } cases[] = {
        // The trim size: its own key, then the preset name, then the custom size.
        {R"({"trimSize": "trade"})", [](auto& s) { s.trim_width = 6.000000000000001, s.trim_height = 9.0; }},
        {R"({"trimSize": "pocket"})", [](auto& s) { s.trim_width = 4.25, s.trim_height = 6.8700787401574805; }},
        {R"({"trimSize": "a4"})", [](auto& s) { s.trim_width = 210 / 25.4, s.trim_height = 297 / 25.4; }},
        {R"({"trimSize": "digest", "customWidth": 100})", [](auto&) {}},
        {R"({"trimSize": "Trade", "customWidth": 127})", [](auto&) {}},
        {R"({"trimSize": "letter"})", [](auto&) {}},
        {R"({"trimSize": "custom", "customWidth": 0, "customHeight": 200})",
         [](auto& s) { s.trim_height = 200 / 25.4; }},
        {R"({"customWidth": 127})", [](auto& s) { s.trim_width = 5.0; }},
        {R"({"trimSize": 3, "customWidth": 127})", [](auto& s) { s.trim_width = 5.0; }},
        {R"({"trim_width": 7, "trimSize": "a4"})", [](auto& s) { s.trim_width = 7.0, s.trim_height = 297 / 25.4; }},
        {R"({"trim_width": 0, "trim_height": -1})", [](auto& s) { s.trim_width = 0, s.trim_height = -1; }},
        // Margins: inches first, then millimetres of any sign.
        {R"({"margin_top": 1, "marginTop": 10})", [](auto& s) { s.margin_top = 1.0; }},
        {R"({"marginTop": 25.4, "marginBottom": -25.4, "marginInner": 12.7, "marginOuter": 0})",
         [](auto& s) { s.margin_top = 1.0, s.margin_bottom = -1.0, s.margin_inside = 0.5, s.margin_outside = 0; }},
        {R"({"margin_inside": "1", "marginInner": 25.4})", [](auto& s) { s.margin_inside = 1.0; }},
        {R"({"gutter": 0.5, "chapter_drop": 3, "first_line_indent": -0.1})",
         [](auto& s) { s.gutter = 0.5, s.chapter_drop = 3.0, s.first_line_indent = -0.1; }},
        // The rule: the camelCase key first.
        {R"({"headerRule": false, "header_rule": true})", [](auto& s) { s.header_rule = false; }},
        {R"({"headerRule": "no", "header_rule": false})", [](auto& s) { s.header_rule = false; }},
        // Fonts and sizes.
        {R"({"font_family": "Lora", "bodyFont": "Inter"})", [](auto& s) { s.font_family = "Lora"; }},
        {R"({"bodyFont": "Inter"})", [](auto& s) { s.font_family = "Inter"; }},
        {R"({"font_size": 11.5, "bodySize": "10"})", [](auto& s) { s.font_size = 10; }},
        {R"({"font_size": 14, "bodySize": "10"})", [](auto& s) { s.font_size = 14; }},
        {R"({"bodySize": "+9"})", [](auto& s) { s.font_size = 9; }},
        {R"({"bodySize": "-10"})", [](auto&) {}},
        {R"({"bodySize": " 10"})", [](auto&) {}},
        {R"({"bodySize": ""})", [](auto&) {}},
        {R"({"bodySize": "1.5"})", [](auto&) {}},
        {R"({"bodySize": 10})", [](auto&) {}},
        // Too large for the field: passed over, not cut to its low bits.
        {R"({"bodySize": "4294967297"})", [](auto&) {}},
        {R"({"font_size": 4294967297})", [](auto&) {}},
        {R"({"font_size": -1})", [](auto&) {}},
        {R"({"headingFont": ""})", [](auto& s) { s.heading_font = ""; }},
        // Line height: a number, else a text that is one decimal number.
        {R"({"lineSpacing": 1.5})", [](auto&) {}},
        {R"({"lineSpacing": "1.5"})", [](auto& s) { s.line_height = 1.5; }},
        {R"({"line_height": 2, "lineSpacing": "1.5"})", [](auto& s) { s.line_height = 2.0; }},
        {R"({"lineSpacing": "1.5x"})", [](auto&) {}},
        {R"({"lineSpacing": "nan"})", [](auto&) {}},
        {R"({"lineSpacing": "inf"})", [](auto&) {}},
        {R"({"lineSpacing": "+-1"})", [](auto&) {}},
        {R"({"lineSpacing": "+2e-1"})", [](auto& s) { s.line_height = 0.2; }},
        // Spacing between paragraphs: whole points only.
        {R"({"paragraph_spacing": 6.5})", [](auto&) {}},
        {R"({"paragraph_spacing": 6})", [](auto& s) { s.paragraph_spacing = 6; }},
        // Texts stored as they come, case and all.
        {R"({"header_style": "UPCASE", "numbering_position": "none", "recto_chapter_start": false,
             "scene_break_style": "custom", "scene_break_custom": "~", "structure": "chapter_section",
             "toc_depth": "chapters_sections", "subtitle": "ignored", "isbn": 1})",
         [](auto& s) {
             // The same text carries subtitle and isbn, and no change is listed for them: keys
             // outside the layout neither show up in the result nor stop the other keys from being
             // read.
             s.header_style = "UPCASE", s.numbering_position = "none", s.recto_chapter_start = false;
             s.scene_break_style = "custom", s.scene_break_custom = "~", s.structure = "chapter_section";
             s.toc_depth = "chapters_sections";
         }},
        {R"({"structure": null, "toc_depth": 2, "recto_chapter_start": 0})", [](auto&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh copy for each row, because the change below edits it in place; a shared one
        // would carry one row's changes into the next.
        auto expected = default_layout_settings();
        c.expected(expected);
        const auto got = read_layout_settings(c.json);
        // Compares whole settings, not just the fields that the row names, so a key that also
        // disturbs another compared field fails here.
        EXPECT_EQ(got, expected);
    }
}

TEST(ReadLayoutSettings, TheBookSettingsPageAllAtOnce)
{
    // Mixes number forms and key styles: size and margins are millimetres, bodySize and
    // lineSpacing are numbers held in text, and first_line_indent is a snake_case key beside
    // camelCase ones.
    const auto s = read_layout_settings(R"({"trimSize":"custom","customWidth":152.4,"customHeight":228.6,
        "marginTop":"19","marginBottom":19.05,"marginInner":19.05,"marginOuter":15.24,"headerRule":true,
        "bodyFont":"EB Garamond","bodySize":"11","lineSpacing":"1.4","headingFont":"Cinzel",
        "first_line_indent":0.25,"scene_break_style":"fleuron","scene_break_custom":"","toc_depth":"chapters",
        "structure":"part_chapter_section","subtitle":"A Novel","publisher":"Self"})");
    // 152.4 / 25.4 = 6 and 228.6 / 25.4 = 9; EXPECT_DOUBLE_EQ leaves room for the last-digit
    // rounding of such divisions.
    EXPECT_DOUBLE_EQ(s.trim_width, 6.0);
    EXPECT_DOUBLE_EQ(s.trim_height, 9.0);
    // Had the text "19" been converted, the margin would be 19 / 25.4, about 0.748, so 0.75 tells
    // the two outcomes apart.
    EXPECT_DOUBLE_EQ(s.margin_top, 0.75) << "a margin given as text is passed over";
    // 19.05 / 25.4 = 0.75, and 15.24 / 25.4 = 0.6 for the outer margin.
    EXPECT_DOUBLE_EQ(s.margin_bottom, 0.75);
    EXPECT_DOUBLE_EQ(s.margin_outside, 0.6);
    EXPECT_EQ(s.font_family, "EB Garamond");
    EXPECT_EQ(s.font_size, 11u);
    EXPECT_DOUBLE_EQ(s.line_height, 1.4);
    EXPECT_EQ(s.heading_font, "Cinzel");
    EXPECT_EQ(s.scene_break_style, "fleuron");
}

} // namespace
} // namespace folvane::records
