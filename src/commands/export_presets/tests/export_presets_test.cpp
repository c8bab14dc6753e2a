// The built-in presets: their stored texts, their values, the lookup and the command.
#include "folvane/commands/export_presets.hpp"
#include "test_app.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::export_presets {
namespace {

// The ids are compared as one list because collect_presets leaves out a text it cannot read
// instead of reporting it. A built-in text that stopped reading would show here as a missing id,
// and a reordered one as two ids changed over.
TEST(BuiltinPresets, StoredTextsAllReadInTheirOrder)
{
    const auto texts = builtin_preset_texts();
    // Fatal, since texts[5] is indexed further down.
    ASSERT_EQ(texts.size(), 7u);
    for (const auto text : texts) {
        EXPECT_TRUE(text.ends_with("}\r\n")) << text;
        // Compares the place of the first LF with that of the first CR LF. In "{\r\n" the pair is
        // at 1 and the LF at 2, so 1 + 1 matches. A text with no line break fails too: the left
        // side is npos while npos + 1 wraps round to 0.
        EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end in CR LF";
    }
    const auto presets = collect_builtin_presets();
    std::vector<std::string> ids;
    for (const auto& p : presets)
        ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"kdp-5x8", "kdp-5.5x8.5", "kdp-6x9", "ingram-5.5x8.5", "ingram-6x9",
                                             "apple-epub", "generic-epub"}));
    // The e-book texts leave the key out; the reader makes it true.
    EXPECT_EQ(texts[5].find("recto_chapter_start"), std::string_view::npos);
    EXPECT_TRUE(presets[5].recto_chapter_start);
    EXPECT_TRUE(presets[6].recto_chapter_start);
}

// The rows are filled by position, so they depend on the field order of records::ExportPreset. Two
// neighbouring margins swapped would still compile and only show as a mismatch. Comparing whole
// vectors also fixes the order and the number of presets.
TEST(BuiltinPresets, Values)
{
    using P = records::ExportPreset;
    // id, name, format, trim, margins (top, bottom, inside, outside), gutter, font, size, line height,
    // indent, spacing, header style, rule, numbering, drop, recto, typography
    const P expected[] = {
        {"kdp-5x8", "KDP Paperback 5\u00d78\"", "pdf", 5.0, 8.0, 0.75, 0.75, 0.75, 0.5, 0.13, "EB Garamond", 11, 1.3,
         0.2, 0, "italic", true, "footer-center", 2.0, true, "fiction"},
        {"kdp-5.5x8.5", "KDP Paperback 5.5\u00d78.5\"", "pdf", 5.5, 8.5, 0.75, 0.75, 0.75, 0.6, 0.13, "EB Garamond",
         12, 1.3, 0.2, 0, "italic", true, "footer-center", 2.0, true, "fiction"},
        {"kdp-6x9", "KDP Paperback 6\u00d79\"", "pdf", 6.0, 9.0, 0.75, 0.75, 0.8, 0.6, 0.13, "EB Garamond", 12, 1.3,
         0.2, 0, "italic", true, "footer-center", 2.0, true, "fiction"},
        {"ingram-5.5x8.5", "IngramSpark 5.5\u00d78.5\"", "pdf", 5.5, 8.5, 0.875, 0.875, 0.875, 0.625, 0.125,
         "EB Garamond", 11, 1.3, 0.2, 0, "italic", false, "footer-center", 2.0, true, "fiction"},
        {"ingram-6x9", "IngramSpark 6\u00d79\"", "pdf", 6.0, 9.0, 0.875, 0.875, 0.875, 0.625, 0.125, "EB Garamond",
         12, 1.3, 0.2, 0, "italic", false, "footer-center", 2.0, true, "fiction"},
        {"apple-epub", "Apple Books EPUB", "epub", 6.0, 9.0, 0.0, 0.0, 0.0, 0.0, 0.0, "Georgia", 16, 1.4, 0.2, 0,
         "none", false, "none", 0.0, true, "fiction"},
        {"generic-epub", "Generic EPUB", "epub", 6.0, 9.0, 0.0, 0.0, 0.0, 0.0, 0.0, "serif", 16, 1.4, 0.2, 0, "none",
         false, "none", 0.0, true, "fiction"},
    };
    // The stored decimals are the nearest doubles, as the literals above, so equality holds.
    EXPECT_EQ(collect_builtin_presets(), std::vector<P>(std::begin(expected), std::end(expected)));
}

// Ids are neither trimmed nor case-folded: "kdp-6x9 " with its trailing space misses, and the
// error repeats the id just as it was given.
TEST(BuiltinPresets, LookupMatchesTheIdExactly)
{
    const auto found = find_builtin_preset("kdp-6x9");
    ASSERT_TRUE(found.has_value()) << found.error();
    // An inside margin of 0.8 belongs to kdp-6x9 alone; the 0.6 outside is shared with
    // kdp-5.5x8.5.
    EXPECT_DOUBLE_EQ(found->margin_inside, 0.8);
    EXPECT_DOUBLE_EQ(found->margin_outside, 0.6);
    const struct {
        const char* id;
        const char* error;
    } misses[] = {
        {"KDP-6X9", "Unknown export preset: KDP-6X9"},
        {"kdp-6x9 ", "Unknown export preset: kdp-6x9 "},
        {"", "Unknown export preset: "},
    };
    for (const auto& m : misses)
        EXPECT_EQ(find_builtin_preset(m.id).error(), m.error);
}

TEST(BuiltinPresets, TextsThatDoNotReadArePassedOver)
{
    // Two kinds of unreadable text stand among good ones: broken JSON, and valid JSON that has an
    // id but none of the other keys. The good ones are given as 6x9 before 5x8, so the result
    // shows that input order is kept.
    const std::string_view texts[] = {"{broken", builtin_preset_texts()[2], R"({"id":"x"})",
                                      builtin_preset_texts()[0]};
    const auto presets = collect_presets(texts);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].id, "kdp-6x9");
    EXPECT_EQ(presets[1].id, "kdp-5x8");
}

TEST(GetExportPresets, AnswersTheSevenObjectsWithTheirKeysInOrder)
{
    lib::Application app;
    app.dispatcher = std::make_shared<lib::Dispatcher>(commands());
    app.console_watcher = false;
    lib::testing::RunningApp running(std::move(app));
    const auto reply = running.call("get_export_presets");
    ASSERT_TRUE(reply.ok) << reply.payload.dump();
    const auto& list = reply.payload;
    ASSERT_EQ(list.size(), 7u);
    // Comparing the dumped text fixes what a comparison of values would let through: the order of
    // the keys, and whole numbers such as font_size 11 staying apart from decimals such as
    // trim_width 5.0.
    EXPECT_EQ(list.front().dump(),
              R"({"id":"kdp-5x8","name":"KDP Paperback 5×8\"","format":"pdf","trim_width":5.0,"trim_height":8.0,)"
              R"("margin_top":0.75,"margin_bottom":0.75,"margin_inside":0.75,"margin_outside":0.5,"gutter":0.13,)"
              R"("font_family":"EB Garamond","font_size":11,"line_height":1.3,"first_line_indent":0.2,)"
              R"("paragraph_spacing":0,"header_style":"italic","header_rule":true,)"
              R"("numbering_position":"footer-center","chapter_drop":2.0,"recto_chapter_start":true,)"
              R"("typography":"fiction"})");
    EXPECT_EQ(list.back().at("id"), "generic-epub");
    EXPECT_EQ(list.back().at("recto_chapter_start"), true);
    // The e-book presets carry all 21 keys as well, recto_chapter_start included, although their
    // stored texts lack it.
    for (const auto& preset : list)
        EXPECT_EQ(preset.size(), 21u);
}

} // namespace
} // namespace folvane::commands::export_presets
